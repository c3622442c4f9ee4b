#include "game/info/stage_info.h"

#include "core/log.h"
#include "core/text/strings.h"

namespace Kelvo::Marchfall::Info {

const InfoList<StageInfo>& StageInfo::Manager::getInfosByWorld(const std::string& worldId) const {
    return stageInfoByWorld[worldId];
}

void StageInfo::Manager::onLoadComplete() {
    stageInfoByWorld.rebuild(values(), &StageInfo::worldId);
    stageInfoByWorld.sortEach([](const StageInfo& a, const StageInfo& b) { return a.stage < b.stage; });
}

const WorldInfo* WorldInfo::Manager::getPreviousWorldInfo(const std::string& worldId) const {
    return previousWorldDictionary.getOrElse(worldId);
}

const WorldInfo* WorldInfo::Manager::getStartingWorldInfo(const std::string& worldId) const {
    return startingWorldDictionary.getOrElse(worldId);
}

void WorldInfo::Manager::onLoadComplete() {
    previousWorldDictionary.clear();
    startingWorldDictionary.clear();
    for (const WorldInfo& world : values()) {
        if (!isBlank(world.nextWorldId)) {
            previousWorldDictionary[world.nextWorldId] = &world;
        }
    }
    for (const WorldInfo& world : values()) {
        if (!previousWorldDictionary.contains(world.worldId)) {
            indexChainFrom(world);
        }
    }
}

void WorldInfo::Manager::indexChainFrom(const WorldInfo& start) {
    for (const WorldInfo* world = &start; world;
         world = isBlank(world->nextWorldId) ? nullptr : tryGetValue(world->nextWorldId)) {
        const WorldInfo* earlierStart = std::exchange(startingWorldDictionary[world->worldId], &start);
        if (earlierStart) {
            LogUtil::logError("Setting Starting World Dictionary Twice for world Id: " + world->worldId);
        }
        if (earlierStart == &start) {
            return; // the chain has run into a cycle
        }
    }
}

} // namespace Kelvo::Marchfall::Info
