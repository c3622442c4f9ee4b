/*
 * Drives ViewsAhead through a state machine of empty states, frame by frame, and watches when
 * views appear in UIRoot. The fixture attaches each panel to a template without loading it, lists
 * what the home screen leads to, and then lets ViewsAhead follow the machine. After that a view
 * can come from two sources: a show, or ViewsAhead working while frames run. Tests therefore enter
 * a state, run frames, and compare the frame in which a view was first seen with the settling
 * time. The machine, ViewsAhead and UIRoot are reached through shared instances.
 */
#include "game/screens/states/views_ahead.h"

#include "content/yaml.h"
#include "engine/content/resources.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "ui/core/scope.h"
#include "ui/panels/panel.h"
#include "ui/panels/ui_root.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>
#include <optional>

namespace Kelvo::Marchfall::UI {
namespace {

using enum GameStateID;

// Only the id matters here: entering or leaving does nothing, so a view that appears while a panel
// is unshown was not made by the state itself.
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
        // The Stages list asks for two copies of Row ahead of need, which gives the first test
        // something to count besides the view itself.
        for (auto [path, panel, yaml] :
             {std::tuple<const char*, UIPanelElement*, const char*>{"Settings", &settings, "{}"},
              {"Stages", &stages, "children: {Rows: {CanvasListBinder: {subUITemplate: '@Row', preload: 2}}}"},
              {"Notice", &notice, "{}"}}) {
            addTemplate(path, yaml);
            UIRoot::instance().attachUI(path, *panel);
        }
        // The order of this list is the order of making: settings comes first, and stages takes
        // the next frame.
        ahead.lead(UI_Home, {&settings, &stages});
        ahead.follow(machine);
    }

    // Null until the view is made. A hidden view is found as well, so whether it is visible has to
    // be read from its scene object.
    static const ZuScope* made(const UIPanelElement& panel) { return UIRoot::instance().findPanel(panel.panelPath()); }
    /// Runs that many frames, and tells the first in which each panel's view was there, counted from 1; 0 for none.
    std::vector<int> framesOfViews(int frames) {
        // Slot 0 is for settings and slot 1 for stages; the notice is not tracked. A slot is
        // written once, so it keeps the first frame. A view that existed before the call reads as
        // 1, since it is found after the first frame.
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
    // Also fails for a view that never came, because its 0 is not above the settling time.
    ASSERT_GT(frames[0], settle);
    EXPECT_EQ(frames[1], frames[0] + 1);
    const ZuScope* view = made(settings);
    // The view's own flag is off, so it is hidden by itself and not merely by an inactive parent.
    EXPECT_FALSE(view->sceneObject().activeSelf());
    // The second, with the copies that its list asks for ahead.
    const Engine::SceneObject* shelf = Engine::Scene::instance().find("listGOPool");
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->children().size(), 2u);

    settings.showPanel();
    runFrames(1);
    // The same pointer as before the show proves that the hidden view was reused and no second one
    // was made.
    EXPECT_EQ(made(settings), view);
    EXPECT_TRUE(view->sceneObject().activeInHierarchy());
}

TEST_F(ViewsAheadTest, APopupInFrontPutsTheViewsOffUntilTheGameHasBeenQuietAgainForAWhile) {
    machine.goToState(UI_Home);
    notice.showPanel();
    EXPECT_THAT(framesOfViews(settle + 10), testing::ElementsAre(0, 0));
    notice.hidePanel();
    // Frames are counted afresh from the hiding of the notice, so exceeding the settling time
    // shows that the frames spent under the popup did not count towards the wait.
    EXPECT_GT(framesOfViews(settle + 10)[0], settle);
}

TEST_F(ViewsAheadTest, AScreenLeftBeforeItSettledMakesNothing) {
    machine.goToState(UI_Home);
    // Half the wait passes at home before the shop takes over. The shop leads to nothing in this
    // fixture, so the frames there must make neither view.
    runFrames(settle / 2);
    machine.goToState(UI_Shop);
    EXPECT_THAT(framesOfViews(settle + 10), testing::ElementsAre(0, 0));
    machine.goToState(UI_Home);
    EXPECT_GT(framesOfViews(settle + 10)[1], settle);
}

TEST_F(ViewsAheadTest, AViewThatWillNotComeAnyMoreIsPassedOverAndTheNextTakesItsFrame) {
    bool mayCome = false;
    // The condition holds mayCome by reference, so changing the variable later changes the answer
    // without registering it again.
    ahead.makeOnlyWhile(settings, [&] { return mayCome; });
    machine.goToState(UI_Home);
    const std::vector<int> frames = framesOfViews(settle + 10);
    EXPECT_EQ(frames[0], 0);
    ASSERT_GT(frames[1], settle);

    // Once it may come again, it is made first, in that same frame after the screen settles.
    mayCome = true;
    // Leaving and coming back starts the settling again. Settings must then appear in the frame
    // number that stages had in the first run, which shows that passing a view over costs no
    // frame.
    machine.goToState(UI_Shop);
    machine.goToState(UI_Home);
    EXPECT_EQ(framesOfViews(settle + 10)[0], frames[1]);
}

TEST_F(ViewsAheadTest, AStateThatLeadsOnEntryMakesThoseViewsHiddenAsItIsEnteredWhateverIsUp) {
    ahead.leadOnEntry(UI_Shop, {&settings});
    // A popup puts off views that wait for a settled screen, so having one up shows that those led
    // on entry do not wait for quiet.
    notice.showPanel();
    machine.goToState(UI_Shop);
    runFrames(2);
    ASSERT_TRUE(made(settings));
    EXPECT_FALSE(made(settings)->sceneObject().activeSelf());
    EXPECT_FALSE(made(stages)) << "a view that it leads to once settled waits";
}

TEST_F(ViewsAheadTest, AViewLedOnEntryIsMadeOnlyWhileItMayStillCome) {
    bool mayCome = false;
    ahead.makeOnlyWhile(settings, [&] { return mayCome; });
    ahead.leadOnEntry(UI_Shop, {&settings});
    machine.goToState(UI_Shop);
    runFrames(2);
    EXPECT_FALSE(made(settings)) << "one that will not come any more";

    mayCome = true;
    // The making is tied to entering the shop, so the test leaves it and enters it again once the
    // condition holds.
    machine.goToState(UI_Home);
    machine.goToState(UI_Shop);
    runFrames(2);
    EXPECT_TRUE(made(settings));
}

TEST_F(ViewsAheadTest, AViewShownBeforeHasItsPicturesMadeAgainOnceItsScreenSettlesSoThatItsNextShowFindsThem) {
    Engine::Resources& resources = Engine::Resources::instance();
    // The index sends the sprite name coin to the atlas Test, so the atlas has to be mounted under
    // the file name that belongs to that same name.
    resources.mount(Engine::SpriteAtlas::indexFile, ContentTools::parseYaml("{coin: Test}", "index").encode());
    resources.mount(
        Engine::SpriteAtlas::fileOf("Test"),
        ContentTools::parseYaml(
            R"([{name: coin, size: 64, pivot: 0.5, border: 0, detail: 0, shapes: '<circle cx="32" cy="32" r="28" fill="#fb2"/>'}])",
            "atlas")
            .encode());
    addTemplate("Screens", "{Canvas: {}, children: {Panels: {anchor: fill}}}");
    loadRoot("Screens");
    // A page of a picture too large for a frame to make itself, shown once in frames that were never drawn: it has
    // been laid out, and its picture has never been made.
    addTemplate("Page",
                "{anchor: fill, Canvas: {sortingOrder: 5}, children: {Big: {size: 600, Image: {sprite: coin}}}}");
    UIPanelElement page;
    UIRoot::instance().attachUI("Page", page);
    ahead.lead(UI_Home, {&page});
    ahead.leadPictures(UI_Home, {&page});
    machine.goToState(UI_Home);
    runFrames(settle + 10);
    ASSERT_TRUE(made(page));
    page.showPanel();
    runFrames(2);
    page.hidePanel();
    runFrames(2);

    // Back on the screen after another, in frames that are drawn.
    Engine::Renderer& renderer = Engine::Renderer::instance();
    // Recording after the frame is what draws it; plain runFrames, used for the first show, leaves
    // pictures unrequested by any drawing.
    const auto frame = [&] {
        runFrames();
        renderer.record(540, 960);
    };
    machine.goToState(UI_Shop);
    frame();
    machine.goToState(UI_Home);
    for (int settling = 0; settling < settle + 10; ++settling)
        frame();
    awaitPictures();
    frame(); // what has come is taken in
    page.showPanel();
    frame();
    const std::optional<Engine::Renderer::ViewDrawing> shown = renderer.lastDrawingOf(Engine::CanvasSystem::instance());
    // Checked before the drawing is judged: a canvas without the page on it could be whole without
    // saying anything about the page's picture.
    ASSERT_TRUE(made(page)->sceneObject().activeInHierarchy());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->whole) << "its first frame finds its picture made";
}

} // namespace
} // namespace Kelvo::Marchfall::UI
