/*
 * Plays one configured animation at a time, sped up if needed to fit the action time, and
 * schedules its particles and effects as delayed tasks. A play cancels the tasks of the one before
 * it, finds the clip, works out time scale and length, and hands these to the scheduling methods.
 * Tasks check their emitter or tester when they fire, since it may have gone by then. Creation
 * must come first: it finds the renderer, removes the unit's controller and sets up the tester's
 * own inert target.
 */
#include "devtools/test_scene/test_unit_animation.h"

#include "core/log.h"
#include "devtools/test_scene/test_unit_controls.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/skeleton_renderer.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/units/character_state.h"
#include "runtime/scheduler/schedulers.h"

namespace Kelvo::Marchfall::TestScene {

using namespace Dungeon;

// Clips are sped up but not slowed down: 2 s with an action time of 1 s gives 2, while 0.5 s gives
// 1 and ends early. An action time of zero or less also gives 1, which avoids a division by zero.
float TestUnitAnimation::playTimeScale(float duration, float actionTime) {
    return actionTime > duration || actionTime <= 0 ? 1.f : duration / actionTime;
}

void TestUnitAnimation::onCreated() {
    _skeletonAnimation =
        sceneObject().getComponentInChildren<Engine::SkeletonRenderer>(Engine::Search::IncludeInactive);
    PreloadList futures;
    for (const UnitAnimationSetting& setting : allAnimationSettings) {
        for (const ActionEventSetting& event : setting.actionEventSettings)
            ActionEventHandler::active().preload(event.holder, futures, 1);
    }
    // The unit's own logic must never run here.
    if (auto* unit = sceneObject().getComponentInChildren<CharacterController>(Engine::Search::IncludeInactive))
        unit->destroyComponent();
    dummy = &sceneObject().getOrAddComponent<TestDummyTarget>();
    updateCharacterState();
}

void TestUnitAnimation::onDestroyed() {
    clearTaskCancel();
}

void TestUnitAnimation::onFrame() {
    if (!isLoop || lastAction_.aniamtionName.empty())
        return;
    if (timer >= actionTime) {
        // playAnimation overwrites lastAction_, so it gets a copy rather than a reference to that
        // very member.
        const UnitAnimationSetting again = lastAction_;
        playAnimation(again);
        timer = 0;
    }
    timer += DungeonTime::deltaTime();
}

void TestUnitAnimation::playAnimation(const UnitAnimationSetting& setting) {
    // Tasks still waiting from the last play would otherwise fire in the middle of the new one.
    clearTaskCancel();
    // Stored before the checks below, so a play that finds no renderer or clip still becomes the
    // last action, while the last time scale and length keep their earlier values.
    lastAction_ = setting;
    if (!_skeletonAnimation)
        return;
    Engine::Skeleton& skeleton = _skeletonAnimation->skeleton();
    const Engine::SkeletonData* data = _skeletonAnimation->skeletonData().get();
    const Engine::SkeletonClip* clip = data ? data->findClip(setting.aniamtionName) : nullptr;
    if (!clip) {
        LogUtil::logWarning("The figure has no animation " + setting.aniamtionName);
        return;
    }
    const float duration = clip->duration;
    lastTimeScale_ = playTimeScale(duration, actionTime);
    skeleton.trackTimeScale = lastTimeScale_;
    skeleton.setAnimation(setting.aniamtionName, setting.isLoop);
    // A 3 s clip with an action time of 1.5 s runs at scale 2 and lasts 1.5 s. Emit times are
    // shares of this length, so 0.5 means 0.75 s in.
    lastPlayedLength_ = duration / lastTimeScale_;
    playParticle(setting, lastPlayedLength_);
    triggerActionEvent(setting, lastTimeScale_, lastPlayedLength_);
}

void TestUnitAnimation::playParticle(const UnitAnimationSetting& setting, float finalAnimationDuration) {
    for (const ParticleSetting& particle : setting.particleSettings) {
        if (!particle.particleSystem)
            continue;
        const Engine::Handle<Engine::ParticleEmitter> emitter = particle.particleSystem;
        taskCancelActions.push_back(
            FrameTimeScheduler::Shared().addTask(particle.emitTime * finalAnimationDuration, [emitter] {
                if (emitter)
                    emitter->emit(1);
            }));
    }
}

void TestUnitAnimation::triggerActionEvent(const UnitAnimationSetting& setting, float timeScale,
                                           float finalAnimationDuration) {
    const Engine::Handle<TestUnitAnimation> self = this;
    for (const ActionEventSetting& event : setting.actionEventSettings) {
        if (event.holder.eventType == ActionEventType::SpawnInstance && !event.holder.template_)
            continue;
        const bool onSelf = event.isCastOnSelf;
        // Copied because the task outlives this call, and the setting may be a local of onFrame
        // that is gone when the task runs.
        const ActionEventHolder holder = event.holder;
        taskCancelActions.push_back(FrameTimeScheduler::Shared().addTask(
            event.emitTime * finalAnimationDuration, [self, holder, onSelf, timeScale] {
                if (!self)
                    return;
                ITarget* target = onSelf && self->dummy ? self->dummy->sharedTarget() : self->getTarget();
                ActionContext context;
                context.ownerPos = self->transform().position();
                context.target = target;
                context.timeScale = timeScale;
                ActionEventHandler::active().doAction(holder, context);
            }));
    }
}

// The first inert target found in the scene, other than the tester's own, is kept and reused; the
// search runs again only while that handle is empty.
ITarget* TestUnitAnimation::getTarget() {
    if (!dummyTarget) {
        for (TestDummyTarget* candidate : Engine::Scene::instance().findComponents<TestDummyTarget>()) {
            if (candidate != dummy.get()) {
                dummyTarget = candidate;
                break;
            }
        }
    }
    if (dummyTarget)
        return dummyTarget->sharedTarget();
    return dummy ? dummy->sharedTarget() : nullptr;
}

// Entries of tasks that have already run stay in the list until here; clearing it afterwards keeps
// them from being dispatched twice.
void TestUnitAnimation::clearTaskCancel() {
    for (TaskCancelAction& task : taskCancelActions)
        task.dispatch();
    taskCancelActions.clear();
}

void TestUnitAnimation::updateCharacterState() {
    allCharacterState.clear();
    for (CharacterState* state : sceneObject().getComponentsInChildren<CharacterState>(Engine::Search::IncludeInactive))
        allCharacterState.emplace_back(state);
}

} // namespace Kelvo::Marchfall::TestScene
