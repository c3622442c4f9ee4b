#pragma once

#include "core/containers/ordered_map.h"

#include <optional>
#include <string>
#include <vector>

namespace ZuEngine {

/// Named parameters of a skill, a status effect or a table row, as texts with typed getters.
///
/// No getter throws. Where a key is missing or its value no number, one with a default returns that; one without logs
/// an error and returns 0 or the empty text.
class PropertyBlock : public OrderedMap<std::string, std::string> {
public:
    using OrderedMap::OrderedMap;

    std::string getString(const std::string& key) const;
    std::string getString(const std::string& key, std::string defaultValue) const;
    int getInt(const std::string& key) const;
    int getInt(const std::string& key, int defaultValue) const;
    float getFloat(const std::string& key) const;
    float getFloat(const std::string& key, float defaultValue) const;
    double getDouble(const std::string& key) const;
    double getDouble(const std::string& key, double defaultValue) const;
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
