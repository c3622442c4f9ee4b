/*
 * Works out the player's progress through stages and worlds from the statistics of completed
 * stages and the order of the tables. Unlocking rests on the preceding stage, which may lie in an
 * earlier world, and the latest world and stage are found by walking forward past what is
 * completed. The stage being played is not known here; it comes from a source function that has to
 * be set before isCurrentStage can be true.
 */
#include "game/features/stages/stage_util.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"

#include <algorithm>

namespace Kelvo::Marchfall::Dungeon::StageUtil {

namespace {

// Empty until setCurrentStageSource is called, which isCurrentStage allows for.
struct CurrentStage : Singleton<CurrentStage> {
    std::function<const StageInfo*()> source;
};

const InfoList<StageInfo>& stagesOf(const std::string& worldId) {
    return StageInfo::manager().getInfosByWorld(worldId);
}

} // namespace

bool isStageCompleted(const std::string& worldId, int stage) {
    return StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature,
                                                               StatisticKeys::stageComplete(worldId, stage)) > 0;
}

// A stage with nothing before it is open from the start.
bool isStageUnlocked(const std::string& worldId, int stage) {
    const StageInfo* previous = tryGetPreviousStage(worldId, stage);
    return !previous || isStageCompleted(previous->worldId, previous->stage);
}

// Only the last stage in the world's list is checked. A world without stages counts as completed,
// which lets getLatestWorld walk on past it.
bool isWorldCompleted(const std::string& worldId) {
    const auto& stages = stagesOf(worldId);
    return stages.empty() || isStageCompleted(worldId, stages.back()->stage);
}

// With no preceding stage there is nothing to wait for: the registration is empty and the callback
// is not kept, so a caller has to ask isStageUnlocked for that case.
Registration registerOnStageUnlock(const std::string& worldId, int stage, std::function<void(bool)> callback) {
    const StageInfo* previous = tryGetPreviousStage(worldId, stage);
    if (!previous)
        return {};
    return StatisticsController::instance()
        .getStatisticsMap(StatisticsType::Statistics_UseFeature)
        ->monitor(StatisticKeys::stageComplete(previous->worldId, previous->stage),
                  [callback = std::move(callback)](const std::string&, double wins, double) { callback(wins > 0); });
}

const StageInfo* tryGetPreviousStage(const std::string& worldId, int stage) {
    // Saturating, so the lowest int does not overflow; it would then look up its own number.
    if (const StageInfo* previous = StageInfo::manager().tryGetValue({worldId, saturatingSubtract(stage, 1)}))
        return previous;
    const auto& worlds = WorldInfo::manager();
    // Worlds without stages are skipped until one has a last stage to give. If a world's stages
    // begin at 1, its stage 1 finds no stage 0 and gets the last stage of the nearest earlier
    // world that has any.
    for (auto* world = worlds.getPreviousWorldInfo(worldId); world;
         world = worlds.getPreviousWorldInfo(world->worldId)) {
        if (const auto& stages = stagesOf(world->worldId); !stages.empty())
            return stages.back();
    }
    return nullptr;
}

// Looks no further than the world directly after this one: if that has no stages, the result is
// null even if a later world has some.
const StageInfo* tryGetNextStage(const std::string& worldId, int stage) {
    if (const StageInfo* next = StageInfo::manager().tryGetValue({worldId, saturatingAdd(stage, 1)}))
        return next;
    const WorldInfo* world = WorldInfo::manager().tryGetValue(worldId);
    if (!world || stagesOf(world->nextWorldId).empty())
        return nullptr;
    return stagesOf(world->nextWorldId).front();
}

std::vector<const WorldInfo*> listPathWorlds(const std::string& worldId) {
    const auto& worlds = WorldInfo::manager();
    std::vector<const WorldInfo*> path;
    for (const WorldInfo* world = worlds.getStartingWorldInfo(worldId); world;
         world = isBlank(world->nextWorldId) ? nullptr : worlds.tryGetValue(world->nextWorldId)) {
        // Rows are compared by address. A chain A, B, C that leads back to B gives A, B, C;
        // without this test the loop would not end.
        if (std::ranges::find(path, world) != path.end())
            break; // a chain that comes back on itself ends where it began
        path.push_back(world);
    }
    return path;
}

// Starts at the table's first world and moves on while the current one is completed and names a
// successor. When all are completed it stays at the last of the chain; a successor missing from
// the table makes at throw.
std::string getLatestWorld() {
    const auto& worlds = WorldInfo::manager();
    if (worlds.values().empty())
        return {};
    const WorldInfo* world = &worlds.values().front();
    while (isWorldCompleted(world->worldId) && !isBlank(world->nextWorldId))
        world = &worlds.at(world->nextWorldId);
    return world->worldId;
}

// The first stage of the latest world that is not completed, or its last stage when all of them
// are.
const StageInfo* getLatestStage() {
    const auto& stages = stagesOf(getLatestWorld());
    for (const StageInfo* info : stages) {
        if (!isStageCompleted(info->worldId, info->stage))
            return info;
    }
    return stages.empty() ? nullptr : stages.back();
}

bool isCurrentStage(const std::string& worldId, int stage) {
    const auto& source = CurrentStage::instance().source;
    const StageInfo* current = source ? source() : nullptr;
    return current && current->worldId == worldId && current->stage == stage;
}

Quote quoteChangeStage(const std::string& worldId, int stage) {
    // The lock is tested first, so a stage that is both locked and current is refused as locked.
    if (!isStageUnlocked(worldId, stage))
        return {{}, STAGE_LOCKED};
    if (isCurrentStage(worldId, stage))
        return {{}, STAGE_CURRENT};
    return {};
}

// Lists the bosses first, once per id however often the pattern spawns them, then the stage's own
// enemies as they stand in its list. Those are not compared with the bosses, so an enemy in both
// appears twice, with a different flag.
std::vector<ListedEnemy> listEnemies(const StageInfo& stage) {
    std::vector<ListedEnemy> listed;
    if (const BossPatternInfo* pattern = BossPatternInfo::manager().tryGetValue(stage.bossPatternId)) {
        std::vector<std::string> seen;
        for (const BossSpawnInfo& spawn : pattern->spawns) {
            if (std::ranges::find(seen, spawn.enemyId) != seen.end())
                continue;
            // Marked before the lookup, so an enemy missing from the table is logged once and not
            // for each spawn.
            seen.push_back(spawn.enemyId);
            if (const EnemyInfo* enemy = EnemyInfo::manager().tryGetValue(spawn.enemyId))
                listed.push_back({enemy, true});
            else
                LogUtil::logError("Boss Pattern Info Enemy Does Not Exist - patternId: " + pattern->key +
                                  ", enemyId: " + spawn.enemyId);
        }
    }
    for (const std::string& id : stage.enemyIds) {
        if (const EnemyInfo* enemy = EnemyInfo::manager().tryGetValue(id))
            listed.push_back({enemy, false});
        else
            LogUtil::logError("Stage Info Enemy Does Not Exist - stage: " + std::to_string(stage.stage) +
                              ", enemyId: " + id);
    }
    return listed;
}

// Replaces any earlier source. The function is called on each isCurrentStage, so whatever it
// refers to has to live until it is replaced; an empty one makes no stage current.
void setCurrentStageSource(std::function<const StageInfo*()> source) {
    CurrentStage::instance().source = std::move(source);
}

} // namespace Kelvo::Marchfall::Dungeon::StageUtil
