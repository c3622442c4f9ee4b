/*
 * Groups missions by world for lookups by stage and gathers the currencies each world charges.
 * Both indexes are derived from the table in `onLoadComplete`, and the getters only read them, so
 * their results are valid until the next load rebuilds the indexes.
 */
#include "framework/tables/records/mission_info.h"

#include "core/text/command.h"

namespace ZuGameEngine {

const MissionInfo* MissionInfo::Manager::tryGetValue(const std::string& worldId, int stage) const {
    // A linear scan of one world's list. If two missions share a stage, the one that comes first
    // in the sorted list is returned.
    for (const MissionInfo* mission : infosByWorld[worldId]) {
        if (mission->stage == stage) {
            return mission;
        }
    }
    return nullptr;
}

const InfoList<MissionInfo>& MissionInfo::Manager::getInfosByWorldId(const std::string& worldId) const {
    return infosByWorld[worldId];
}

std::span<const std::string> MissionInfo::Manager::getCostIdsByWorldId(const std::string& worldId) const {
    const auto found = costIdsByWorld.find(worldId);
    // A world without missions gives an empty span. Otherwise the span points into the stored
    // vector and does not own the ids.
    return found == costIdsByWorld.end() ? std::span<const std::string>() : found->second;
}

void MissionInfo::Manager::onLoadComplete() {
    infosByWorld.rebuild(values(), &MissionInfo::worldId);
    // Sorting has to follow the rebuild, which fills the groups from the table without regard to
    // stage.
    infosByWorld.sortEach([](const MissionInfo& a, const MissionInfo& b) { return a.stage < b.stage; });

    costIdsByWorld.clear();
    for (const MissionInfo& mission : values()) {
        std::vector<std::string>& ids = costIdsByWorld[mission.worldId];
        for (const std::string& cost : mission.costs) {
            const auto [name, args] = InfoUtil::parseCommand(cost);
            // A cost named "currency" with the arguments "gold" and "5" adds "gold" unless the
            // world already lists it. Other kinds of cost are passed over, and `sweepCosts` are
            // not looked at.
            if (name == "currency" && !args.empty() && std::find(ids.begin(), ids.end(), args[0]) == ids.end()) {
                ids.push_back(args[0]);
            }
        }
    }
}

} // namespace ZuGameEngine
