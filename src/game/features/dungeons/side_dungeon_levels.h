#pragma once

#include "core/numbers/big_int_float.h"
#include "framework/economy/quote.h"
#include "game/features/heroes/character_item.h"
#include "game/info/namespaces.h"

#include <optional>
#include <vector>

namespace ZuGameEngine {
struct MissionInfo;
}
namespace Kelvo::Marchfall::Info {
struct EnemyInfo;
struct EnemyStatInfo;
struct SideDungeonBonusEffectInfo;
struct SideDungeonInfo;
struct StageInfo;
} // namespace Kelvo::Marchfall::Info

/// The rules of the side dungeons' levels: each dungeon is a ladder of missions that are cleared in order, entered for
/// their costs and swept once cleared. What the dungeon's screens show of a level, and what they let the player do
/// there, is answered here.
namespace Kelvo::Marchfall::Dungeon::SideDungeonLevels {

/// The last of the unbroken run of cleared missions from the first; null when the first is not cleared.
const MissionInfo* tryGetHighestClearedStage(const std::string& worldId);
/// The one after that, or the last. Null only for a world without missions.
const MissionInfo* getHighestUnlockedStage(const std::string& worldId);
/// Both are null at the end of the ladder.
const MissionInfo* tryGetNextDungeonStage(const MissionInfo& mission);
const MissionInfo* tryGetPreviousDungeonStage(const MissionInfo& mission);

/// A hero whose star raises a dungeon's rewards, as the dungeon's detail lists it.
struct FavouredHero {
    const CharacterInfo* character = nullptr;
    CharacterItemPtr owned;   ///< Null for a hero that the player does not have, which adds nothing.
    float rewardIncrease = 0; ///< A share: 0.25 raises the rewards by a quarter.
};
/// Those of the dungeon's favoured heroes that the tables know, in its order. An owned hero whose star the row does not
/// name is left out.
std::vector<FavouredHero> listFavouredHeroes(const SideDungeonInfo& dungeon);
/// 1, plus what each of the dungeon's favoured heroes adds at its star.
float getRewardMultiplier(const SideDungeonInfo& dungeon);
/// Of the enemy as that stage's boss.
BigIntFloat calculateCombatPower(const EnemyStatInfo& enemy, const StageInfo& stage);

/// One level as the dungeon's detail shows it.
struct LevelView {
    const MissionInfo* mission = nullptr;
    const StageInfo* stage = nullptr; ///< Null for a mission whose stage is missing.
    const EnemyInfo* boss = nullptr;  ///< The stage's display boss.
    std::optional<BigInt> bossPower;  ///< None without the boss's stats.
    bool showsBossSkills = false;     ///< Whether any of the boss's skills has a text to show.
    const SideDungeonBonusEffectInfo* bonus = nullptr;
    const MissionInfo* previous = nullptr; ///< The level that the player may step back to.
    /// The one that they may step on to: none past `highest`, the highest level open, nor from a first level that
    /// is not cleared yet.
    const MissionInfo* next = nullptr;
};
LevelView viewLevel(const MissionInfo& mission, int highest);

/// Entering a level, which `enterDungeon` applies: what it costs, refused as the start of the mission would be.
Quote quoteEntry(const MissionInfo& mission);

/// Sweeping a level, refused as the mission's sweep would refuse it. It costs the entry and the sweep, each time.
struct SweepQuote : Quote {
    const MissionInfo* mission = nullptr; ///< The level swept; null when none is cleared.
};
SweepQuote quoteSweep(const MissionInfo& mission, int count);
/// Sweeping a dungeon once, which the dungeon's detail offers for the highest cleared level of its ladder: refused
/// with "MISSION_NOT_CLEARED" before the first is cleared.
SweepQuote quoteSweep(const std::string& worldId);
/// The most sweeps of the level at once that the player can pay for, up to `limit`.
int getHighestSweepCount(const MissionInfo& mission, int limit);

} // namespace Kelvo::Marchfall::Dungeon::SideDungeonLevels
