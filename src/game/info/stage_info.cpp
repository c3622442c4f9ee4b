/*
 * Indexes stages by world and worlds by their chain once the tables have loaded, so the getters
 * are mere lookups. The world maps point into the loaded records and are rebuilt on each load:
 * every world is first linked to its predecessor, then each chain is walked from a world that has
 * none.
 */
#include "game/info/stage_info.h"

#include "core/containers/ordered_map.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "framework/tables/info_key_text.h"

namespace Kelvo::Marchfall::Info {

const InfoList<StageInfo>& StageInfo::Manager::getInfosByWorld(const std::string& worldId) const {
    return stageInfoByWorld[worldId];
}

void StageInfo::Manager::onLoadComplete() {
    stageInfoByWorld.rebuild(values(), &StageInfo::worldId);
    stageInfoByWorld.sortEach([](const StageInfo& a, const StageInfo& b) { return a.stage < b.stage; });
}

struct WorldInfo::Manager::Chains {
    OrderedMap<std::string, const WorldInfo*> previousWorldDictionary;
    OrderedMap<std::string, const WorldInfo*> startingWorldDictionary;
};

// Made here rather than where the layout is, so this file defines how the table's keys hash and read.
WorldInfo::Manager::Manager() : chains(std::make_unique<Chains>()) {}

// Deleting Chains through the unique_ptr needs its full definition, which the header lacks.
WorldInfo::Manager::~Manager() = default;

const WorldInfo* WorldInfo::Manager::getPreviousWorldInfo(const std::string& worldId) const {
    return chains->previousWorldDictionary.getOrElse(worldId);
}

const WorldInfo* WorldInfo::Manager::getStartingWorldInfo(const std::string& worldId) const {
    return chains->startingWorldDictionary.getOrElse(worldId);
}

void WorldInfo::Manager::onLoadComplete() {
    chains->previousWorldDictionary.clear();
    chains->startingWorldDictionary.clear();
    for (const WorldInfo& world : values()) {
        if (!isBlank(world.nextWorldId)) {
            chains->previousWorldDictionary[world.nextWorldId] = &world;
        }
    }
    // Needs the finished first loop, since a world is a start only when no nextWorldId names it. A
    // closed loop that nothing leads into therefore gets no starting world.
    for (const WorldInfo& world : values()) {
        if (!chains->previousWorldDictionary.contains(world.worldId)) {
            indexChainFrom(world);
        }
    }
}

void WorldInfo::Manager::indexChainFrom(const WorldInfo& start) {
    for (const WorldInfo* world = &start; world;
         world = isBlank(world->nextWorldId) ? nullptr : tryGetValue(world->nextWorldId)) {
        // If A and B both lead to C, C keeps the start walked last. In the chain A, B, C, B the
        // second visit to B finds A already set, which ends the walk.
        const WorldInfo* earlierStart = std::exchange(chains->startingWorldDictionary[world->worldId], &start);
        if (earlierStart) {
            LogUtil::logError("Setting Starting World Dictionary Twice for world Id: " + world->worldId);
        }
        if (earlierStart == &start) {
            return; // the chain has run into a cycle
        }
    }
}

} // namespace Kelvo::Marchfall::Info
