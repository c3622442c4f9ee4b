#include "game/screens/states/views_ahead.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "ui/core/scope.h"
#include "ui/panels/panel.h"
#include "ui/panels/ui_root.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

using enum GameStateID;

template <GameStateID id>
struct PlainState final : GameState {
    GameStateID stateId() const override { return id; }
    void onEnter() override {}
    void onExit(GameStateID) override {}
};

struct Notice final : PopupPanelElement {};

class ViewsAheadTest : public UITest {
protected:
    ViewsAheadTest() {
        machine.registerStates<PlainState<UI_Home>, PlainState<UI_Shop>>(GameStateMachine::gameplayGroup);
        addTemplate("Row", "{}");
        for (auto [path, panel, yaml] :
             {std::tuple<const char*, UIPanelElement*, const char*>{"Settings", &settings, "{}"},
              {"Stages", &stages, "children: {Rows: {CanvasListBinder: {subUITemplate: '@Row', preload: 2}}}"},
              {"Notice", &notice, "{}"}}) {
            addTemplate(path, yaml);
            UIRoot::instance().attachUI(path, *panel);
        }
        ahead.lead(UI_Home, {&settings, &stages});
        ahead.follow(machine);
    }

    static const ZuScope* made(const UIPanelElement& panel) { return UIRoot::instance().findPanel(panel.panelPath()); }
    /// Runs that many frames, and tells the first in which each panel's view was there, counted from 1; 0 for none.
    std::vector<int> framesOfViews(int frames) {
        std::vector<int> first(2, 0);
        for (int frame = 1; frame <= frames; ++frame) {
            runFrames(1);
            for (std::size_t i = 0; i < first.size(); ++i)
                if (!first[i] && made(i == 0 ? settings : stages))
                    first[i] = frame;
        }
        return first;
    }

    GameStateMachine& machine = GameStateMachine::instance();
    ViewsAhead& ahead = ViewsAhead::instance();
    UIPanelElement settings;
    UIPanelElement stages;
    Notice notice;
    static constexpr int settle = ViewsAhead::settleFrames;
};

TEST_F(ViewsAheadTest, AScreenThatHasSettledMakesTheViewsItLeadsToHiddenOneAFrameAndAShowUsesThatView) {
    machine.goToState(UI_Home);
    const std::vector<int> frames = framesOfViews(settle + 10);
    ASSERT_GT(frames[0], settle);
    EXPECT_EQ(frames[1], frames[0] + 1);
    const ZuScope* view = made(settings);
    EXPECT_FALSE(view->sceneObject().activeSelf());
    // The second, with the copies that its list asks for ahead.
    const Engine::SceneObject* shelf = Engine::Scene::instance().find("listGOPool");
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->children().size(), 2u);

    settings.showPanel();
    runFrames(1);
    EXPECT_EQ(made(settings), view);
    EXPECT_TRUE(view->sceneObject().activeInHierarchy());
}

TEST_F(ViewsAheadTest, APopupInFrontPutsTheViewsOffUntilTheGameHasBeenQuietAgainForAWhile) {
    machine.goToState(UI_Home);
    notice.showPanel();
    EXPECT_THAT(framesOfViews(settle + 10), testing::ElementsAre(0, 0));
    notice.hidePanel();
    EXPECT_GT(framesOfViews(settle + 10)[0], settle);
}

TEST_F(ViewsAheadTest, AScreenLeftBeforeItSettledMakesNothing) {
    machine.goToState(UI_Home);
    runFrames(settle / 2);
    machine.goToState(UI_Shop);
    EXPECT_THAT(framesOfViews(settle + 10), testing::ElementsAre(0, 0));
    machine.goToState(UI_Home);
    EXPECT_GT(framesOfViews(settle + 10)[1], settle);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
