#pragma once

#include "game/battle/effects/projectile.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Dungeon {

/// What a status looks like on the unit that has it. It is removed when the battle stops.
class StatusVisual final : public SimpleRecyclable {
public:
    StatusVisual();
    ~StatusVisual() override;

    struct Param {
        Engine::Transform* attachPoint = nullptr;
        Engine::Vec2 localPosition{};
        ITarget* followTarget = nullptr;
    };

    void setParam(const Param& param);
    /// Mirrors the picture, which is drawn for a unit that faces left.
    void lookAtTarget();

    /// Leaves the object inactive until it is attached.
    void start() override {}
    void clear() override;
    void onCreated() override;
    void onFrame() override;

private:
    LookAtTargetOpt targetFlipFollowOption = LookAtTargetOpt::Disabled;
    float timeScale = 1; ///< The speed of its clips.
    TargetHandle followTarget;
    std::unique_ptr<Registration> stopWatch; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(SimpleRecyclable, targetFlipFollowOption, timeScale)
};

namespace StatusVisualManager {

/// The reference is empty without a target or a path, and becomes so when the visual is removed. Recycle it when the
/// status ends.
PooledRef<StatusVisual> attachVisualToPoint(ITarget* target, const std::string& templatePath,
                                            const std::string& refPoint);
void preloadAllVisual(PreloadList& futures);

} // namespace StatusVisualManager
} // namespace Kelvo::Marchfall::Dungeon
