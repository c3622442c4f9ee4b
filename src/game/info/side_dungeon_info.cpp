/*
 * Groups side dungeons by their group name at load time and passes their stored formation pages on
 * to the player's options.
 */
#include "game/info/side_dungeon_info.h"

#include "core/text/parse.h"

namespace Kelvo::Marchfall::Info {

const InfoList<SideDungeonInfo>* SideDungeonInfo::Manager::tryGetInfosByGroup(const std::string& group) const {
    const InfoList<SideDungeonInfo>& dungeons = infoByGroup[group];
    // An unknown group yields an empty list, which becomes null here.
    return dungeons.empty() ? nullptr : &dungeons;
}

void SideDungeonInfo::Manager::restoreFormationSelections(
    const std::function<std::string(const std::string& key)>& getStoredText,
    const std::function<void(const std::string& key, int page)>& setPreference) const {
    for (const SideDungeonInfo& dungeon : values()) {
        const std::string key = dungeon.formationPreferenceKey();
        // The stored text "3" gives page 3, and text that does not parse as a number gives page 1.
        setPreference(key, tryParseInt(getStoredText(key)).value_or(1));
    }
}

void SideDungeonInfo::Manager::onLoadComplete() {
    infoByGroup.rebuild(values(), &SideDungeonInfo::dungeonGroup);
}

} // namespace Kelvo::Marchfall::Info
