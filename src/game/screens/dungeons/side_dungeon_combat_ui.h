#pragma once

#include "game/battle/fwd.h"
#include "game/info/namespaces.h"
#include "game/screens/home/home_ui.h"
#include "game/screens/widgets/option_elements.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::Info {
struct SideDungeonInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::UI {

class FormationSlotSequence;

/// The screen over a side dungeon's battle, in place of the home screen: the dungeon's name and level, the formation,
/// the boss during its fight, automatic combat, and a way out that asks first. It is bound to each world of a side
/// dungeon from its creation to its end.
class SideDungeonCombatUI final : public UIPanelElement {
public:
    static SideDungeonCombatUI& instance();
    static bool hasInstance();
    SideDungeonCombatUI(const SideDungeonCombatUI&) = delete;
    SideDungeonCombatUI& operator=(const SideDungeonCombatUI&) = delete;

    /// As the home screen's: the boss's name, health and time.
    using BossInfoElement = HomeUI::BossInfoElement;

    static constexpr std::string_view dungeonNameLabel = "dungeonName";
    static constexpr std::string_view stageLabel = "stage";

    SideDungeonCombatUI();

    /// `stage` is the level being fought.
    void bind(Dungeon::WorldInstance& world, int stage, const SideDungeonInfo& dungeon);
    void unbind();
    /// As the exit button, while it can be pressed: the back key's way out of the battle.
    void requestExit();
    /// Asks whether to leave, and leaves on a yes. A stage that ends meanwhile takes the question away.
    static void exitDungeon(Dungeon::WorldInstance& world, const SideDungeonInfo& info);

private:
    void onWorldStateChanged(Dungeon::WorldInstance& world, int from, int to);
    void showFormation(Dungeon::WorldInstance& world);
    void setExitInteractable(bool value);

    OptionToggleButtonElement& autoCombatButton = add<OptionToggleButtonElement>("autoCombatButton");
    FormationSlotSequence& formation;
    BossInfoElement& bossInfo = add<BossInfoElement>("bossInfo");
    ButtonElement& exit = add<ButtonElement>("exit");
    Action exitAction;
    bool canExit = false;
    Registration worldStateChangedReg;
};

} // namespace Kelvo::Marchfall::UI
