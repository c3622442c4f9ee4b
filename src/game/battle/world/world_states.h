#pragma once

#include "core/lifetime.h"
#include "game/battle/world/world_instance.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Dungeon {

/// Waits for the load that it is entered with, and for a minimum time, and then fields the formation.
class WorldStartState final : public WorldState {
public:
    WorldStateID state() const override { return WorldStateID::Start; }
    void clear() override;

private:
    void _onEnter(WorldStateID prevState, const std::any& param) override;
    void _onExit(WorldStateID nextState) override;
    void onLoaded();

    Lifetime visit;
};

/// What both phases of the fighting do first and last.
class WorldCombatState : public WorldState {
public:
    void clear() override;

protected:
    static void sweepField();
    void startPotions();
    void stopPotions();

private:
    bool usesPotions = false;
};

/// The formation fights the camps, for as long as it lives or until the boss is called.
class WorldBattleState final : public WorldCombatState {
public:
    WorldStateID state() const override { return WorldStateID::Battle; }

private:
    void _onEnter(WorldStateID prevState, const std::any& param) override;
    void _onExit(WorldStateID nextState) override;
    void _update(float deltaTime) override;
};

/// The boss and its minions must fall within the time limit, if there is one.
class WorldFightBossState final : public WorldCombatState {
public:
    WorldFightBossState();
    ~WorldFightBossState() override;

    WorldStateID state() const override { return WorldStateID::FightBoss; }
    void clear() override;

private:
    void _onEnter(WorldStateID prevState, const std::any& param) override;
    void _onExit(WorldStateID nextState) override;
    void _update(float deltaTime) override;

    float duration = 0;
    bool isAllEnemiesDead = false;
    std::unique_ptr<Registration> totalBossCountReg; // by pointer, so that this header needs only the token's name
};

/// Books and announces the `CompleteStatus` that it is entered with. The units stay on the field until it is left.
class WorldCompleteState final : public WorldState {
public:
    WorldStateID state() const override { return WorldStateID::Complete; }

private:
    void _onEnter(WorldStateID prevState, const std::any& param) override;
    void _onExit(WorldStateID nextState) override;
};

} // namespace Kelvo::Marchfall::Dungeon
