#pragma once

#include "game/battle/combat/search_strategy.h"
#include "game/battle/enemies/boss_state.h"
#include "game/battle/enemies/hostile_controller.h"

namespace Kelvo::Marchfall::Dungeon::Passive {
class BossPassiveSkill;
}

namespace Kelvo::Marchfall::Dungeon {

struct EnemyStat;

/// A boss, or one of its minions. It picks its targets by a strategy and casts its skills, each on a cooldown of its
/// own. A passive that acts on its death can hold the news of it back, and revive it.
class BossController final : public HostileController<BossController, BossStateMachine, BossCombatState> {
public:
    void initialize(const std::string& enemyId, EnemyType enemyType, EnemyClass enemyClass,
                    Engine::Vec2 initialPosition, const EnemyStat& enemyStat, int targetLayerMask);
    EnemyType enemyType() const { return enemyType_; }

    void die() override;
    void executePassive();
    void startSearchingTarget() override;
    /// Null when neither strategy finds one.
    ITarget* trySearchCombatTarget();

    /// Starts the first of its skills that is ready, with its telegraph if it has one.
    bool tryCastAnySkill(ITarget& target);
    /// Seconds until the skill is ready.
    float skillCooldown(int skillIndex) const;
    bool isSkillInCooldown(int skillIndex) const { return skillCooldown(skillIndex) > 0; }
    void startSkillCooldown(int skillIndex, float cooldown);

private:
    struct Ability {
        int skillIndex;
        float cooldown = 0;
    };

    void onCreated() override;
    void onUpdate(float deltaTime) override;

    SearchStrategy::Type searchStrategyType{};
    SearchStrategy::Type fallbackStrategyType{};

    std::unique_ptr<SearchStrategy> searchStrategy;
    std::unique_ptr<SearchStrategy> fallbackStrategy;
    EnemyType enemyType_{};
    std::vector<Ability> abilities; ///< in the table's order
    std::vector<Passive::BossPassiveSkill*> passiveSkills;

    ENGINE_FIELDS(UnitController, searchStrategyType, fallbackStrategyType)
};

} // namespace Kelvo::Marchfall::Dungeon
