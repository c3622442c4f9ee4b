#pragma once

#include "core/containers/ordered_map.h"
#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"
#include "game/info/accessory_type.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

struct AccessoryLevelInfo {
    int level = 0;
    std::string buff; ///< The stat modifier that the wearer gets; empty for none.
    std::string iconName;

    int index() const { return level; }
    static const RecordLayout& layout();
};

/// An item that every hero receives, at level 0, on reaching `unlockStarLevel`.
struct AccessoryInfo : ConfigInfo<std::string, AccessoryInfo> {
    std::string accessoryId;
    AccessoryType type{};
    int unlockStarLevel = 0;
    std::string levelTableId;
    LocalizationKey displayName;
    LocalizationKey statLabel;
    OrderedMap<int, AccessoryLevelInfo> levelInfos;

    const Key& _key() const { return accessoryId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
