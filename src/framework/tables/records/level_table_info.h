#pragma once

#include "core/containers/property_block.h"
#include "framework/tables/config_info.h"

namespace ZuGameEngine {

/// How a level table is climbed.
enum class LevelingMethod { exp, costs, custom };
BOOST_DESCRIBE_ENUM(LevelingMethod, exp, costs, custom)

/// The text that `LevelTableInfo::levelingMethod` holds for a method.
std::string toStr(LevelingMethod method);

/// One row of a level table, with what leads from it to the next row.
struct LevelUpgradeInfo {
    std::string levelId; ///< Its table's id; filled in when the table is installed.
    int level = 0;
    std::int64_t expToNextLevel = 0;
    std::vector<std::string> costsToNextLevel;
    PropertyBlock extraData;

    static const RecordLayout& layout();
};

/// The ladder that a hero, pet, relic or any other levelled thing climbs. A row's position is its level index.
struct LevelTableInfo : ConfigInfo<std::string, LevelTableInfo> {
    static constexpr const char* BYTE_FILE_NAME = "LevelTableInfo.bytes";

    std::string levelId;
    std::string levelingMethod;
    std::vector<LevelUpgradeInfo> levelInfos;

    int maxLevelIndex() const { return static_cast<int>(levelInfos.size()) - 1; }

    class Manager;
    const Key& _key() const { return levelId; }
    static const RecordLayout& layout();
};

class LevelTableInfo::Manager final : public ConfigInfoManager<std::string, LevelTableInfo> {
    void onLoadComplete() override;
};

/// The level table whose rows count and price the pages of one formation.
struct FormationPageLevelInfo : ConfigInfo<std::string, FormationPageLevelInfo> {
    std::string formationKey;
    std::string levelTable;

    const Key& _key() const { return formationKey; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
