/*
 * Answers what a side dungeon level shows and what the player may do there, by joining the static
 * tables with the player's mission records and heroes. A world's missions form a ladder in table
 * order, and progress is the unbroken run of cleared missions at its start. Stepping between
 * levels, the level view and the sweep all build on that ladder. Quotes change nothing: they
 * report costs and a refusal, and the caller acts on them.
 */
#include "game/features/dungeons/side_dungeon_levels.h"

#include "core/observable/map.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/error_message.h"
#include "framework/mission/mission_controller.h"
#include "framework/tables/records/mission_info.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/stages/stage_boss.h"
#include "game/info/character_info.h"
#include "game/info/character_skill_display_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/dungeon_reward_multiplier_info.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/side_dungeon_texts.h"
#include "game/info/stage_info.h"

namespace Kelvo::Marchfall::Dungeon::SideDungeonLevels {
namespace {

// Finds the mission's own row by its stage number and moves by position from there, so gaps in the
// stage numbers do no harm.
const MissionInfo* missionBeside(const MissionInfo& mission, int step) {
    const InfoList<MissionInfo>& ladder = MissionInfo::manager().getInfosByWorldId(mission.worldId);
    const auto own =
        std::find_if(ladder.begin(), ladder.end(), [&](auto* each) { return each->stage == mission.stage; });
    const auto index = own - ladder.begin() + step;
    // The check for a missing row matters when stepping back: in a ladder of 5, an unfound mission
    // would give index 5 - 1 = 4 and wrongly pass as the last level.
    return own != ladder.end() && index >= 0 && index < std::ssize(ladder) ? ladder[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

bool showsSkills(const EnemyInfo& enemy) {
    return std::ranges::any_of(
        EnemySkillInfo::manager().getEnemySkills(enemy.enemyId), [&](const EnemySkillInfo* skill) {
            // Display texts are keyed by the enemy's id together with the skill's index.
            return CharacterSkillDisplayInfo::manager().tryGetValue({enemy.enemyId, skill->skillIdx}) != nullptr;
        });
}

} // namespace

const MissionInfo* tryGetHighestClearedStage(const std::string& worldId) {
    const MissionInfo* highest = nullptr;
    for (const MissionInfo* mission : MissionInfo::manager().getInfosByWorldId(worldId)) {
        const auto record = MissionController::instance().missionMap()->tryGetValue(mission->missionId);
        // The first gap ends the run, so a cleared mission beyond it does not count. A mission
        // without a record counts as not cleared.
        if (!record || !record->isCleared)
            break;
        highest = mission;
    }
    return highest;
}

const MissionInfo* getHighestUnlockedStage(const std::string& worldId) {
    if (const MissionInfo* cleared = tryGetHighestClearedStage(worldId)) {
        const MissionInfo* next = tryGetNextDungeonStage(*cleared);
        // With the whole ladder cleared there is no next level, and the last one stays the answer.
        return next ? next : cleared;
    }
    const InfoList<MissionInfo>& ladder = MissionInfo::manager().getInfosByWorldId(worldId);
    return ladder.empty() ? nullptr : ladder.front();
}

const MissionInfo* tryGetNextDungeonStage(const MissionInfo& mission) {
    return missionBeside(mission, 1);
}

const MissionInfo* tryGetPreviousDungeonStage(const MissionInfo& mission) {
    return missionBeside(mission, -1);
}

std::vector<FavouredHero> listFavouredHeroes(const SideDungeonInfo& dungeon) {
    std::vector<FavouredHero> heroes;
    for (const std::string& id : dungeon.dungeonRewardMultipliers) {
        const DungeonRewardMultiplierInfo* info = DungeonRewardMultiplierInfo::manager().tryGetValue(id);
        if (!info)
            continue;
        if (CharacterItemPtr hero = CharacterGalleryController::instance().tryGetCharacter(info->characterId)) {
            // The braces are evaluated from left to right, so the character info is read before
            // the hero is moved from.
            if (const RewardMultiplierInfo* atStar = info->multiplierInfos.find(hero->starLevel()))
                heroes.push_back({&hero->characterInfo(), std::move(hero), atStar->rewardIncrease});
        } else if (const CharacterInfo* character = CharacterInfo::manager().tryGetValue(info->characterId)) {
            // Listed with no increase, so the hero can be shown without changing the multiplier.
            heroes.push_back({character, nullptr, 0});
        }
    }
    return heroes;
}

float getRewardMultiplier(const SideDungeonInfo& dungeon) {
    float multiplier = 1;
    // Increases add up rather than multiply: 0.25 and 0.1 give 1.35.
    for (const FavouredHero& hero : listFavouredHeroes(dungeon))
        multiplier += hero.rewardIncrease;
    return multiplier;
}

// The stage scales health, attack and defense, but not the critical values. With scaled health
// 1000, attack 100, defense 50, a critical chance of 0.2 and a critical multiplier of 1.5, the
// mean attack is 100 * 0.2 * 1.5 + 100 * 0.8 = 110, and the power 200 + 440 + 50 = 690.
BigIntFloat calculateCombatPower(const EnemyStatInfo& enemy, const StageInfo& stage) {
    const BigIntFloat health(enemy.health * stage.bossHealthMultiplier);
    const BigIntFloat attack(enemy.attack * stage.bossAttackMultiplier);
    const BigIntFloat defense(enemy.defense * stage.bossDefenseMultiplier);
    const BigIntFloat meanAttack =
        attack * BigIntFloat(enemy.criticalChance) * BigIntFloat(enemy.criticalDamageMultiplier) +
        attack * BigIntFloat(1 - enemy.criticalChance);
    return BigIntFloat(0.2) * health + BigIntFloat(4) * meanAttack + defense;
}

// The value of highest is compared with stage numbers, so it must be one too, not an index into
// the ladder. Missing rows leave their fields empty instead of failing.
LevelView viewLevel(const MissionInfo& mission, int highest) {
    LevelView view{.mission = &mission};
    view.stage = StageInfo::manager().tryGetValue({mission.worldId, mission.stage});
    view.boss = view.stage ? StageBoss::tryGetDisplayBoss(*view.stage) : nullptr;
    if (view.boss) {
        if (const EnemyStatInfo* stats = EnemyStatInfo::manager().tryGetValue(view.boss->enemyStatId))
            view.bossPower = calculateCombatPower(*stats, *view.stage).toBigInt();
        view.showsBossSkills = showsSkills(*view.boss);
    }
    view.bonus = SideDungeonBonusEffectInfo::manager().tryGetValue(mission.bonusStatusEffectId);
    view.previous = tryGetPreviousDungeonStage(mission);
    const auto record = MissionController::instance().missionMap()->tryGetValue(mission.missionId);
    // A first level without a record does not count as uncleared here, so only the comparison with
    // highest limits the step onward.
    const bool firstNotCleared = mission.stage == 1 && record && !record->isCleared;
    if (!firstNotCleared && mission.stage < highest)
        view.next = tryGetNextDungeonStage(mission);
    return view;
}

Quote quoteEntry(const MissionInfo& mission) {
    const auto record = MissionController::instance().missionMap()->tryGetValue(mission.missionId);
    if (!record)
        return {{}, ErrorMessage::MISSION_NOT_FOUND};
    const StackableList costs = mission.costs.empty() ? StackableList() : CostHelper::asStackableCosts(mission.costs);
    Quote quote = quoteCosts(costs);
    // Set after the costs are quoted, so that a lock takes precedence over a refusal for lack of
    // funds while the costs can still be shown.
    if (!record->isUnlocked)
        quote.refusal = ErrorMessage::MISSION_LOCKED;
    return quote;
}

SweepQuote quoteSweep(const MissionInfo& mission, int count) {
    SweepQuote quote;
    quote.mission = &mission;
    const auto record = MissionController::instance().missionMap()->tryGetValue(mission.missionId);
    if (!record)
        quote.refusal = ErrorMessage::MISSION_NOT_FOUND;
    else if (!record->isCleared)
        quote.refusal = ErrorMessage::MISSION_NOT_CLEARED;
    else if (count < 1)
        quote.refusal = ErrorMessage::SANITY_CHECK_FAILED;
    // A refusal up to here leaves the costs empty, as they have not been worked out yet.
    if (!quote.isAllowed())
        return quote;
    StackableList costs;
    for (const StackableList& each : {record->costs(), record->sweepCosts()}) {
        // Clones are scaled, so the record's own costs stay as they are. An entry cost of 10 and a
        // sweep cost of 2 become 30 and 6 for three sweeps.
        for (const StackableItemPtr& cost : each)
            costs.push_back(cost->cloneWithScaleUp(count));
    }
    // Assigns the base part alone, which keeps the mission set above.
    static_cast<Quote&>(quote) = quoteCosts(costs);
    return quote;
}

SweepQuote quoteSweep(const std::string& worldId) {
    if (const MissionInfo* cleared = tryGetHighestClearedStage(worldId))
        return quoteSweep(*cleared, 1);
    SweepQuote quote;
    quote.refusal = ErrorMessage::MISSION_NOT_CLEARED;
    return quote;
}

// Tries one more sweep at a time and stops at the first refusal, so each step builds a full quote.
// A level that is not cleared, or a limit of 0 or less, gives 0.
int getHighestSweepCount(const MissionInfo& mission, int limit) {
    int count = 0;
    while (count < limit && quoteSweep(mission, count + 1).isAllowed())
        ++count;
    return count;
}

} // namespace Kelvo::Marchfall::Dungeon::SideDungeonLevels
