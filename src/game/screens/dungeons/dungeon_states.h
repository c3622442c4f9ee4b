#pragma once

#include "game/screens/dungeons/side_dungeon_combat_ui.h"
#include "game/screens/dungeons/side_dungeon_detail_ui.h"
#include "game/screens/states/screen_state.h"

namespace Kelvo::Marchfall::UI {

class ChallengeUI;
class SpecialDungeonUI;

/// The list of side dungeons.
class ChallengeState final : public ClientUIPanelGameState {
public:
    GameStateID stateId() const override { return GameStateID::UI_Challenge; }

protected:
    UIPanelElement& myPanel() const override;
};

/// The list of special dungeons.
class SpecialDungeonState final : public ClientUIPanelGameState {
public:
    GameStateID stateId() const override { return GameStateID::UI_SpecialDungeon; }

protected:
    UIPanelElement& myPanel() const override;
};

/// One side dungeon's detail screen. The history keeps the dungeon last shown on it.
class SideDungeonDetailState final : public ScreenState<GameStateID::UI_SideDungeon, SideDungeonDetailUI> {
public:
    /// Opens `infos[index]`, browsing among those of `infos` that are open.
    static void goToDungeon(const std::vector<const SideDungeonInfo*>& infos, int index);
    /// Once the screens are attached.
    static void initializeUI();

protected:
    void showPanel(const StateParamPtr& param, GameStateID prevState) override;
};

/// The battle of a side dungeon, under its own screen and without the menu frame.
class SideDungeonGameState final : public ScreenState<GameStateID::SIDE_DUNGEON_GAME, SideDungeonCombatUI> {
public:
    /// Asks whether to leave the dungeon, as its exit button does: the screens behind are those of a finished visit.
    void physicalBackButton() override { SideDungeonCombatUI::instance().requestExit(); }

protected:
    OverlayOption overlay() const override { return OverlayOption::Off; }
    /// A finished battle cannot be gone back to.
    bool allowBack(GameStateID) const override { return false; }
    void onEnter() override;
    void onExit(GameStateID nextState) override;
    void showPanel(const StateParamPtr& param, GameStateID prevState) override;
};

} // namespace Kelvo::Marchfall::UI
