#pragma once

#include "core/containers/property_block.h"
#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"
#include "framework/tables/records/portion_info.h"

namespace ZuGameEngine {

/// A weighted number of draws.
struct ClientDropPoolRollInfo : ServerPortionInfo {
    int value = 0;

    static const RecordLayout& layout();
};

/// A weighted drop. Both texts are an item string, "RollDropPool(id)", "RollDropPoolIgnore(id,...)" or empty.
struct ClientDropPoolPortionInfo : ServerPortionInfo {
    std::string value;       ///< What a draw yields.
    std::string displayItem; ///< What drop lists show.
    PropertyBlock extraData;

    static const RecordLayout& layout();
};

/// A weighted random table of rewards: a roll draws how many drops it gives, then draws that many.
struct ClientDropPoolInfo : ConfigInfo<std::string, ClientDropPoolInfo> {
    std::string dropPoolId;
    std::optional<int> rarity;
    std::string iconName;
    LocalizationKey displayName;
    LocalizationKey description;
    std::vector<ClientDropPoolRollInfo> rollInfo{{{}, 1}}; ///< One draw, unless written otherwise.
    std::vector<ClientDropPoolPortionInfo> dropInfo;

    // Derived when the table is installed.
    int minRollValue = 0;
    int maxRollValue = 0;
    int totalRollPortions = 0;
    int totalDropPortions = 0;

    /// Fills in the markers of a pool that was written by hand. Those of a table file are used as they stand.
    void completeAuthored();

    class Manager;
    const Key& _key() const { return dropPoolId; }
    static const RecordLayout& layout();
};

class ClientDropPoolInfo::Manager final : public ConfigInfoManager<std::string, ClientDropPoolInfo> {
    void onLoadComplete() override;
};

struct DropPoolRollInfo : ServerPortionInfo {
    int value = 0;

    static const RecordLayout& layout();
};

struct DropPoolPortionInfo : ServerPortionInfo {
    std::string value;

    static const RecordLayout& layout();
};

/// A pool as the back end keeps it. No table file is loaded for it: its prefix loads `ClientDropPoolInfo`.
struct DropPoolInfo : ConfigInfo<std::string, DropPoolInfo> {
    static constexpr const char* DATA_PREFIX = "DropPoolInfo";

    std::string dropPoolId;
    std::vector<DropPoolRollInfo> rollInfo;
    std::vector<DropPoolPortionInfo> dropInfo;
    int totalRollPortions = 0;
    int totalDropPortions = 0;

    const Key& _key() const { return dropPoolId; }
    static const RecordLayout& layout();
};

struct DropPoolDisplayLootInfo {
    int rarity = 0;
    std::vector<std::string> rewards;

    static const RecordLayout& layout();
};

/// A pool's loot by rarity, for display. No table file is loaded for it.
struct DropPoolDisplayInfo : ConfigInfo<std::string, DropPoolDisplayInfo> {
    std::string dropPoolId;
    LocalizationKey displayName;
    std::vector<DropPoolDisplayLootInfo> lootInfos;

    const Key& _key() const { return dropPoolId; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
