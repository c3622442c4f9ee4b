/*
 * Checks rules that span rows or tables, such as pools that draw from each other, levels without a
 * row and worlds that lead in a circle. checkTables is the entry: checkEach runs a rule over the
 * rows of its record type, and the rule reports through RowCheck, so one bad row does not keep the
 * others from being checked. The rules look up other rows through the static managers, so the
 * tables must be installed first. An unknown id gives an empty result in the lookup helpers, which
 * leaves its report to the key checks.
 */
#include "content/tables/table_checks.h"

#include "core/enum_names.h"
#include "core/errors.h"
#include "core/text/command.h"
#include "core/text/strings.h"
#include "framework/tables/records/achievement_info.h"
#include "framework/tables/records/drop_pool_info.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/mission_info.h"
#include "framework/tables/records/product_info.h"
#include "game/info/accessory_info.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/codex_info.h"
#include "game/info/enemy_info.h"
#include "game/info/formation_info.h"
#include "game/info/game_state_info.h"
#include "game/info/influence_info.h"
#include "game/info/relic_info.h"
#include "game/info/shop_catalog_info.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/side_dungeon_texts.h"
#include "game/info/stage_info.h"
#include "game/info/trait_info.h"

namespace ContentTools {
namespace {

using namespace Kelvo::Marchfall;
using namespace ZuGameEngine;

/// Whether following `successors` from `start` leads back to it.
bool liesOnCycle(const std::string& start, std::vector<std::string> (*successors)(const std::string&)) {
    // `start` is not put in at first, so finding it at the end means that some path came back to
    // it. With A to B, B to C and C to B, the walk from A visits B and C and gives false, while B
    // and C each give true. The set also ends the walk on such inner loops.
    std::set<std::string> visited;
    std::vector<std::string> open = successors(start);
    while (!open.empty()) {
        const std::string id = std::move(open.back());
        open.pop_back();
        if (visited.insert(id).second) {
            std::ranges::move(successors(id), std::back_inserter(open));
        }
    }
    return visited.contains(start);
}

// The pools that a pool's drops roll through commands, in `value` and `displayItem` alike. An
// unknown pool names none, which ends that branch of the walk in liesOnCycle.
std::vector<std::string> poolsNamedBy(const std::string& poolId) {
    std::vector<std::string> named;
    if (const ClientDropPoolInfo* pool = ClientDropPoolInfo::manager().tryGetValue(poolId)) {
        for (const ClientDropPoolPortionInfo& drop : pool->dropInfo) {
            for (const std::string* text : {&drop.value, &drop.displayItem}) {
                const auto [name, args] = InfoUtil::parseCommand(*text);
                if ((name == "RollDropPool" || name == "RollDropPoolIgnore") && !args.empty()) {
                    named.push_back(args[0]);
                }
            }
        }
    }
    return named;
}

// Gives a list, though a world has one successor at most, to fit the signature that liesOnCycle
// takes.
std::vector<std::string> worldsAfter(const std::string& worldId) {
    const WorldInfo* world = WorldInfo::manager().tryGetValue(worldId);
    return world ? std::vector{world->nextWorldId} : std::vector<std::string>();
}

void checkPool(const ClientDropPoolInfo& pool, const RowCheck<ClientDropPoolInfo>& check) {
    for (const std::string& inner : poolsNamedBy(pool.dropPoolId)) {
        check.refersTo<ClientDropPoolInfo>("dropInfo", inner);
    }
    // Each pool on a cycle is reported at its own row; a pool that merely leads into a cycle is
    // not.
    if (liesOnCycle(pool.dropPoolId, poolsNamedBy)) {
        check.fail("dropInfo", "the pool '{}' leads back to itself", pool.dropPoolId);
    }
    const auto isNegative = [](const PortionInfo& entry) { return entry.portion < 0; };
    // Tested before the totals, so a pool with a negative portion gets this message and not the
    // one about an empty draw.
    if (std::ranges::any_of(pool.rollInfo, isNegative) || std::ranges::any_of(pool.dropInfo, isNegative)) {
        check.fail("dropInfo", "the pool '{}' has a negative portion", pool.dropPoolId);
    } else if (pool.totalRollPortions == 0 || pool.totalDropPortions == 0) {
        check.fail("dropInfo", "the pool '{}' has nothing to draw", pool.dropPoolId);
    }
}

void checkGachaPage(const GachaInfo& page, const RowCheck<GachaInfo>& check) {
    const auto* group = check.need<GachaGroupInfo>("groupId", page.groupId);
    const auto hasPool = [&](int level) {
        const GachaDropPoolInfo* row = page.dropPoolInfos.find(level);
        return row && !isBlank(row->dropPoolId);
    };
    // A blank or unknown group gives null and skips the search. With levels 1, 2 and 3 and pools
    // for 1 and 3, the message names level 2. A row whose pool id is blank counts as missing.
    if (const auto level = group ? firstMissing(levelsOf(group->levelTableId), hasPool) : std::nullopt) {
        check.fail("dropPoolInfos", "the page '{}' has no pool for level {}", page.pageId, *level);
    }
}

void checkLevelTable(const LevelTableInfo& table, const RowCheck<LevelTableInfo>& check) {
    if (!tryParseEnum<LevelingMethod>(table.levelingMethod)) {
        check.fail("levelingMethod", "'levelingMethod' must be exp, costs or custom");
    }
    if (table.levelInfos.empty()) {
        check.fail("levelInfos", "the level table '{}' has no rows", table.levelId);
    }
}

/// For the records whose one rule is that they climb a level table.
template <class Record>
void checkLevelled(const Record& row, const RowCheck<Record>& check) {
    // The returned row is dropped; the call is there to report a blank key.
    check.template need<LevelTableInfo>("levelTableId", row.levelTableId);
}

void checkAccessory(const AccessoryInfo& accessory, const RowCheck<AccessoryInfo>& check) {
    check.refuseDash("accessoryId", accessory.accessoryId);
    checkLevelled(accessory, check);
    const auto hasRow = [&](int level) { return accessory.levelInfos.contains(level); };
    // An unknown level table gives no levels, so nothing counts as missing here.
    if (const auto level = firstMissing(levelsOf(accessory.levelTableId), hasRow)) {
        check.fail("levelInfos", "the accessory '{}' has no row for level {}", accessory.accessoryId, *level);
    }
}

void checkInfluence(const InfluenceInfo& tier, const RowCheck<InfluenceInfo>& check) {
    checkLevelled(tier, check);
    for (const InfluenceType type : getValuesAs<InfluenceType>()) {
        // The values are dropped. The calls matter only for what they throw, which checkEach
        // reports at this row; the types after the first failure are then not tried.
        tier.getBaseValue(type);
        tier.getIncrement(type);
    }
}

void checkWorld(const WorldInfo& world, const RowCheck<WorldInfo>& check) {
    check.refuseDash("worldId", world.worldId);
    if (liesOnCycle(world.worldId, worldsAfter)) {
        check.fail("nextWorldId", "the world '{}' leads back to itself", world.worldId);
    }
}

void checkStage(const StageInfo& stage, const RowCheck<StageInfo>& check) {
    check.need<WorldInfo>("worldId", stage.worldId);
}

void checkBossPattern(const BossPatternInfo& pattern, const RowCheck<BossPatternInfo>& check) {
    for (const std::string& entry : pattern.enemies) {
        // Caught for each entry, so that the entries after a malformed one are checked too.
        try {
            check.refersTo<EnemyInfo>("enemies", BossSpawnInfo::parse(entry).enemyId);
        } catch (const FormatException& error) {
            check.fail("enemies", "{}", error.message());
        }
    }
}

void checkMission(const MissionInfo& mission, const RowCheck<MissionInfo>& check) {
    // A stage is looked up by world and number together, which a check of a single key cannot
    // cover.
    if (!StageInfo::manager().tryGetValue(mission.worldId, mission.stage)) {
        check.fail("stage", "the world '{}' has no stage {}", mission.worldId, mission.stage);
    }
    check.refersTo<SideDungeonBonusEffectInfo>("bonusStatusEffectId", mission.bonusStatusEffectId);
}

template <class Record>
void checkCatalogued(const Record& row, const RowCheck<Record>& check) {
    // The products are framework records and the catalog is a game record, a higher layer that
    // their layouts cannot name.
    check.template refersTo<ShopCatalogInfo>("catalogId", row.catalogId);
}

void checkAchievement(const AchievementInfo& achievement, const RowCheck<AchievementInfo>& check) {
    if (achievement.groupId.find('_') != std::string::npos) {
        check.fail("groupId", "the group id '{}' may not hold a '_'", achievement.groupId);
    }
}

void checkCodexEntry(const CodexCharacterInfo& entry, const RowCheck<CodexCharacterInfo>& check) {
    std::set<StringIntPair> steps;
    for (const CodexRewardInfo& reward : entry.rewards) {
        // Type and order together must be unique: two tracks may both have a step 1, but one track
        // may not have it twice.
        if (!steps.insert({reward.type, reward.order}).second) {
            check.fail("rewards", "the track '{}' has step {} twice", reward.type, reward.order);
        }
    }
}

void checkFormationSlots(const FormationCapacityUnlockInfo& formation,
                         const RowCheck<FormationCapacityUnlockInfo>& check) {
    // With n rows, the capacities must be 1 to n, each once. Capacities 1, 2, 2 fail at slot 2
    // with two rows, and 1, 3 fail at slot 2 with none. Only the first bad slot is reported.
    for (int slot = 1; slot <= std::ssize(formation.infos); ++slot) {
        if (std::ranges::count(formation.infos, slot, &FormationCapacityUnlockConditionInfo::capacity) != 1) {
            return check.fail("infos", "the formation '{}' needs exactly one row of capacity {}", formation.key, slot);
        }
    }
}

void checkStateGroup(const GameStateGroupInfo& group, const RowCheck<GameStateGroupInfo>& check) {
    for (const std::string& name : group.states) {
        // A state may be listed by one group only: a lookup that answers with a different group
        // means that another row holds the state.
        if (GameStateGroupInfo::manager().getGroup(parseAsEnum<GameStateID>(name, true)) != group.group) {
            check.fail("states", "the state {} belongs to an earlier group", name);
        }
    }
}

} // namespace

std::vector<int> levelsOf(const std::string& levelTableId) {
    std::vector<int> levels;
    if (const LevelTableInfo* table = LevelTableInfo::manager().tryGetValue(levelTableId)) {
        // Keeps the order of the rows, so firstMissing finds the first gap in table order, which
        // need not be the lowest level.
        std::ranges::transform(table->levelInfos, std::back_inserter(levels), &LevelUpgradeInfo::level);
    }
    return levels;
}

std::optional<int> firstMissing(const std::vector<int>& levels, const std::function<bool(int)>& has) {
    const auto missing = std::ranges::find_if_not(levels, has);
    return missing == levels.end() ? std::nullopt : std::optional(*missing);
}

void checkTables(TableSet& tables) {
    checkSettings(tables);
    checkUnitTables(tables);

    // The record type, and with it the table to walk, is deduced from the rule's parameters. A
    // rule that is itself a template must name its record, as checkLevelled does below.
    checkEach(tables, checkPool);
    checkEach(tables, checkGachaPage);
    checkEach(tables, checkLevelTable);
    checkEach(tables, checkLevelled<GachaGroupInfo>);
    checkEach(tables, checkLevelled<RelicRarityInfo>);
    checkEach(tables, checkLevelled<TraitInfo>);
    checkEach(tables, checkAccessory);
    checkEach(tables, checkInfluence);
    checkEach(tables, checkWorld);
    checkEach(tables, checkStage);
    checkEach(tables, checkBossPattern);
    checkEach(tables, checkMission);
    checkEach(tables, checkCatalogued<ProductInfo>);
    checkEach(tables, checkCatalogued<TimedProductInfo>);
    checkEach(tables, checkAchievement);
    checkEach(tables, checkCodexEntry);
    checkEach(tables, checkFormationSlots);
    checkEach(tables, checkStateGroup);
}

} // namespace ContentTools
