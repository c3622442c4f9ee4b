/*
 * Keeps the values from which objectives count, one for each condition key, and converts them to
 * and from JSON. Keys are saved as text, so toString and parse must stay in step or saved values
 * are no longer found.
 */
#include "framework/conditions/start_marker.h"

#include "core/json/json.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <fmt/core.h>

namespace ZuGameEngine {

std::string ConditionKey::toString() const {
    std::string text = conditionType;
    for (const std::string* part : {&id, &payload}) {
        if (!isBlank(*part))
            text += SEPARATOR + *part;
    }
    return text;
}

// Cuts off the type first, then divides the rest into id and payload, in the order toString writes
// them.
ConditionKey ConditionKey::parse(std::string_view text) {
    const std::string rest = after(text, SEPARATOR);
    return {before(text, SEPARATOR), before(rest, SEPARATOR), after(rest, SEPARATOR)};
}

// A duplicate throws instead of overwriting, so a start value once taken stays. Reading from JSON
// goes through here too.
void ObjectiveStartMarker::add(const ConditionKey& key, double startValue) {
    if (contains(key))
        throwError<ArgumentException>("The start marker already holds " + key.toString());
    entries.emplace_back(key, startValue);
}

// A missing key and a stored 0 look alike here; contains() tells them apart.
double ObjectiveStartMarker::startValue(const ConditionKey& key) const {
    const double* value = find(key);
    return value ? *value : 0;
}

bool ObjectiveStartMarker::contains(const ConditionKey& key) const {
    return find(key) != nullptr;
}

// The pointer leads into `entries`, so use it before the next add.
const double* ObjectiveStartMarker::find(const ConditionKey& key) const {
    for (const auto& [entryKey, value] : entries) {
        if (entryKey == key)
            return &value;
    }
    return nullptr;
}

Json ObjectiveStartMarker::toJson() const {
    Json json = Json::object();
    for (const auto& [key, value] : entries)
        json[key.toString()] = fmt::format("{}", value); // every digit, so that a large start value reads back exactly
    return json;
}

ObjectiveStartMarker ObjectiveStartMarker::fromJson(const Json& json) {
    ObjectiveStartMarker marker;
    for (const auto& [key, value] : json.asObject())
        marker.add(ConditionKey::parse(key), value.asDouble());
    return marker;
}

} // namespace ZuGameEngine
