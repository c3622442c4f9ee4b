#pragma once

#include "core/lifetime.h"
#include "framework/game_states/game_state_machine.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::UI {

/// The main battle, with the home screen over it. It is where every walk through the screens starts and ends.
class DungeonGameState final : public GameState {
public:
    GameStateID stateId() const override { return GameStateID::DUNGEON_GAME; }

    /// A navigation tab: opens its screen, or goes home when a screen of its group is open already.
    static void gotoPage(GameStateID state);
    /// An entry of the menu bar.
    static void goToFeature(GameStateID state) { GameStateUtil::goToFeature(state); }
    /// Gives the menu frame and the home screen their callbacks, once they are attached.
    static void initializeUI();

private:
    void onEnter() override;
    void onExit(GameStateID nextState) override;
};

/// Builds the world of the stage in its `StageParam`, and goes on to the battle.
class DungeonPreloadState final : public GameState {
public:
    GameStateID stateId() const override { return GameStateID::DUNGEON_PRELOAD; }

private:
    void onEnter() override;
    void onExit(GameStateID) override { visit.reset(); }

    Lifetime visit;
};

} // namespace Kelvo::Marchfall::UI
