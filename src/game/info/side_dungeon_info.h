#pragma once

#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "game/info/namespaces.h"

#include <functional>

namespace Kelvo::Marchfall::Info {

/// A dungeon entered from its own screen and fought in the stages of `worldId`.
struct SideDungeonInfo : ConfigInfo<std::string, SideDungeonInfo> {
    std::string dungeonId;
    std::string worldId;
    std::string backgroundImage;
    std::string monsterImage;
    std::string monsterBackgroundImage;
    std::string unlockCondition;
    std::string formationKey;
    std::string advertisementId;
    int advertisementLimit = 0; ///< Claims per day.
    std::string achievementCategory;
    std::string dungeonGroup;
    std::vector<std::string> dungeonRewardMultipliers;

    /// Its name, description and the message while it is locked, in `game/info/side_dungeon_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    /// The preference that holds the formation page chosen for this dungeon.
    std::string formationPreferenceKey() const { return "PREFERENCE_FORMATION_SELECTION-" + dungeonId; }

    class Manager;
    const Key& _key() const { return dungeonId; }
    static const RecordLayout& layout();
};

class SideDungeonInfo::Manager final : public ConfigInfoManager<std::string, SideDungeonInfo> {
public:
    /// The group's dungeons in table order; null for a group that no dungeon names.
    const InfoList<SideDungeonInfo>* tryGetInfosByGroup(const std::string& group) const;

    /// Hands each dungeon's stored formation page (1 when there is none) to `setPreference`, so that the player's
    /// options hold one for every dungeon. Start-up calls this once the tables have loaded.
    void restoreFormationSelections(const std::function<std::string(const std::string& key)>& getStoredText,
                                    const std::function<void(const std::string& key, int page)>& setPreference) const;

private:
    void onLoadComplete() override;

    InfoGroups<std::string, SideDungeonInfo> infoByGroup;
};

} // namespace Kelvo::Marchfall::Info
