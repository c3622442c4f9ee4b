#pragma once

#include "framework/namespaces.h"

#include <cstddef>

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace ZuEngine {
template <typename A>
class Future;
}

namespace ZuGameEngine {

class IConfigInfoSource;
class RecordLayout;
struct GetConfigInfoParam;

/// Records of one type on their way into a table, for code that knows the type only by its layout.
class RecordList {
public:
    virtual ~RecordList() = default;

    virtual std::size_t size() const = 0;
    virtual const void* at(std::size_t position) const = 0;
    /// Adds a record with its initial values.
    virtual void* append() = 0;
};
using RecordListPtr = std::shared_ptr<RecordList>;

template <class TValue>
class TypedRecordList final : public RecordList {
public:
    std::size_t size() const override { return records.size(); }
    const void* at(std::size_t position) const override { return &records.at(position); }
    void* append() override { return &records.emplace_back(); }

    std::vector<TValue> records;
};

/// A read-only table, whatever its record type. It is filled once, and its records stay where they are from then on.
class IConfigInfoManager {
public:
    IConfigInfoManager(const IConfigInfoManager&) = delete;
    IConfigInfoManager& operator=(const IConfigInfoManager&) = delete;
    virtual ~IConfigInfoManager();

    virtual const RecordLayout& layout() const = 0;

    /// Reads the table from `source` and returns `loadConfigFuture()`. A table that is installed already stays.
    Future<bool> loadConfig(IConfigInfoSource& source, const GetConfigInfoParam& param);
    /// Succeeds once the table is installed and indexed. It may be waited on before the load starts.
    Future<bool> loadConfigFuture() const;

    /// Empties the table and makes it ready for another load. Pointers to its records dangle: the game never does it.
    void clear();
    /// Drops the table and installs `records` at once, for tools and tests. Throws what a load would fail with.
    void replaceRecords(RecordList& records);

protected:
    IConfigInfoManager();

    /// Builds the table's indices afresh. It may not rely on other tables, which load in no fixed order.
    virtual void onLoadComplete() {}

    void logMissingKey(const std::string& keyText) const;
    [[noreturn]] void throwMissingKey(const std::string& keyText) const;
    [[noreturn]] static void throwDuplicateKey(const std::string& keyText);

private:
    struct Load;

    /// Takes the records over; on a duplicate key it throws and takes none.
    virtual void initialize(RecordList& records) = 0;
    virtual void removeRecords() = 0;
    virtual std::string_view className() const = 0;

    void install(RecordList& records);
    void removeTable();

    std::unique_ptr<Load> load;
    bool isInstalled = false;
};

/// The table of the record type that `layout` describes.
IConfigInfoManager& tableOf(const RecordLayout& layout);

/// A key that may be given as its two parts.
template <class TKey, class First, class Second>
concept KeyOfParts = !std::is_same_v<TKey, std::string> && requires(const First& first, const Second& second) {
    TKey{first, second};
};

/// The table of one record type: its records in file order, found by key. Before it is loaded, it is empty.
template <class TKey, class TValue>
class ConfigInfoManager : public IConfigInfoManager {
public:
    /// For a key that must exist: a miss is logged and gives null.
    const TValue* get(const TKey& key) const {
        const TValue* record = tryGetValue(key);
        if (!record) {
            logMissingKey(keyText(key));
        }
        return record;
    }

    /// For a key that the caller cannot do without: a miss is logged and throws a `KeyNotFoundException`.
    const TValue& at(const TKey& key) const {
        const TValue* record = tryGetValue(key);
        if (!record) {
            throwMissingKey(keyText(key));
        }
        return *record;
    }

    /// Null for a miss, which is not logged.
    const TValue* tryGetValue(const TKey& key) const {
        const auto found = positions.find(key);
        return found == positions.end() ? nullptr : &infos[found->second];
    }

    bool containsKey(const TKey& key) const { return positions.contains(key); }
    const std::vector<TValue>& values() const { return infos; }
    int count() const { return static_cast<int>(infos.size()); }

    template <class First, class Second>
    requires KeyOfParts<TKey, First, Second>
    const TValue* get(const First& first, const Second& second) const { return get(TKey{first, second}); }

    template <class First, class Second>
    requires KeyOfParts<TKey, First, Second>
    const TValue& at(const First& first, const Second& second) const { return at(TKey{first, second}); }

    template <class First, class Second>
    requires KeyOfParts<TKey, First, Second>
    const TValue* tryGetValue(const First& first, const Second& second) const {
        return tryGetValue(TKey{first, second});
    }

    const RecordLayout& layout() const final { return TValue::layout(); }

protected:
    /// For `onLoadComplete` to fill in derived members.
    std::vector<TValue>& mutableValues() { return infos; }

private:
    virtual TKey indexKey(const TValue& record) const { return record._key(); }
    /// The key as messages print it. Defined in info_key_text.h, which the record's layout includes, so that naming
    /// an enumerator key is compiled where the table is made and not wherever it is read.
    virtual std::string keyText(const TKey& key) const;

    /// Hashes a key through the function that the table was made with, so that reading a table takes no hashing of its
    /// own: `hashKey`, like `keyText`, is defined in info_key_text.h, where the table is made.
    struct KeyHash {
        std::size_t (*hash)(const TKey&) = nullptr;
        std::size_t operator()(const TKey& key) const { return hash(key); }
    };
    static std::size_t hashKey(const TKey& key);

    void initialize(RecordList& list) final {
        std::vector<TValue>& records = dynamic_cast<TypedRecordList<TValue>&>(list).records;
        decltype(positions) found(records.size(), KeyHash{&hashKey});
        for (const TValue& record : records) {
            if (!found.try_emplace(indexKey(record), found.size()).second) {
                throwDuplicateKey(keyText(indexKey(record)));
            }
        }
        positions.swap(found);
        infos.swap(records);
    }

    void removeRecords() final {
        positions.clear();
        infos.clear();
    }

    std::string_view className() const override {
        return typeid(*this) == typeid(ConfigInfoManager) ? "ConfigInfoManager`2" : "Manager";
    }

    std::vector<TValue> infos;
    std::unordered_map<TKey, std::size_t, KeyHash> positions{0, KeyHash{&hashKey}};
};

} // namespace ZuGameEngine
