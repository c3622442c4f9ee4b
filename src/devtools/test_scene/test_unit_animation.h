#pragma once

#include "core/scheduler.h"
#include "engine/scene/component.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/skeleton_renderer.h"
#include "game/battle/effects/action_event.h"

#include <boost/describe/class.hpp>

namespace Kelvo::Marchfall::TestScene {

class TestDummyTarget;

/// A particle emitter that shows one particle at a share of a play.
struct ParticleSetting {
    Engine::Handle<Engine::ParticleEmitter> particleSystem;
    float emitTime = 0; ///< of the played length
};
BOOST_DESCRIBE_STRUCT(ParticleSetting, (), (particleSystem, emitTime))

/// An effect that plays at a share of a play, on the tester itself or on the scene's inert target.
struct ActionEventSetting {
    Dungeon::ActionEventHolder holder;
    float emitTime = 0; ///< of the played length
    bool isCastOnSelf = false;
};
BOOST_DESCRIBE_STRUCT(ActionEventSetting, (), (holder, emitTime, isCastOnSelf))

/// One animation to try, with what goes with it.
struct UnitAnimationSetting {
    std::string aniamtionName;
    bool isLoop = false;
    std::vector<ParticleSetting> particleSettings;
    std::vector<ActionEventSetting> actionEventSettings;
};
BOOST_DESCRIBE_STRUCT(UnitAnimationSetting, (), (aniamtionName, isLoop, particleSettings, actionEventSettings))

/// Plays a unit's animations in the test scene, with no logic of the unit's own: each play lasts at most `actionTime`
/// seconds, its particles and effects coming at their shares of it, against an inert target. With `isLoop`, the last
/// play repeats every `actionTime` seconds of battle time.
class TestUnitAnimation final : public Engine::Component {
public:
    /// The time scale at which a clip of `duration` seconds lasts no longer than `actionTime`.
    static float playTimeScale(float duration, float actionTime);

    void playAnimation(const UnitAnimationSetting& setting);
    /// The scene's other inert target, or else the tester's own.
    Dungeon::ITarget* getTarget();
    void playParticle(const UnitAnimationSetting& setting, float finalAnimationDuration);
    void triggerActionEvent(const UnitAnimationSetting& setting, float timeScale, float finalAnimationDuration);
    void clearTaskCancel();
    void updateCharacterState();

    /// The time scale of the last play, and its length in seconds.
    float lastTimeScale() const { return lastTimeScale_; }
    float lastPlayedLength() const { return lastPlayedLength_; }
    const UnitAnimationSetting& lastAction() const { return lastAction_; }

    void onCreated() override;
    void onFrame() override;
    void onDestroyed() override;

    bool isLoop = false;
    float actionTime = 1;
    std::vector<UnitAnimationSetting> allAnimationSettings;

private:
    Engine::Handle<Engine::SkeletonRenderer> _skeletonAnimation;
    UnitAnimationSetting lastAction_;
    float timer = 0;
    float lastTimeScale_ = 1;
    float lastPlayedLength_ = 0;
    std::vector<Engine::Handle<Engine::Component>> allCharacterState;
    Engine::Handle<TestDummyTarget> dummy;
    Engine::Handle<TestDummyTarget> dummyTarget;
    std::vector<TaskCancelAction> taskCancelActions;

    ENGINE_FIELDS(Engine::Component, isLoop, actionTime, allAnimationSettings)
};

} // namespace Kelvo::Marchfall::TestScene
