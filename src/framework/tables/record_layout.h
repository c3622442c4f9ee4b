#pragma once

#include "framework/tables/config_info_manager.h"

#include <functional>

namespace Engine {
class ContentNode;
}

namespace ZuEngine {
class Json;
}

namespace ZuGameEngine {

class Member;
class TableReader;
class TableWriter;

/// What the texts of a member stand for, so that the build can check them. A `drop` is an item or the roll of a pool,
/// and a `stageDrop` an item or "Optional(number,item)".
enum class TextUse {
    none,
    rowKey,
    textKey,
    sprite,
    template_,
    sound,
    item,
    drop,
    stageDrop,
    condition,
    objective,
    trigger,
    action
};
BOOST_DESCRIBE_ENUM(TextUse, none, rowKey, textKey, sprite, template_, sound, item, drop, stageDrop, condition,
                    objective, trigger, action)

/// How records are read from a document.
struct DocumentRules {
    /// A row written by hand may hold no unknown member, and is completed by what can be computed. Otherwise the
    /// document is a peer's, whose unknown members are ignored.
    bool isAuthored = true;
    /// Told of each text, other than a blank one, of a member that has a `TextUse`.
    std::function<void(const Member& member, const Engine::ContentNode& text)> onText;
};

/// Reads and writes the values of one type, which it is given by address.
class ValueType {
public:
    virtual void read(TableReader& reader, void* value) const = 0;
    virtual void write(TableWriter& writer, const void* value) const = 0;
    virtual void readNode(const Engine::ContentNode& node, void* value, const DocumentRules& rules) const = 0;
    /// Reads a value and drops it.
    virtual void skip(TableReader& reader) const = 0;
    virtual void setZero(void* value) const = 0;

protected:
    ~ValueType() = default;
};

/// One entry of a record's layout. The functions that return a `Member` refine it in the layout's list.
class Member {
public:
    using Locator = void* (*)(void* record);
    using LayoutGetter = const RecordLayout& (*)();
    /// The value of an integer member; null for any other kind.
    using IntegerReader = std::int64_t (*)(const void* value);
    /// Reaches the member of a record that is only read, for a member that `Locator` would first make; null where
    /// reaching it changes nothing.
    using Viewer = const void* (*)(const void* record);

    /// A trailing underscore is no part of the name.
    Member(std::string_view name, const ValueType& type, Locator locate, TextUse use,
           IntegerReader readInteger = nullptr, Viewer view = nullptr);

    /// A text or collection whose absence from a table file fails the load.
    Member required() const;
    /// A second copy of the member in the file: written from it, and dropped when read.
    Member copyNamed(std::string_view name) const;
    /// Stored in the file, but not for authors to write.
    Member computed() const;
    /// For an integer that sizes what the game builds (a count, a capacity, a level): a value outside the bounds fails
    /// the load, naming the member, rather than have the game build that many of something.
    Member between(std::int64_t minimum, std::int64_t maximum) const;
    Member holds(TextUse use) const;
    /// Its texts are keys of `TValue`'s table.
    template <class TValue>
    Member refersTo() const {
        return refersTo(&TValue::layout);
    }

    std::string_view name() const { return name_; }
    TextUse use() const { return use_; }
    /// The table that a `rowKey` member refers to.
    const RecordLayout& target() const { return target_(); }

private:
    friend class RecordLayout;

    Member refersTo(LayoutGetter target) const;

    std::string_view name_;
    const ValueType* type;
    Locator locate;
    Viewer view;
    TextUse use_;
    LayoutGetter target_ = nullptr;
    IntegerReader readInteger;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    bool isBounded = false;
    bool isRequired = false;
    bool isCopy = false;
    bool isComputed = false;
};

/// The members of a record type in file order: the one list from which its records are read, written and checked.
class RecordLayout {
public:
    /// What the layout can do with the record type besides reaching its members. Only `complete` is for nested rows
    /// too.
    struct Operations {
        void (*complete)(void* record) = nullptr;
        IConfigInfoManager& (*table)() = nullptr;
        RecordListPtr (*makeList)() = nullptr;
        std::string (*keyText)(const void* record) = nullptr;
    };

    RecordLayout(std::string_view nameSpace, std::string_view name, Operations operations,
                 std::initializer_list<Member> members);

    std::string_view name() const { return name_; }
    const std::vector<Member>& members() const { return members_; }

    IConfigInfoManager& table() const { return operations.table(); }
    RecordListPtr makeList() const { return operations.makeList(); }
    std::string keyText(const void* record) const { return operations.keyText(record); }

    /// Members that the file lacks get their zero value, whatever the struct starts them with.
    void read(TableReader& reader, void* record) const;
    void write(TableWriter& writer, const void* record) const;
    /// Members that the document lacks stay as they are. Throws a `ContentError` that names the offending line.
    void readNode(const Engine::ContentNode& node, void* record, const DocumentRules& rules) const;
    /// Reads the JSON form, an object with the members' names as keys, in the same way.
    void readJson(const Json& json, void* record) const;

private:
    const Member* findWritable(std::string_view name, const DocumentRules& rules) const;
    [[noreturn]] void refuseMember(const Engine::ContentNode& entry) const;
    [[noreturn]] void refuseAbsent(const Member& member) const;
    void checkBounds(const void* record) const;
    std::string fullName() const;

    std::string_view nameSpace;
    std::string_view name_;
    Operations operations;
    std::vector<Member> members_;
};

/// A record from its JSON form.
template <class TValue>
TValue recordFromJson(const Json& json) {
    TValue record;
    TValue::layout().readJson(json, &record);
    return record;
}

} // namespace ZuGameEngine
