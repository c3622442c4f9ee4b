/*
 * Reads typed values out of a record's text properties. The readers fetch the text through
 * `textOf`, where a missing key becomes empty text, and then parse it, so absence and unusable
 * numbers both end as an empty optional or false.
 */
#include "game/features/display/extra_data_property.h"

#include "core/containers/property_block.h"
#include "core/text/parse.h"
#include "core/text/strings.h"

namespace Kelvo::Marchfall::ExtraDataProperty {

namespace {

std::string textOf(const PropertyBlock& extraData, const std::string& key) {
    return extraData.getString(key, "");
}

// An empty optional compares as less than any number, so absent values take the same branch as 0
// and negative ones.
std::optional<int> positive(std::optional<int> number) {
    return number > 0 ? number : std::nullopt;
}

} // namespace

std::optional<std::string> tryGetString(const PropertyBlock& extraData, const std::string& key) {
    const std::string text = textOf(extraData, key);
    return isBlank(text) ? std::nullopt : std::optional(text);
}

std::optional<int> tryGetInt(const PropertyBlock& extraData, const std::string& key) {
    return tryParseInt(textOf(extraData, key));
}

std::optional<float> tryGetFloat(const PropertyBlock& extraData, const std::string& key) {
    return tryParseFloat(textOf(extraData, key));
}

// Text that is no boolean is tried as a whole number: 3 and -1 give true, while 0 and anything
// unreadable give false.
bool getBool(const PropertyBlock& extraData, const std::string& key) {
    return tryParseBool(textOf(extraData, key)).value_or(tryGetInt(extraData, key).value_or(0) != 0);
}

std::optional<std::string> tryGetAdvertisementId(const PropertyBlock& extraData) {
    return tryGetString(extraData, "advertisementId");
}

std::optional<std::string> tryGetProductId(const PropertyBlock& extraData) {
    return tryGetString(extraData, "productId");
}

std::optional<int> tryGetDuration(const PropertyBlock& extraData) {
    return positive(tryGetInt(extraData, "duration"));
}

std::optional<int> tryGetCooldown(const PropertyBlock& extraData) {
    return positive(tryGetInt(extraData, "cooldown"));
}

// Differs from `getBool` for negative numbers: -1 counts as not hidden. An absent number also
// fails the comparison.
bool isHidden(const PropertyBlock& extraData) {
    return tryParseBool(textOf(extraData, "hidden")).value_or(tryGetInt(extraData, "hidden") > 0);
}

} // namespace Kelvo::Marchfall::ExtraDataProperty
