/*
 * Gives the battle its world, camera and formation through static functions, which find the
 * scene's manager by a single shared handle. `onCreated` registers the manager and sets up the
 * context, the clock and the formation, all of which `createWorld` relies on. Each stage then
 * replaces the world and the camera with pooled ones, while the formation stays. The handles do
 * not own these objects: they are given back by `recycle`, and the handle is reset afterwards.
 */
#include "game/battle/world/dungeon_manager.h"

#include "core/events/smart_event.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "game/audio/audio_controller.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/animation_player.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/feature_links.h"
#include "game/battle/world/stage_preloader.h"
#include "game/battle/world/world_instance.h"
#include "game/features/stages/stage_util.h"
#include "game/info/stage_info.h"
#include "runtime/pooling/template_pool.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

struct SceneManager : Singleton<SceneManager> {
    Engine::Handle<DungeonManager> manager;
};

/// For units that fight outside a battle scene.
struct OpenFieldContext : Singleton<OpenFieldContext> {
    BattleContext context = BattleContext::ofGame();
};

} // namespace

DungeonManager::DungeonManager() : preloader(std::make_unique<StagePreloader>()) {}

DungeonManager::~DungeonManager() = default;

DungeonManager* DungeonManager::instance() {
    // Asks `hasInstance` first, so that a mere query does not create the singleton.
    return SceneManager::hasInstance() ? SceneManager::instance().manager.get() : nullptr;
}

DungeonManager& DungeonManager::ensureInstance() {
    if (!instance())
        throwError<InvalidOperationException>("The battle scene is not loaded");
    return *instance();
}

WorldInstance* DungeonManager::getWorld() {
    const DungeonManager* manager = instance();
    return manager ? manager->currentWorld.get() : nullptr;
}

DungeonCamera* DungeonManager::getCamera() {
    const DungeonManager* manager = instance();
    return manager ? manager->camera.get() : nullptr;
}

// Throws in two cases: without a battle scene, and in a scene whose manager has not been given a
// formation yet.
UnitFormationController& DungeonManager::getFormation() {
    DungeonManager& manager = ensureInstance();
    if (!manager.unitFormation_)
        throwError<InvalidOperationException>("The battle scene has no formation");
    return *manager.unitFormation_;
}

std::vector<CharacterController*> DungeonManager::getFormationCharacters() {
    std::vector<CharacterController*> characters;
    for (const UnitGroupPtr& group : getFormation().unitGroups()) {
        // A group's place in the formation may be empty.
        if (group)
            characters.insert(characters.end(), group->begin(), group->end());
    }
    return characters;
}

int DungeonManager::currentUnitLimit() {
    return instance() ? instance()->preloader->unitLimit() : 0;
}

const BattleContext& DungeonManager::context() {
    const DungeonManager* manager = instance();
    // A manager has no context of its own before `onCreated` or `setContext`; until then the open
    // field's serves here too.
    return manager && manager->context_ ? *manager->context_ : OpenFieldContext::instance().context;
}

void DungeonManager::setOpenFieldContext(const BattleContext& context) {
    OpenFieldContext::instance().context = context;
    if (!instance())
        DungeonTime::setClock(context.clock());
}

void DungeonManager::setContext(const BattleContext& context) {
    context_ = context;
    DungeonTime::setClock(context.clock());
}

void DungeonManager::becomeInstance() {
    SceneManager::instance().manager = this;
}

void DungeonManager::lendWorld(WorldInstance* world) {
    currentWorld = world;
}

void DungeonManager::lendCamera(DungeonCamera* value) {
    camera = value;
    _onCameraChangeEvent.fire(value);
}

// Registers the manager before anything else, so that code called from here already finds it
// through `instance`.
void DungeonManager::onCreated() {
    becomeInstance();
    // A context given before the scene's start is kept.
    if (!context_)
        context_ = BattleContext::ofGame();
    DungeonTime::setClock(context_->clock());
    ownFormation = std::make_unique<UnitFormationController>(unitFormationSettings ? *unitFormationSettings
                                                                                   : UnitFormationSettings());
    unitFormation_ = ownFormation.get();
    linkBattleToFeatures();
    // Asks for the world anew on each call, because it changes with every stage. The answer is
    // null between stages, and for a world that has not received its stage yet.
    StageUtil::setCurrentStageSource([] {
        const WorldInstance* world = getWorld();
        return world && world->hasStage() ? &world->currentStage().stageInfo() : nullptr;
    });
}

// The order matters. The old world goes back to its pool before the new one is taken, and the
// camera is in place before the world is initialized. The world becomes active only once it is set
// up, and its state machine starts last.
void DungeonManager::createWorld(const StageParam& param) {
    const WorldInfo& worldInfo = param.worldInfo();
    DungeonTime::enable();
    clearWorld();
    setCamera(worldInfo.cameraTemplatePath);

    auto& world = TemplatePoolManager::instance().getTemplateInstance<WorldInstance>(worldInfo.templatePath);
    // Set before `initialize`, so that code running during the initialization finds this world
    // through `getWorld`.
    currentWorld = &world;
    world.initialize(param, getFormation(), context());
    // A pooled world may still stand where its last use left it.
    world.transform().setPosition({});
    world.transform().setRotation(0);
    world.sceneObject().setActive(true);
    world.startStateMachine();

    // A world without music of its own starts none, and what is playing is left alone.
    if (!isBlank(worldInfo.bgmEvent))
        AudioController::instance().play(AudioChannels::BGM, worldInfo.bgmEvent);
}

const Event<DungeonCamera*>& DungeonManager::onCameraChangeEvent() const {
    return _onCameraChangeEvent.event();
}

// The clock stops first, so that battle time stands still while the rest is taken apart. The
// formation and the animation players are checked because this may run before either exists.
void DungeonManager::clear() {
    DungeonTime::disable();
    clearWorld();
    if (unitFormation_)
        unitFormation_->clear();
    clearCamera();
    if (auto* animationPlayers = SkeletonAnimationPlayerManager::instance())
        animationPlayers->clear();
}

void DungeonManager::clearWorld() {
    if (currentWorld)
        currentWorld->recycle();
    // A recycled world lives on in its pool, so the handle must be emptied for `getWorld` to
    // answer null between stages.
    currentWorld.reset();
}

// Fires no event: listeners hear of a change only when a new camera is set or lent.
void DungeonManager::clearCamera() {
    if (camera)
        camera->recycle();
    camera.reset();
}

void DungeonManager::setCamera(const std::string& path) {
    clearCamera();
    camera = &TemplatePoolManager::instance().getTemplateInstance<DungeonCamera>(path);
    // Applied before the event, so that listeners receive a camera that already follows the
    // player's options.
    camera->followChoices(context().options());
    _onCameraChangeEvent.fire(camera.get());
}

} // namespace Kelvo::Marchfall::Dungeon
