#pragma once

#include "game/battle/effects/projectile.h"

// Components that fit a projectile's look and life to the record it was launched with.

namespace Engine {
class Animation;
}

namespace Kelvo::Marchfall::Dungeon {

/// Follows the duration of a warning on the ground. Any other record leaves it alone.
class PreviewStatsConsumer : public Engine::Component, public IStatsConsumer {
public:
    void setStats(const TargetingStatsPtr& targetingStats) final;
    void onDisabled() override { _cachedPreviewStats.reset(); }

protected:
    virtual void applyDuration(float duration) = 0;

    std::shared_ptr<const IPreviewTargetingStats> _cachedPreviewStats;
};

/// Makes a clip of `referenceDuration` seconds last as long as the warning.
class AnimationPreviewStatsConsumer final : public PreviewStatsConsumer {
private:
    void applyDuration(float duration) override;

    Engine::Handle<Engine::Animation> player; ///< By default its own object's.
    float referenceDuration = 1;

    ENGINE_FIELDS(Engine::Component, player, referenceDuration)
};

/// Makes a projectile live as long as the warning, also when that is cut short.
class LifeTimeStatConsumer final : public PreviewStatsConsumer {
public:
    void onFrame() override;

private:
    void applyDuration(float duration) override;

    Engine::Handle<Projectile> projectile; ///< By default its own object's.
    float _cachedDuration = 0;

    ENGINE_FIELDS(Engine::Component, projectile)
};

/// Stretches and moves its object from the way it was drawn, which is for an area of `referenceSize`.
class ReferenceScalar : public Engine::Component {
public:
    void applyScalar(Engine::Vec2 scalar);

protected:
    Engine::Vec2 referenceSize{1, 1};

private:
    struct Pose {
        Engine::Vec2 offset;
        Engine::Vec2 scale;
    };

    bool scaleSize = true;
    bool scaleOffset = true;
    std::optional<Pose> defaultPose;

    ENGINE_FIELDS(Engine::Component, referenceSize, scaleSize, scaleOffset)
};

/// Scales to the area of its record.
class ProjectileHitboxReferenceScalarConsumer final : public ReferenceScalar, public IStatsConsumer {
public:
    void setStats(const TargetingStatsPtr& targetingStats) override;
};

} // namespace Kelvo::Marchfall::Dungeon
