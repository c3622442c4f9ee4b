/*
 * Drives the studio that draws animated models into textures, and the binders and helpers that put
 * its models on screen. The fixture feeds it from a template pool through a loader that counts
 * loads, so a test can tell a shared or reused model from one loaded again. A request takes a slot
 * and answers at once with an index, a texture and a future; the model itself comes later, so
 * tests await the future or run frames until the binder has it. Slots are counted by reference,
 * and a released slot keeps its model for reuse. The last tests cover random idle states, fitting
 * a figure to a box and timed random animations, on a small figure written out here.
 */
#include "content/yaml.h"
#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/random.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/ui/graphic.h"
#include "engine/world/camera.h"
#include "engine/world/canvas_graphics.h"
#include "engine/world/skeleton_renderer.h"
#include "game/models/animated_model_binders.h"
#include "game/models/components.h"
#include "runtime/pooling/pool_preload.h"
#include "runtime/pooling/template_pool.h"
#include "ui/core/element.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using testing::HasSubstr;

// Three slots bound the number of models the studio can show at once, which the refusal of a
// fourth request rests on. Their spawn points lie 1000 units apart while each camera has an
// orthographic size of 5, so neighbouring models stay out of each other's picture. Loading starts
// inactive, so a test that finds it active knows the studio turned it on.
constexpr const char* studioTemplate = R"(
AnimatedModelStudio:
  modelLayer: 30
  renderProperties:
    - {camera: Slot0, modelSpawnPoint: Slot0}
    - {camera: Slot1, modelSpawnPoint: Slot1}
    - {camera: Slot2, modelSpawnPoint: Slot2}
children:
  Slot0: {pos: [1000, 0], Camera: {orthographicSize: 5, targetSize: [64, 64]}}
  Slot1: {pos: [2000, 0], Camera: {orthographicSize: 5, targetSize: [64, 64]}}
  Slot2: {pos: [3000, 0], Camera: {orthographicSize: 5, targetSize: [64, 64]}}
  Loading: {active: false, Camera: {targetSize: [16, 16]}, LoadingCameraBlits: {renderSize: [16, 16]}}
)";

// The tests rely on these durations: Idle lasts 1 second and the other three 0.5, so a test can
// run just past the end of a clip. None is zero, so each can be picked as an idle state. The sword
// hangs off the end of a bone chain, which keeps the figure's bounds away from its root, and a fit
// that ignored the offset would be noticed.
constexpr const char* figureSource = R"(
scale: 2
bones: {root: {}, arm: {parent: root, at: [0, -10]}, hand: {parent: arm, at: [5, 0]}}
slots: {weapon: {bone: hand}}
skins:
  default:
    weapon: {sprite: {name: sword, size: 4, pivot: 0.5, border: 0, detail: 0, shapes: ""}}
clips:
  Idle: {duration: 1}
  Attack: {duration: 0.5}
  Hop: {duration: 0.5}
  Wave: {duration: 0.5}
)";

/// Loads models from a template pool, as the game does, and counts the loads.
class AnimatedModelTest : public UITest {
protected:
    // The components are registered and the templates added before the studio is created from its
    // own template, and the asset path has to be set before createStudio reads it. Models are
    // asked for by bare name, such as Knight, although their templates are stored under Template/,
    // so loads is keyed by the bare name.
    AnimatedModelTest() {
        registerAnimatedModelComponents(registry());
        addTemplate("Template/Knight", "{AnimatedModelController: {spawnOffset: [0, -1]}, ModelAnimator: {}}");
        addTemplate("Template/Mage", "{AnimatedModelController: {}, ModelAnimator: {}}");
        addTemplate("Template/Wolf", "{AnimatedModelController: {}}");
        addTemplate("Template/Imp", "{AnimatedModelController: {}}");
        addTemplate("Studio", studioTemplate);
        AnimatedModelStudio::setStudioAssetPath("Studio");
        // Counts before it starts the load, so a request joined to a load already under way leaves
        // the count alone. The handle points at the pool's template instance, which the pool owns.
        AnimatedModelRenderProperty::setModelLoader([this](const std::string& path) {
            ++loads[path];
            return preloadPool<AnimatedModelController>(TemplatePoolManager::instance(), path, 1)
                .map([](TemplatePool* pool) {
                    return AnimatedModelHandle(&pool->getTemplateInstance<AnimatedModelController>());
                });
        });
        // The instance is read after the creation has been awaited, since creating the studio is
        // asynchronous.
        EXPECT_TRUE(await(AnimatedModelStudio::createStudio()));
        studio = AnimatedModelStudio::instance();
    }
    // The loader and the loads belong to the class and not to a studio, so they are reset here and
    // one test's loads don't carry over to the next.
    ~AnimatedModelTest() override { AnimatedModelRenderProperty::resetLoads(); }

    // For requests that must be granted. The exception's message is streamed only when the
    // expectation fails, so a granted answer never has its missing exception read.
    SetAnimatedModelResult request(const std::string& path, const std::string& id = {}) {
        const Validation<SetAnimatedModelResult> answer = studio->setModel(path, id);
        EXPECT_FALSE(answer.hasException()) << answer.exception()->message();
        return answer.value();
    }
    // For requests that must be refused. A request that is granted after all takes a slot and
    // returns the word granted, which then fails the comparison with the expected message in
    // readable form.
    std::string refusal(const std::string& path) {
        const Validation<SetAnimatedModelResult> answer = studio->setModel(path, {});
        return answer.hasException() ? answer.exception()->message() : "granted";
    }

    // Not owned: this is the instance the class hands out.
    AnimatedModelStudio* studio = nullptr;
    std::map<std::string, int> loads;
};

TEST_F(AnimatedModelTest, TheNextFramesDeviceIsToldOfEachSlotsTextureBeforeAnyFigureIsShown) {
    // A device that draws nothing and records the textures it is told to expect. The raw pointers
    // serve as identities for the comparison and are not followed.
    class Expecting final : public Engine::RenderDevice {
    public:
        void draw(const Engine::DrawList&, const std::shared_ptr<Engine::Texture>&, Engine::Rgba8) override {}
        void present() override {}
        void expect(const std::shared_ptr<Engine::Texture>& texture) override { expected.push_back(texture.get()); }

        std::vector<const Engine::Texture*> expected;
    };
    Expecting device;
    Engine::Renderer::instance().render(device, 32, 32);
    std::vector<const Engine::Texture*> slots;
    for (int i = 0; i < studio->slotCount(); ++i)
        slots.push_back(studio->renderProperty(i).renderTexture().get());
    // The order doesn't matter, but the match is exact: a repeated texture, or the loading
    // camera's own, would fail it as surely as a missing slot.
    EXPECT_THAT(device.expected, testing::UnorderedElementsAreArray(slots));
}

TEST_F(AnimatedModelTest, SlotsAreHandedOutInOrderAndFreedOnlyWhenTheNextModelNeedsThem) {
    EXPECT_EQ(request("Knight").index, 0);
    EXPECT_EQ(request("Mage").index, 1);
    EXPECT_EQ(request("Wolf").index, 2);
    // All three slots are referenced, so nothing can be reused; the message lists their models in
    // slot order.
    EXPECT_EQ(refusal("Imp"), "No available animated model index for setting Imp, rendered models: Knight, Mage, Wolf");

    studio->clearModel(1);
    int index = -1;
    EXPECT_TRUE(studio->tryGetModelRenderingIndex("Mage", index)) << "a released slot keeps its model";
    // Slots 0 and 2 are still referenced, so the one released slot, 1, is taken, and only now does
    // Mage lose its place.
    const SetAnimatedModelResult imp = request("Imp");
    EXPECT_EQ(imp.index, 1);
    EXPECT_FALSE(studio->tryGetModelRenderingIndex("Mage", index));
    // The earlier lookup found Mage and wrote its slot here, so -1 shows that a failed lookup
    // resets the index instead of leaving the old one.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(imp.texture, studio->renderProperty(1).renderTexture());
    EXPECT_EQ(imp.texture->width(), 64);
}

// Follows the reference count of one slot: two requests with the same id bring it to 2, the first
// clearModel leaves 1 and the camera on, the second leaves 0 and turns off both the camera and the
// figure. The model stays in the slot, so a third request is answered with the same controller and
// the load count remains 1.
TEST_F(AnimatedModelTest, OneIdSharesItsSlotAndDrawsUntilItsLastReferenceGoes) {
    const SetAnimatedModelResult first = request("Knight", "Knight#0");
    AnimatedModelController* knight = await(first.modelCtrlFuture).get();
    ASSERT_TRUE(knight);
    const SetAnimatedModelResult second = request("Knight", "Knight#0");
    EXPECT_EQ(second.index, first.index);
    EXPECT_EQ(second.texture, first.texture);
    EXPECT_EQ(studio->renderProperty(0).refCount, 2);

    studio->enableModelCamera(0);
    Engine::Camera& camera = *studio->renderProperty(0).camera;
    // The camera sees one layer, the template's modelLayer of 30, as the single bit 1 << 30. The
    // model has to be moved to that layer too, or the camera would not draw it.
    EXPECT_EQ(camera.cullingMask(), 1 << 30);
    EXPECT_EQ(knight->sceneObject().layer(), 30);
    // Slot0 stands at (1000, 0) and the Knight template has a spawnOffset of (0, -1), which add up
    // to (1000, -1).
    EXPECT_EQ(knight->transform().position(), (Engine::Vec2{1000, -1})) << "on its spawn point, with its offset";
    studio->clearModel(0);
    EXPECT_TRUE(camera.sceneObject().activeSelf());
    studio->clearModel(0);
    EXPECT_FALSE(camera.sceneObject().activeSelf());
    EXPECT_FALSE(knight->sceneObject().activeSelf());

    const SetAnimatedModelResult again = request("Knight", "Knight#0");
    EXPECT_EQ(await(again.modelCtrlFuture).get(), knight) << "shown again without loading";
    EXPECT_EQ(loads["Knight"], 1);
}

// Different ids take different slots even for the same path, but the second request joins the load
// the first one started.
TEST_F(AnimatedModelTest, SlotsShareAPendingLoadOfOnePath) {
    const SetAnimatedModelResult a = request("Knight", "Knight#0");
    const SetAnimatedModelResult b = request("Knight", "Knight#1");
    EXPECT_NE(a.index, b.index);
    EXPECT_EQ(loads["Knight"], 1);
    // One bit for each slot that waits: slots 0 and 1 give binary 11. Each bit must go when its
    // model arrives, or the studio would go on believing that a load is pending.
    EXPECT_EQ(studio->loadingRef(), 0b11);
    await(a.modelCtrlFuture);
    await(b.modelCtrlFuture);
    EXPECT_EQ(studio->loadingRef(), 0);
}

TEST_F(AnimatedModelTest, TheLoadingPictureShowsOnlyWhileAModelIsOnItsWay) {
    ASSERT_TRUE(studio->renderLoading());
    Engine::SceneObject& loading = *studio->sceneObject().find("Loading");
    const SetAnimatedModelResult knight = request("Knight");
    EXPECT_TRUE(knight.renderLoading);
    EXPECT_TRUE(loading.activeSelf());
    await(knight.modelCtrlFuture);
    EXPECT_FALSE(loading.activeSelf());
}

// Turning rendering off refuses new requests and also ends the grace of released slots: Knight,
// which a plain clearModel would have left findable, is gone by the time of the lookup.
TEST_F(AnimatedModelTest, NoRequestIsGrantedWhileRenderingIsNotAllowed) {
    request("Knight");
    studio->clearModel(0);
    studio->setAllowRender(false);
    EXPECT_EQ(refusal("Mage"), "Rendering animated model is not allowed.");
    int index = -1;
    EXPECT_FALSE(studio->tryGetModelRenderingIndex("Knight", index)) << "released slots are cleaned up";
    // Rendering is allowed again first, because otherwise the refusal would name that reason and
    // not the missing path.
    studio->setAllowRender(true);
    EXPECT_EQ(refusal(""), "Animated model name/skin is null.");
}

// The fixture's constructor has already made a studio, so the false answer must come from this
// second call and not from whether an instance exists.
TEST_F(AnimatedModelTest, WithoutATemplatePathThereIsNoStudio) {
    AnimatedModelStudio::setStudioAssetPath("");
    EXPECT_FALSE(await(AnimatedModelStudio::createStudio()));
}

// Adds a texture binder on an image tinted red. The loading picture is shown in white, so the
// colour alone tells a test whether the binder is waiting or has its own look back.
class AnimatedModelBinderTest : public AnimatedModelTest {
protected:
    // The channel becomes the suffix of the model id: Knight on channel 0 asks for Knight#0.
    // Binders on the same channel with the same path therefore share a slot.
    CanvasAnimatedModelTextureBinder& bindTexture(UIElement& element, int channel = 0) {
        auto& view =
            bind(element, "{RawImage: {color: [1, 0, 0, 1]}, CanvasAnimatedModelTextureBinder: {canSetTrigger: "
                          "true, modelRenderChannel: " +
                              std::to_string(channel) + "}}");
        return *view.getComponent<CanvasAnimatedModelTextureBinder>();
    }
    static Engine::RawImage& image(const CanvasAnimatedModelTextureBinder& binder) {
        return *binder.getComponent<Engine::RawImage>();
    }
};

TEST_F(AnimatedModelBinderTest, ATextureBinderShowsItsSlotAndLetsItGoWhenDisabled) {
    UIElement element;
    CanvasAnimatedModelTextureBinder& binder = bindTexture(element);
    element.setProperty(BinderProperty::animatedModel, "Knight");
    element.setProperty(BinderProperty::animatedModel, "Knight");
    EXPECT_EQ(loads["Knight"], 1) << "the same path is requested once";
    EXPECT_EQ(binder.modelId(), "Knight#0");
    EXPECT_EQ(image(binder).color(), Engine::Color::white()) << "the loading picture";
    // The model is ready after some frames and not on the write, so the checks on texture and
    // colour wait for it.
    ASSERT_TRUE(runUntil([&] { return binder.currentModel(); }));
    EXPECT_EQ(image(binder).texture(), studio->renderProperty(0).renderTexture());
    EXPECT_EQ(image(binder).color(), (Engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(studio->renderProperty(0).camera->sceneObject().activeSelf());

    // Disabling gives the reference back and forgets the index, but the binder remembers its path
    // and asks again when enabled. The slot still holds Knight, so index 0 returns without a
    // second load.
    binder.sceneObject().setActive(false);
    EXPECT_EQ(binder.modelRenderIndex(), -1);
    EXPECT_EQ(studio->renderProperty(0).refCount, 0);
    binder.sceneObject().setActive(true);
    ASSERT_TRUE(runUntil([&] { return binder.currentModel(); })) << "enabling asks again";
    EXPECT_EQ(binder.modelRenderIndex(), 0);
    EXPECT_EQ(loads["Knight"], 1);

    element.setProperty(BinderProperty::animatedModel, "");
    EXPECT_EQ(image(binder).texture(), nullptr);
    EXPECT_EQ(studio->renderProperty(0).refCount, 0);
}

TEST_F(AnimatedModelBinderTest, BindersOnOneChannelShareASlotAndOthersTakeTheirOwn) {
    UIElement a, b, c;
    CanvasAnimatedModelTextureBinder& first = bindTexture(a);
    CanvasAnimatedModelTextureBinder& second = bindTexture(b);
    CanvasAnimatedModelTextureBinder& other = bindTexture(c, 1);
    for (UIElement* element : {&a, &b, &c})
        element->setProperty(BinderProperty::animatedModel, "Knight");
    EXPECT_EQ(first.modelRenderIndex(), second.modelRenderIndex());
    EXPECT_NE(other.modelRenderIndex(), first.modelRenderIndex());
    ASSERT_TRUE(runUntil([&] { return second.currentModel(); }));

    // The shared slot goes from two references to one, so its camera must stay on for the binder
    // that is still showing it.
    first.sceneObject().setActive(false);
    EXPECT_EQ(studio->renderProperty(second.modelRenderIndex()).refCount, 1);
    EXPECT_TRUE(studio->renderProperty(second.modelRenderIndex()).camera->sceneObject().activeSelf());
}

// This component takes its path from its own data instead of a bound property, and requests on
// enable. Its id here is Knight#2, so it doesn't share a slot with a binder on channel 0 or 1.
TEST_F(AnimatedModelBinderTest, AStaticTextureHoldsItsAuthoredModelWhileItIsEnabled) {
    auto& view =
        instantiate("{RawImage: {color: [0, 0, 1, 1]}, CanvasStaticAnimatedModelTexture: {modelPath: Knight}}");
    const auto& texture = *view.getComponent<CanvasStaticAnimatedModelTexture>();
    int index = -1;
    EXPECT_TRUE(studio->tryGetModelRenderingIndex("Knight#2", index));
    EXPECT_EQ(texture.modelRenderIndex(), index);
    ASSERT_TRUE(runUntil([&] { return studio->renderProperty(index).camera->sceneObject().activeSelf(); }));
    EXPECT_EQ(view.getComponent<Engine::RawImage>()->color(), (Engine::Color{0, 0, 1, 1}));

    view.setActive(false);
    EXPECT_EQ(texture.modelRenderIndex(), -1);
    EXPECT_EQ(studio->renderProperty(index).refCount, 0);
    view.setActive(true);
    EXPECT_EQ(texture.modelRenderIndex(), index) << "the released slot still had its model";
}

TEST_F(AnimatedModelBinderTest, ARefusedSlotShowsNothingAndTheSamePathRetries) {
    UIElement element;
    CanvasAnimatedModelTextureBinder& binder = bindTexture(element);
    studio->setAllowRender(false);
    element.setProperty(BinderProperty::animatedModel, "Knight");
    EXPECT_EQ(image(binder).texture(), nullptr);
    EXPECT_EQ(image(binder).color(), (Engine::Color{1, 0, 0, 1}));
    // The refused path must not be remembered. Writing a path the binder already has is ignored,
    // so keeping Knight would make the retry below look like a repeat and nothing would be
    // requested.
    EXPECT_EQ(binder.modelPath(), "");
    EXPECT_THAT(log.problems(), testing::ElementsAre(HasSubstr("Unable to set animated model: Knight")));
    log.clear();
    studio->setAllowRender(true);
    element.setProperty(BinderProperty::animatedModel, "Knight");
    EXPECT_TRUE(runUntil([&] { return binder.currentModel(); }));
}

TEST_F(AnimatedModelBinderTest, ANewPathDropsTheOldRequestAndItsActions) {
    UIElement element;
    CanvasAnimatedModelTextureBinder& binder = bindTexture(element);
    element.setProperty(BinderProperty::animatedModel, "Knight");
    // Written while Knight is still loading, so the trigger waits for a model. It belongs to that
    // request and has to be dropped with it, or Mage would cheer on arrival.
    element.setProperty(BinderProperty::animatorTrigger, "cheer");
    element.setProperty(BinderProperty::animatedModel, "Mage");
    ASSERT_TRUE(runUntil([&] { return binder.currentModel(); }));
    EXPECT_EQ(binder.currentModel()->sceneObject().name(), "Mage");
    EXPECT_FALSE(binder.currentModel()->animator()->isTriggerSet("cheer"));
    int index = -1;
    EXPECT_FALSE(studio->tryGetModelRenderingIndex("Knight#0", index)) << "the knight's slot was let go";
}

// Unlike the texture binders, this one puts the model itself into the view as a child. The trigger
// is held back until the model is there to receive it.
TEST_F(AnimatedModelBinderTest, ATriggerWrittenBeforeTheModelArrivesReachesItOnceItStandsInTheView) {
    UIElement element;
    auto& view = bind(element, "AnimatedModelBinder: {canSetTrigger: true}");
    const auto& binder = *view.getComponent<AnimatedModelBinder>();
    element.setProperty(BinderProperty::animatedModel, "Knight");
    element.setProperty(BinderProperty::animatorTrigger, "cheer");
    ASSERT_TRUE(runUntil([&] { return binder.currentModel(); }));
    // Taken before the clear, because currentModel is null straight after it while the model
    // itself lives on in its pool.
    AnimatedModelController& knight = *binder.currentModel();
    EXPECT_EQ(knight.sceneObject().parent(), &view);
    EXPECT_TRUE(knight.animator()->isTriggerSet("cheer"));

    element.setProperty(BinderProperty::clearAnimatedModel, true);
    EXPECT_EQ(binder.currentModel(), nullptr);
    runFrames(2);
    EXPECT_TRUE(knight.inPool()) << "back in its pool a frame later";
}

TEST_F(AnimatedModelTest, RandomBehaviourPlaysANumberedStateForEachLastingClip) {
    auto figure = std::make_shared<Engine::SkeletonData>("figure", ContentTools::parseYaml(figureSource, "figure"));
    auto& model = instantiate(R"({AnimatedModelController: {}, ModelAnimator: {}, SkeletonRenderer: {}})");
    model.getComponent<Engine::SkeletonRenderer>()->setSkeletonData(figure);
    ModelAnimator& animator = *model.getComponent<ModelAnimator>();
    auto controller = std::make_shared<AnimatorControllerAsset>();
    // Pick is the random state and its last field, Idle, is the prefix of the numbered states it
    // chooses from. State names and clip names are separate: Idle0 plays Attack and Idle3 plays
    // Idle.
    controller->states = {
        {"Pick", "Idle", true, "Idle"}, {"Idle0", "Attack"}, {"Idle1", "Hop"}, {"Idle2", "Wave"}, {"Idle3", "Idle"}};
    animator.setController(controller);
    std::set<std::string> seen;
    // With four equally likely states, the chance that 60 rounds miss one of them is about 4 *
    // 0.75^60, roughly one in eight million.
    for (int round = 0; round < 60; ++round) {
        animator.play("Pick");
        seen.insert(animator.state());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Idle0", "Idle1", "Idle2", "Idle3"}));

    // The states are replaced in the controller the animator already shares, so no second
    // setController is needed. Idle0 matches the prefix, but its clip isn't among the figure's
    // clips.
    controller->states = {{"Pick", "Idle", true, "Idle"}, {"Idle0", "Missing"}};
    animator.play("Pick");
    EXPECT_EQ(animator.state(), "Pick") << "none of its clips is in the figure, so nothing is picked";
}

TEST_F(AnimatedModelTest, AFittedFigureFillsItsBoxStandingOnTheModelsOrigin) {
    auto figure = std::make_shared<Engine::SkeletonData>("figure", ContentTools::parseYaml(figureSource, "figure"));
    // The view starts inactive so that the skeleton data is in place before activation lets the
    // fit measure it; the search has to include inactive objects for the same reason.
    auto& model = instantiate(
        R"({active: false, AnimatedModelFit: {size: [10, 10]}, children: {Figure: {SkeletonRenderer: {}}}})");
    model.getComponentInChildren<Engine::SkeletonRenderer>(Engine::Search::IncludeInactive)->setSkeletonData(figure);
    model.setActive(true);

    const Engine::Transform& placed = model.find("Figure")->transform();
    const Engine::Rect bounds = figure->bounds();
    // Dividing by artPixelsPerUnit gives the factor that applies to the skeleton's own bounds. The
    // larger side decides it: bounds of 40 by 20 would get 0.25 and fill the width of 10 but only
    // half the height.
    const float scale = placed.localScale().x / Engine::artPixelsPerUnit;
    EXPECT_FLOAT_EQ(std::max(bounds.width, bounds.height) * scale, 10);
    EXPECT_NEAR(placed.localPosition().y + bounds.y * scale, 0, 1e-4) << "its lowest point is on the origin";
    EXPECT_NEAR(placed.localPosition().x + bounds.center().x * scale, 0, 1e-4);
}

TEST_F(AnimatedModelTest, ARandomAnimationPlaysOnlyBetweenLoopsOfTheDefaultOne) {
    auto figure = std::make_shared<Engine::SkeletonData>("figure", ContentTools::parseYaml(figureSource, "figure"));
    // Equal limits make the random wait exactly 1 second, which lets the test place its checks in
    // time.
    auto& view = instantiate(R"({active: false, children: {Figure: {SkeletonGraphic: {}}},
        RandomPlaySkeletonGraphicAnimation: {minTimeRange: 1, maxTimeRange: 1, defaultAnimation: Idle,
                                             animationToPlay: [Attack]}})");
    auto& graphic = *view.getComponentInChildren<Engine::SkeletonGraphic>(Engine::Search::IncludeInactive);
    graphic.setSkeletonData(figure);
    view.setActive(true);
    const auto playing = [&] { return graphic.skeleton().current()->name(); };

    graphic.skeleton().setAnimation("Hop", true);
    // Runs past the first wait while Hop is playing; since Hop isn't the default animation, that
    // turn is passed over.
    runSeconds(1.1);
    EXPECT_EQ(playing(), "Hop") << "skipped while another animation plays";
    graphic.skeleton().setAnimation("Idle", true);
    runSeconds(1);
    EXPECT_EQ(playing(), "Attack");
    // Attack lasts 0.5 seconds, so 0.6 is enough for it to end, and too short for another full
    // wait to bring it back.
    runSeconds(0.6);
    EXPECT_EQ(playing(), "Idle") << "and back to the default";
}

TEST_F(AnimatedModelTest, AnIdleFigureLeavesTheGamesChancesAlone) {
    // Made ahead or shown longer, a figure's idle play must not change what the game's stream deals next.
    Random::instance().seed(7);
    // The first draw after seeding is the reference. Seeding again rewinds the stream, so even one
    // draw taken by the figure in between would make the last check see a later value.
    const std::uint64_t expected = Random::instance().nextBits();
    Random::instance().seed(7);
    auto& view = instantiate(R"({children: {Figure: {SkeletonGraphic: {}}},
        RandomPlaySkeletonGraphicAnimation: {minTimeRange: 0.1, maxTimeRange: 0.2, animationToPlay: [Attack]}})");
    // One second outlasts the longest wait of 0.2, and switching the view off and on covers the
    // restart as well.
    runSeconds(1);
    view.setActive(false);
    view.setActive(true);
    EXPECT_EQ(Random::instance().nextBits(), expected);
}

} // namespace
} // namespace ZuGameEngine
