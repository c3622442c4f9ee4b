/*
 * Drives a scene frame by frame through the test host and checks which component callbacks come,
 * and in what order. A Probe turns each callback into a line in the one Journal and then runs a
 * hook, through which a test can act from inside a walk over the components. Since the Journal
 * gathers lines from creation on, tests call take() or settle() to drop those they do not mean to
 * check.
 */
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/singleton.h"
#include "engine/scene/component_class.h"
#include "engine/support/engine_test.h"

#include "core/threading/main_thread.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Journal : Singleton<Journal> {
    std::vector<std::string> lines;
};

// Not derived from Component, so finding it or holding a handle to it goes through an interface.
// As the second base of Probe it lies at another address than the Component, and reading mark as 7
// shows that the pointer was adjusted.
struct Marker {
    virtual ~Marker() = default;
    int mark = 7;
};

/// Notes each callback as "name.callback", and then runs the hook set for it.
class Probe : public Component, public Marker {
public:
    std::map<std::string, std::function<void()>> hooks;

protected:
    // The line is written before the hook runs, so what the hook causes is listed after its cause.
    // Asking contains() first matters: hooks[callback] alone would insert an empty function, and
    // calling that throws.
    void note(const std::string& callback) {
        Journal::instance().lines.push_back(name() + "." + callback);
        if (hooks.contains(callback))
            hooks[callback]();
    }

private:
    void onCreated() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onStarted() override { note("started"); }
    void onFrame() override { note("frame"); }
    void onDisabled() override { note("disabled"); }
    void onDestroyed() override { note("destroyed"); }
    void onRectSizeChanged() override { note("resized"); }
    void onParentChanged() override { note("reparented"); }
    void onPause(bool isPaused) override { note(isPaused ? "paused" : "resumed"); }
    void onQuit() override { note("quit"); }
};

class SteppingProbe final : public Probe {
    void onFixedStep() override { note("fixed"); }
    void onLateFrame() override { note("late"); }
};

/// Steps like the above, and can ask the scene to pass it by in any of them.
class IdlingProbe final : public Probe {
public:
    void idleIn(ComponentType::Step step, bool idle) { setIdleIn(step, idle); }

private:
    void onFixedStep() override { note("fixed"); }
    void onLateFrame() override { note("late"); }
};

class SceneTest : public EngineTest {
protected:
    SceneTest() { registry().add<Probe>(); }

    template <class T = Probe>
    T& probe(const std::string& name, SceneObject* parent = nullptr) {
        return SceneObject::create(name, parent).addComponent<T>();
    }
    std::vector<std::string> take() { return std::exchange(Journal::instance().lines, {}); }
    void settle() {
        runFrames();
        take();
    }
};

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

TEST_F(SceneTest, ComponentsAreCreatedWhenFirstActiveAndStartedLater) {
    SceneObject& root =
        instantiate("{Probe: {enabled: false}, children: {On: {Probe: }, Off: {active: false, Probe: }}}");
    // Root's probe is created but, being disabled, not enabled. The one in Off waits for its
    // object to become active, which never happens here, so it is missing even from the
    // destruction below.
    EXPECT_THAT(take(), ElementsAre("Root.created", "On.created", "On.enabled"));
    runFrames();
    EXPECT_THAT(take(), ElementsAre("On.started", "On.frame"));

    root.setActive(false);
    runFrames();
    root.setActive(true);
    root.destroy();
    runFrames();
    // Starting happens once, so the second enabling brings no further start. destroy() leaves the
    // objects alive until the end of the frame: On still gets its frame, and Root's probe, never
    // enabled, is destroyed without being disabled.
    EXPECT_THAT(take(),
                ElementsAre("On.disabled", "On.enabled", "On.frame", "Root.destroyed", "On.disabled", "On.destroyed"));
}

TEST_F(SceneTest, AFrameRunsItsPhasesInOrder) {
    // With physics steps of 0.02 s a frame of 0.04 s holds two, hence A.fixed twice below; inside
    // a step deltaTime() is that of the step.
    host().setFrameDuration(0.04);
    auto& stepper = probe<SteppingProbe>("A");
    stepper.hooks["fixed"] = [] { EXPECT_EQ(Time::deltaTime(), 0.02f); };
    stepper.hooks["frame"] = [] { EXPECT_EQ(Time::deltaTime(), 0.04f); };
    const auto noting = [](const char* line) { return [line] { Journal::instance().lines.emplace_back(line); }; };
    RegistrationGroup systems;
    for (const auto& [phase, name] : {std::pair{Phase::Draw, "draw"},
                                      {Phase::Layout, "layout"},
                                      {Phase::Input, "input"},
                                      {Phase::Animation, "animation"},
                                      {Phase::Schedulers, "schedulers"}})
        systems += Application::instance().addSystem(phase, noting(name));
    stepper.startRoutine([step = noting("routine")] { return step(), true; });
    MainThreadUtils::post(noting("queue"));
    host().setDrawing(true);
    take();

    runFrames();
    // Layout appears twice, before and after the late callbacks, so it follows them and still
    // precedes drawing.
    EXPECT_THAT(take(), ElementsAre("input", "A.started", "A.fixed", "A.fixed", "queue", "schedulers", "A.frame",
                                    "routine", "animation", "layout", "A.late", "layout", "draw"));
}

TEST_F(SceneTest, ComponentsRunInCreationOrderHoweverTheyWereEnabled) {
    Probe &a = probe("A"), &b = probe("B"), &c = probe("C");
    settle();
    a.setEnabled(false);
    b.setEnabled(false);
    runFrames();
    b.setEnabled(true);
    a.setEnabled(true);
    c.setEnabled(false);
    c.setEnabled(true);
    take();
    runFrames();
    EXPECT_THAT(take(), ElementsAre("A.frame", "B.frame", "C.frame"));
}

TEST_F(SceneTest, AnIdleComponentIsPassedByInItsStepAndKeepsItsPlace) {
    host().setFrameDuration(0.02); // a physics step in every frame
    IdlingProbe &a = probe<IdlingProbe>("A"), &b = probe<IdlingProbe>("B"), &c = probe<IdlingProbe>("C");
    settle();
    b.idleIn(ComponentType::Frame, true);
    c.idleIn(ComponentType::LateFrame, true);
    runFrames();
    EXPECT_THAT(take(), ElementsAre("A.fixed", "B.fixed", "C.fixed", "A.frame", "C.frame", "A.late", "B.late"));

    // Woken by a component before it in the same walk, it runs in that walk, in its place; idled by one before it, it
    // is passed by at once.
    a.hooks["frame"] = [&] { b.idleIn(ComponentType::Frame, false); };
    a.hooks["late"] = [&] {
        b.idleIn(ComponentType::LateFrame, true);
        c.idleIn(ComponentType::LateFrame, false);
    };
    runFrames();
    EXPECT_THAT(take(),
                ElementsAre("A.fixed", "B.fixed", "C.fixed", "A.frame", "B.frame", "C.frame", "A.late", "C.late"));

    // Disabling and enabling it again does not wake it.
    b.setEnabled(false);
    b.setEnabled(true);
    // With the hooks left in, A would idle B in the late step again and hide a wake-up by
    // setEnabled().
    a.hooks.clear();
    runFrames();
    EXPECT_THAT(take(), ElementsAre("B.disabled", "B.enabled", "A.fixed", "B.fixed", "C.fixed", "A.frame", "B.frame",
                                    "C.frame", "A.late", "C.late"));
}

TEST_F(SceneTest, ComponentsStartInCreationOrderHoweverTheyWereEnabled) {
    // In order, late strays of either end, strays throughout, backwards, and some enabled twice before they start.
    for (const std::string enabling : {"ABCDEF", "CDEFAB", "ABDEFC", "BADCFE", "FEDCBA", "DEFABCFA"}) {
        std::map<char, Probe*> probes;
        for (const char name : std::string("ABCDEF")) {
            probes[name] = &probe(std::string(1, name));
            probes[name]->setEnabled(false);
        }
        runFrames();
        take();
        // DEFABCFA names F and A twice: both are disabled and enabled again while still waiting to
        // start, and must yet start just once.
        for (const char name : enabling) {
            probes[name]->setEnabled(false);
            probes[name]->setEnabled(true);
        }
        runFrames();
        std::vector<std::string> started;
        std::ranges::copy_if(take(), std::back_inserter(started),
                             [](const std::string& line) { return line.ends_with(".started"); });
        EXPECT_THAT(started, ElementsAre("A.started", "B.started", "C.started", "D.started", "E.started", "F.started"))
            << enabling;
        for (const auto& [name, component] : probes)
            component->sceneObject().destroy();
        settle();
    }
}

TEST_F(SceneTest, CallbacksMayChangeTheSceneOrFail) {
    Probe &a = probe("A"), &b = probe("B");
    probe("C");
    settle();
    const Handle<Probe> handle = &a;
    // All this happens in the middle of the frame walk, and the exception must not stop it: C
    // still gets its frame. B is disabled before its turn and misses it, D starts in this same
    // frame but has no frame callback yet, and A is destroyed at the end.
    a.hooks["frame"] = [&] {
        a.sceneObject().destroy();
        b.setEnabled(false);
        probe("D");
        throw Exception("trouble");
    };
    runFrames();
    EXPECT_THAT(take(), ElementsAre("A.frame", "B.disabled", "D.created", "D.enabled", "C.frame", "D.started",
                                    "A.disabled", "A.destroyed"));
    EXPECT_THAT(log.exceptions, ElementsAre("trouble"));
    log.clear();

    // Were the handle to go by the slot alone, it would now lead to the newcomer.
    probe("takes the freed slot");
    EXPECT_FALSE(handle);
    EXPECT_THROW(handle->name(), NullReferenceException);
}

TEST_F(SceneTest, AFreedComponentIsPassedByThoughAnotherTakesItsMemory) {
    Probe& a = probe("A");
    const Handle<Probe> b = &probe("B");
    Probe& c = probe("C");
    settle();
    b->sceneObject().destroy();
    runFrames();
    // The newcomer is made where the freed one was, and one freed in the middle of a walk goes at once.
    probe("D");
    // destroyPending() does not wait for the end of the frame, so C is gone before the walk
    // reaches it and no C.frame follows.
    a.hooks["frame"] = [&] {
        c.sceneObject().destroy();
        Scene::instance().destroyPending();
    };
    take();
    runFrames();
    EXPECT_FALSE(b);
    EXPECT_THAT(take(), ElementsAre("D.started", "A.frame", "C.disabled", "C.destroyed", "D.frame"));
}

TEST_F(SceneTest, ADyingParentCanSaveAChildAndReachTheRest) {
    Probe& parent = probe("Parent");
    const Handle<Probe> saved = &probe("Saved", &parent.sceneObject());
    const Handle<Probe> lost = &probe("Lost", &parent.sceneObject());
    // The parent is told before its children, so moving one out here spares it. The child left
    // behind is told later, and can still reach the parent through a handle then.
    parent.hooks["destroyed"] = [&] { saved->sceneObject().setParent(nullptr); };
    lost->hooks["destroyed"] = [handle = Handle<Probe>(&parent)] { EXPECT_TRUE(handle); };
    parent.sceneObject().destroy();
    runFrames();
    EXPECT_TRUE(saved->isActiveAndEnabled());
    EXPECT_FALSE(lost);
}

TEST_F(SceneTest, FindsComponentsByClassOrInterface) {
    SceneObject& root = instantiate("children: {Off: {active: false, Probe: , children: {Leaf: }}, On: {Probe: }}");
    Probe* on = root.find("On")->getComponent<Probe>();
    EXPECT_EQ(root.getComponent<Marker>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Marker>(), static_cast<Marker*>(on));
    EXPECT_EQ(root.getComponentsInChildren<Marker>(Search::IncludeInactive).size(), 2u);
    EXPECT_EQ(root.find("Off/Leaf")->getComponentInParent<Probe>(), nullptr);
    EXPECT_NE(root.find("Off/Leaf")->getComponentInParent<Probe>(Search::IncludeInactive), nullptr);

    const Handle<Marker> marker = on;
    EXPECT_EQ(marker->mark, 7);
    on->destroyComponent();
    runFrames();
    EXPECT_FALSE(marker);
    EXPECT_EQ(root.getComponentInChildren<Marker>(), nullptr);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldOrTheLocalPlacement) {
    SceneObject& parent = instantiate("{pos: [10, 0], rotation: 90, scale: [-2, 2]}");
    SceneObject& child = instantiate("{pos: [1, 1], rotation: 30, Probe: {enabled: false}}");
    const Vec2 tip = child.transform().transformPoint({1, 0});
    take();
    child.setParent(&parent);
    expectNear(child.transform().transformPoint({1, 0}), tip);
    EXPECT_THAT(take(), ElementsAre("Root.reparented"));

    parent.transform().setPosition({20, 0});
    // Moving the parent by 10 carries the child along from (1, 1) to (11, 1).
    expectNear(child.transform().position(), {11, 1});
    const Vec2 local = child.transform().localPosition();
    child.setParent(nullptr, Keep::Local);
    expectNear(child.transform().position(), local);
    EXPECT_THROW(parent.setParent(&SceneObject::create("Below", &parent)), InvalidOperationException);
}

TEST_F(SceneTest, RectanglesFollowTheirParentsAtOnce) {
    SceneObject& root = instantiate(R"(
        size: [200, 100]
        children:
          Bar: {anchor: fill-top, height: 20, margin: [10, 5], Probe: {enabled: false}}
          Corner: {anchor: bottom-right, size: 10, margin: [1, 2, 4, 4], Probe: }
    )");
    RectTransform& bar = root.find("Bar")->rectTransform();
    // The root spans -100 to 100 and -50 to 50 around the origin. Margins of 10 at the sides and 5
    // at the top leave a width of 180 and put the bar between 25 and 45.
    EXPECT_EQ(bar.worldBounds(), (Rect{-90, 25, 180, 20}));
    take();

    root.rectTransform().setSize({400, 300});
    // Corner moves but keeps its size, so its probe hears nothing. Its new left side is 200 - 4 -
    // 10 = 186 and its bottom -150 + 4 = -146.
    EXPECT_THAT(take(), ElementsAre("Bar.resized"));
    EXPECT_EQ(bar.worldBounds(), (Rect{-190, 125, 380, 20}));
    EXPECT_EQ(root.find("Corner")->rectTransform().worldBounds(), (Rect{186, -146, 10, 10}));

    // The offset counts from the lower left of the anchors, here (-200, 150), and moves that
    // corner alone: the bar now starts at (-200, 100), while its right side stays at 190 and its
    // top at 145.
    bar.setOffsetMin({0, -50});
    EXPECT_EQ(bar.worldBounds(), (Rect{-200, 100, 390, 45}));
    bar.findField("sizeDelta").floats()[1] = 60;
    bar.fieldsChanged();
    EXPECT_EQ(bar.size().y, 60);
}

TEST_F(SceneTest, RoutinesStepOnceAFrameUntilTheirObjectIsDeactivated) {
    Probe& owner = probe("A");
    int steps = 0;
    owner.hooks["started"] = [&] { owner.startRoutine([&] { return ++steps < 10; }); };
    runFrames(3);
    // The routine begun in onStarted() takes its first step in that same frame, so three frames
    // make three steps.
    EXPECT_EQ(steps, 3);
    owner.sceneObject().setActive(false);
    // Reactivating does not bring the routine back, and onStarted() does not come again to begin
    // another.
    owner.sceneObject().setActive(true);
    runFrames(3);
    EXPECT_EQ(steps, 3);
}

TEST_F(SceneTest, TimeIsScaledAndCapped) {
    runSeconds(1);
    EXPECT_EQ(Time::fixedStepCount(), 50);
    Time::setTimeScale(0.5f);
    host().setFrameDuration(10);
    runFrames();
    // The cap comes before the scale: 10 s are cut to the maximum and then halved. unscaledTime()
    // counts the full 10 s on top of the first second.
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime / 2);
    EXPECT_NEAR(Time::unscaledTime(), 11, 1e-9);
}

TEST_F(SceneTest, PausingStopsTheGameAndQuittingEndsIt) {
    probe("A");
    settle();
    host().inject({.kind = HostEvent::Kind::Pause});
    runFrames(5);
    EXPECT_EQ(Time::frameCount(), 1);
    host().inject({.kind = HostEvent::Kind::Resume});
    host().inject({.kind = HostEvent::Kind::Quit});
    // One more frame runs before the quit takes effect; run() then returns with the scene emptied.
    Application::instance().run();
    EXPECT_THAT(take(), ElementsAre("A.paused", "A.resumed", "A.frame", "A.quit", "A.disabled", "A.destroyed"));
    EXPECT_THAT(Scene::instance().roots(), IsEmpty());
}

} // namespace
} // namespace Engine
