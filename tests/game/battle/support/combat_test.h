#pragma once

#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/units/character_controller.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {

/// An endless boss fight with the shipped statuses, in which everybody has `plainStats` and nobody attacks or moves.
class CombatTest : public BattleTest {
protected:
    static constexpr int fullHealth = 100'000;

    CombatTest();

    /// An attack of 1000, and no defense or luck.
    static UnitStatTemplate plainStats();
    static void setStats(UnitController& unit, const UnitStatTemplate& stats);
    /// Lifts the bans.
    void letFight();

    /// Adds a unit on the boss's side.
    UnitController& summonMinion(Engine::Vec2 position);
    /// An attack through the whole formula.
    static HitResponse strike(UnitController& from, UnitController& to, CriticalChance critical = CriticalChance::Fail);
    static HitResponse heal(UnitController& unit, int amount);
    /// From the boss, unless another sender is given.
    void apply(StatusEffect::Type type, UnitController& to, std::vector<float> values = {}, float seconds = 10,
               int level = 1, const UnitController* sender = nullptr) const;
    static int healthOf(const UnitController& unit);

    CharacterController* hero = nullptr; ///< The knight.
    CharacterController* ally = nullptr; ///< The archer.
    BossController* boss = nullptr;

private:
    void holdStill(UnitController& unit);

    std::vector<TargetHandle> held;
};

} // namespace Kelvo::Marchfall::Dungeon
