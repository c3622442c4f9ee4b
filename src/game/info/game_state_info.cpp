/*
 * Turns the state names of each group row into enum values at load time and maps each state to its
 * group, which both group queries then share. Music is looked up by the state's name instead.
 */
#include "game/info/game_state_info.h"

#include "core/enum_names.h"
#include "core/log.h"

namespace Kelvo::Marchfall::Info {

const std::vector<GameStateID>& GameStateGroupInfo::Manager::getGroupStates(GameStateID stateId) const {
    return groupOf(stateId).states;
}

const std::string& GameStateGroupInfo::Manager::getGroup(GameStateID stateId) const {
    return groupOf(stateId).key;
}

const GameStateGroupInfo::Manager::Group& GameStateGroupInfo::Manager::groupOf(GameStateID stateId) const {
    const auto found = groupByState.find(stateId);
    return found == groupByState.end() ? noGroup : groups[found->second];
}

void GameStateGroupInfo::Manager::onLoadComplete() {
    groups.clear();
    groupByState.clear();
    for (const GameStateGroupInfo& row : values()) {
        Group& group = groups.emplace_back(Group{.key = row.group});
        for (const std::string& name : row.states) {
            const GameStateID state = group.states.emplace_back(parseAsEnum<GameStateID>(name, true));
            // Stores an index because growing the vector would invalidate pointers to its
            // elements. try_emplace keeps an existing entry, so the first group wins, though the
            // later group's own list still contains the state.
            if (!groupByState.try_emplace(state, groups.size() - 1).second) {
                LogUtil::logError("Game State belongs to multiple group: " + toStr(state));
            }
        }
    }
}

std::string BGMInfo::Manager::get(GameStateID stateId) const {
    const BGMInfo* music = tryGetValue(toStr(stateId));
    return music ? music->eventName : std::string();
}

} // namespace Kelvo::Marchfall::Info
