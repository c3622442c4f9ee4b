/*
 * Fits a projectile's animation, lifetime and size to the record it was launched with. setStats is
 * the way in: a preview record passes its duration on to applyDuration, an area record its scale
 * to applyScalar. LifeTimeStatConsumer also compares the duration again in each frame.
 */
#include "game/battle/combat/stats_consumers.h"

#include "core/numbers/math.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/animation.h"

namespace Kelvo::Marchfall::Dungeon {

void PreviewStatsConsumer::setStats(const TargetingStatsPtr& targetingStats) {
    _cachedPreviewStats = std::dynamic_pointer_cast<const IPreviewTargetingStats>(targetingStats);
    if (_cachedPreviewStats)
        applyDuration(_cachedPreviewStats->previewDuration());
}

void AnimationPreviewStatsConsumer::applyDuration(float duration) {
    constexpr float shortest = 0.001f;
    if (!player)
        player = getComponent<Engine::Animation>();
    // A 1-second clip under a 2-second warning plays at speed 0.5; a duration of 0 gives 1000
    // instead of a division by zero.
    player->speed = referenceDuration / std::max(duration, shortest);
}

void LifeTimeStatConsumer::onFrame() {
    if (_cachedPreviewStats && !approximately(_cachedPreviewStats->previewDuration(), _cachedDuration))
        applyDuration(_cachedPreviewStats->previewDuration());
}

void LifeTimeStatConsumer::applyDuration(float duration) {
    if (!projectile)
        projectile = getComponent<Projectile>();
    projectile->setTimeToLive(duration);
    _cachedDuration = duration;
}

void ReferenceScalar::applyScalar(Engine::Vec2 scalar) {
    // Taken once, before the first change, so that scales do not multiply: an offset of 2 becomes
    // 3 at 1.5, then 4 at 2, not 6.
    if (!defaultPose)
        defaultPose = Pose{transform().localPosition(), transform().localScale()};
    if (scaleSize)
        transform().setLocalScale(scalar * defaultPose->scale);
    if (scaleOffset)
        transform().setLocalPosition(scalar * defaultPose->offset);
}

void ProjectileHitboxReferenceScalarConsumer::setStats(const TargetingStatsPtr& targetingStats) {
    if (const auto* area = dynamic_cast<const CustomAreaTargetingStats*>(targetingStats.get()))
        applyScalar(area->getScalarFromReference(referenceSize));
}

} // namespace Kelvo::Marchfall::Dungeon
