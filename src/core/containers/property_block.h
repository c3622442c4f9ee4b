#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZuEngine {

template <class K, class V>
class OrderedMap;

/// Named parameters of a skill, a status effect or a table row, as texts with typed getters. The entries keep the order
/// they were added in; walking them through `entries()` takes core/containers/ordered_map.h.
///
/// No getter throws. Where a key is missing or its value no number, one with a default returns that; one without logs
/// an error and returns 0 or the empty text.
class PropertyBlock {
public:
    using Entries = OrderedMap<std::string, std::string>;

    PropertyBlock();
    PropertyBlock(std::initializer_list<std::pair<const std::string, std::string>> entries);
    PropertyBlock(const PropertyBlock& other);
    PropertyBlock(PropertyBlock&& other) noexcept;
    PropertyBlock& operator=(const PropertyBlock& other);
    PropertyBlock& operator=(PropertyBlock&& other) noexcept;
    ~PropertyBlock();

    const Entries& entries() const;
    Entries& entries();

    std::size_t size() const;
    bool empty() const { return !storage || size() == 0; }
    bool contains(const std::string& key) const;
    /// The key's value, or null.
    const std::string* find(const std::string& key) const;
    std::string* find(const std::string& key);
    /// Throws KeyNotFoundException.
    const std::string& at(const std::string& key) const;
    /// Adds an empty value first when the key is absent.
    std::string& operator[](const std::string& key);
    std::string getOrElse(const std::string& key, std::string defaultValue = {}) const;
    /// Throws ArgumentException when the key is present.
    std::string& add(const std::string& key, std::string value);
    /// False, and no change, when the key is present.
    bool tryAdd(const std::string& key, std::string value);
    /// Adds the key, or replaces its value in place.
    std::string& set(const std::string& key, std::string value);
    /// False when the key is absent.
    bool erase(const std::string& key);
    void clear();
    std::vector<std::string> keys() const;
    /// Equal entries, in any order.
    bool operator==(const PropertyBlock& other) const;

    std::string getString(const std::string& key) const;
    std::string getString(const std::string& key, std::string defaultValue) const;
    int getInt(const std::string& key) const;
    int getInt(const std::string& key, int defaultValue) const;
    float getFloat(const std::string& key) const;
    float getFloat(const std::string& key, float defaultValue) const;
    double getDouble(const std::string& key) const;
    double getDouble(const std::string& key, double defaultValue) const;

private:
    std::unique_ptr<Entries> storage; ///< Null until the first entry is added.
};

/// Parameters written as "key:value" lines. Anything after a second colon is dropped, as is a line without one; a key
/// on two lines makes the whole list unreadable.
///
/// No getter throws. A missing key silently gives the default; a getter without a default logs a value it cannot read.
class PropertyList {
public:
    PropertyList() = default;
    explicit PropertyList(std::vector<std::string> lines);

    const std::vector<std::string>& lines() const { return lines_; }
    /// Null, with an error in the log, for an unreadable list.
    const PropertyBlock* asDictionary() const;
    bool containsKey(const std::string& key) const;

    std::string getString(const std::string& key, std::optional<std::string> defaultValue = {}) const;
    int getInt(const std::string& key, std::optional<int> defaultValue = {}) const;
    float getFloat(const std::string& key, std::optional<float> defaultValue = {}) const;

private:
    template <class T, class Parse>
    T get(const std::string& key, const std::optional<T>& defaultValue, Parse parse) const;

    std::vector<std::string> lines_;
    PropertyBlock properties;
    bool readable = true;
};

} // namespace ZuEngine
