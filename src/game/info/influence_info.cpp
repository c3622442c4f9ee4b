/*
 * Reads the base value and increment of a stat from a tier's property block, building the entry's
 * name from the stat and a suffix.
 */
#include "game/info/influence_info.h"

#include "core/numbers/big_int.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/tables/whole_number.h"

namespace Kelvo::Marchfall::Info {

namespace {

BigInt valueOf(const PropertyBlock& values, InfluenceType type, const char* suffix) {
    // Only the type's name is lowered: Attack with "Increment" looks up "attackIncrement".
    const std::string* text = values.find(toLower(toStr(type)) + suffix);
    if (!text) {
        return {};
    }
    const std::optional<BigInt> value = tryParseWholeNumber(*text);
    if (!value) {
        throwError<FormatException>("Invalid influence value: " + *text);
    }
    return *value;
}

} // namespace

BigInt InfluenceInfo::getBaseValue(InfluenceType type) const {
    return valueOf(extraData, type, "Value");
}

BigInt InfluenceInfo::getIncrement(InfluenceType type) const {
    return valueOf(extraData, type, "Increment");
}

} // namespace Kelvo::Marchfall::Info
