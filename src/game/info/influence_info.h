#pragma once

#include "core/containers/property_block.h"
#include "framework/tables/config_info.h"
#include "game/info/influence_type.h"
#include "game/info/namespaces.h"

namespace ZuEngine {
class BigInt;
}

namespace Kelvo::Marchfall::Info {

/// One tier of influence. A type's bonus at level L is its base value plus L increments.
struct InfluenceInfo : ConfigInfo<int, InfluenceInfo> {
    static constexpr const char* DATA_PREFIX = "InfluenceInfo";

    int tier = 0;
    std::string levelTableId;
    PropertyBlock extraData; ///< "attackValue", "attackIncrement" and the like.

    /// Both are 0 for a missing entry, and throw a `FormatException` unless it is a whole number such as 7.0 or 15e3.
    BigInt getBaseValue(InfluenceType type) const;
    BigInt getIncrement(InfluenceType type) const;

    Key _key() const { return tier; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
