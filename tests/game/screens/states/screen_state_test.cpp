/*
 * Drives the game state machine between a home state and two panel screens, and checks the back
 * history, the tab shortcut and what happens when a screen is left or re-entered while its futures
 * are pending. Each test screen owns a panel that records whether it is shown and with which
 * parameter. The state machine and the panel controller are singletons, so a setting changed in a
 * test has to be put back.
 */
#include "game/screens/states/screen_state.h"

#include "core/futures/future.h"
#include "framework/panels/loading_ui.h"
#include "game/screens/states/battle_states.h"
#include "ui/panels/ui_root.h"
#include "ui/support/ui_test.h"

namespace Kelvo::Marchfall::UI {
namespace {

using enum GameStateID;

struct Tab : StateParamOf<Tab> {
    int index = 0;
};

struct TestPanel final : UIPanelElement {
    void onPanelShown(const StateParamPtr& param, int) override {
        isShown = true;
        shownWith = param;
    }
    void hidePanel() override { isShown = false; }

    bool isShown = false;
    StateParamPtr shownWith;
};

// Exposes updateCurrentState to the tests and returns stored futures, which a test can replace
// with pending ones before it enters or leaves the screen.
struct TestScreen final : UIPanelGameState {
    explicit TestScreen(GameStateID id) : id(id) {}

    GameStateID stateId() const override { return id; }
    UIPanelElement& myPanel() const override { return panel; }
    std::string bgm() const override { return {}; }
    Future<> preloadResources() override { return preload; }
    Future<> onHidePanel(GameStateID) override { return hide; }
    using UIPanelGameState::updateCurrentState;

    GameStateID id;
    // Mutable because myPanel is const but hands out a reference that can be changed.
    mutable TestPanel panel;
    // Already resolved by default, so tests that don't replace these futures never wait.
    Future<> preload = futures::success();
    Future<> hide = futures::success();
};

struct Home final : GameState {
    GameStateID stateId() const override { return UI_Home; }
    void onEnter() override {}
    void onExit(GameStateID) override {}
};

class ScreenStateTest : public UITest {
protected:
    // The member initialisers have already added both screens when this body runs; only then is
    // home registered and entered, which puts it at the bottom of the history.
    ScreenStateTest() {
        attach("Mini", MiniLoadingUI::instance());
        machine.registerStates<Home>(GameStateMachine::gameplayGroup);
        machine.goToState(UI_Home);
    }

    void attach(const std::string& path, UIPanelElement& panel) {
        addTemplate(path, "{}");
        UIRoot::instance().attachUI(path, panel);
        await(UIRoot::instance().loadPanel(path, true));
    }
    TestScreen& addScreen(GameStateID id) {
        auto screen = std::make_unique<TestScreen>(id);
        // Taken before the move, as the machine owns the screen from registerState on.
        TestScreen& added = *screen;
        attach(toStr(id), added.panel);
        machine.registerState(std::move(screen), GameStateMachine::gameplayGroup);
        return added;
    }

    // Must stay declared above the screens, whose initialisers register themselves through it.
    GameStateMachine& machine = GameStateMachine::instance();
    TestScreen& pets = addScreen(UI_Pet);
    TestScreen& shop = addScreen(UI_Shop);
};

TEST_F(ScreenStateTest, BackWalksDownTheHistoryWithEachScreensLatestSelection) {
    machine.goToState(UI_Pet, std::make_shared<Tab>());
    const auto latest = std::make_shared<Tab>();
    pets.updateCurrentState(latest);
    machine.goToState(UI_Shop);
    EXPECT_TRUE(shop.panel.isShown && !pets.panel.isShown);

    machine.backButton();
    EXPECT_TRUE(pets.panel.isShown && !shop.panel.isShown);
    // Compares pointers: both tabs hold index 0, so only the object's identity shows that the
    // later one replaced the first.
    EXPECT_EQ(pets.panel.shownWith, latest);
    machine.backButton();
    EXPECT_EQ(machine.currentState(), UI_Home);
}

TEST_F(ScreenStateTest, WhileBackIsDisallowedNeitherBackPathMoves) {
    machine.goToState(UI_Pet);
    machine.goToState(UI_Shop);
    UIPanelController::instance().setDisallowBack(true);
    machine.backButton();
    UIPanelController::instance().backToPreviousUI();
    EXPECT_EQ(machine.currentState(), UI_Shop);
    // Also restores the shared controller for the tests that follow.
    UIPanelController::instance().setDisallowBack(false);
    UIPanelController::instance().backToPreviousUI();
    EXPECT_EQ(machine.currentState(), UI_Pet);
}

TEST_F(ScreenStateTest, TheTabOfTheOpenScreenGoesHomeWhateverTheHistory) {
    DungeonGameState::gotoPage(UI_Pet);
    DungeonGameState::gotoPage(UI_Shop);
    EXPECT_EQ(machine.currentState(), UI_Shop);
    // The history would lead back to UI_Pet, but choosing the tab that is already open goes home.
    DungeonGameState::gotoPage(UI_Shop);
    EXPECT_EQ(machine.currentState(), UI_Home);
}

TEST_F(ScreenStateTest, AScreenLeftDuringItsPreloadNeverShows) {
    const Promise<> preload;
    pets.preload = preload.future();
    machine.goToState(UI_Pet);
    machine.goToState(UI_Shop);
    // The preload finishes only after the shop has taken over, so its continuation must not show
    // the panel.
    preload.resolve();
    EXPECT_FALSE(pets.panel.isShown);
}

TEST_F(ScreenStateTest, ComingBackCancelsAPendingHide) {
    const Promise<> hide;
    pets.hide = hide.future();
    machine.goToState(UI_Pet);
    machine.goToState(UI_Shop);
    machine.backButton();
    // The hide asked for on leaving completes after the return; acting on it now would close the
    // screen in use.
    hide.resolve();
    EXPECT_TRUE(pets.panel.isShown);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
