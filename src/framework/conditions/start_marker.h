#pragma once

#include "framework/conditions/fwd.h"

#include <string>
#include <string_view>

namespace ZuEngine {
class Json;
}

namespace ZuGameEngine {

/// Names one start value.
struct ConditionKey {
    static constexpr char SEPARATOR = '#';

    std::string conditionType;
    std::string id{};
    std::string payload{};

    /// "type#id#payload", without the blank parts.
    std::string toString() const;
    static ConditionKey parse(std::string_view text);
    bool operator==(const ConditionKey&) const = default;
};

/// The values from which an owner's forward objectives count. The owner saves it with its record.
class ObjectiveStartMarker {
public:
    /// A key that is there already is an `ArgumentException`.
    void add(const ConditionKey& key, double startValue);
    /// 0 for a key that was never added.
    double startValue(const ConditionKey& key) const;
    bool contains(const ConditionKey& key) const;
    bool empty() const { return entries.empty(); }

    Json toJson() const;
    static ObjectiveStartMarker fromJson(const Json& json);
    bool operator==(const ObjectiveStartMarker&) const = default;

private:
    const double* find(const ConditionKey& key) const;

    std::vector<std::pair<ConditionKey, double>> entries;
};

} // namespace ZuGameEngine
