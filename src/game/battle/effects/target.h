#pragma once

#include "engine/math/vector.h"
#include "engine/scene/handle.h"
#include "game/battle/fwd.h"

#include <boost/describe/enum.hpp>
#include <string>

namespace Engine {
class Transform;
}

namespace Kelvo::Marchfall::Dungeon {

enum class HorizontalFacingDirection : std::uint8_t { Left, Right };
BOOST_DESCRIBE_ENUM(HorizontalFacingDirection, Left, Right)

/// Whatever can be aimed at and take an effect: a unit, or a point of the world. A target that is no unit must be
/// owned by a shared pointer.
class ITarget : public std::enable_shared_from_this<ITarget> {
public:
    virtual ~ITarget() = default;

    /// A unit gets a new id each time it leaves its pool.
    virtual int targetId() const = 0;
    /// Whether it can take effects now: for a unit, whether it is alive.
    virtual bool isValid() const = 0;
    virtual Engine::Vec2 targetingPosition() const = 0;
    virtual float targetingSize() const = 0;
    virtual HorizontalFacingDirection currentHorizontalFacingDirection() const = 0;
    virtual float getTargetingSizeInDirection(Engine::Vec2 direction) const = 0;

    /// Lets the target roll the hit ahead of the effect's arrival, and note the outcome in the record.
    virtual void predictEffect(TargetingStats& /*targetingStats*/, float /*multiplier*/) {}
    /// The caller keeps the record alive throughout.
    virtual void takeEffect(const TargetingStats& /*targetingStats*/) {}

    // Null for a point.
    virtual UnitController* asUnit() { return nullptr; }
    virtual UnitStatComponent* getStat() { return nullptr; }
    virtual UnitStatusComponent* getStatus() { return nullptr; }

    virtual void setPositionClamped(Engine::Vec2 position) = 0;
    virtual void moveTowardsTarget(const ITarget& /*target*/, float /*deltaTime*/) {}
    /// The named point of a unit's figure, or the unit's own transform when it has none. Null for a point.
    virtual Engine::Transform* getRefTransform(const std::string& /*refPointName*/) const { return nullptr; }
    virtual Engine::Vec2 getRefPoint(const std::string& refPointName) const = 0;
};

/// Keeps a target across frames. It is empty once the unit is destroyed or reissued by its pool, but not when it has
/// merely died. It keeps a target that is no unit alive.
class TargetHandle {
public:
    TargetHandle() = default;
    TargetHandle(ITarget* target);
    template <class T>
    TargetHandle(const std::shared_ptr<T>& point) : TargetHandle(static_cast<ITarget*>(point.get())) {}

    ITarget* get() const { return (unitLife || point) && target->targetId() == id ? target : nullptr; }
    /// Null also for a dead unit.
    ITarget* getValid() const { return get() && target->isValid() ? target : nullptr; }
    UnitController* unit() const { return get() ? target->asUnit() : nullptr; }
    /// The id it was made with; 0 if it never had a target.
    int targetId() const { return id; }

    explicit operator bool() const { return get() != nullptr; }
    /// Throws when empty.
    ITarget* operator->() const;
    ITarget& operator*() const { return *operator->(); }
    void reset() { *this = {}; }
    bool operator==(const TargetHandle& other) const { return target == other.target && id == other.id; }

private:
    ITarget* target = nullptr;
    int id = 0;
    Engine::HandleBase unitLife;
    std::shared_ptr<ITarget> point;
};

namespace TargetIdGenerator {
/// 1, 2, 3 and so on.
int getTargetId();
} // namespace TargetIdGenerator

namespace ITargetExtension {
void predictEffectIfValid(ITarget* target, TargetingStats& stats, float damageMultiplier);
} // namespace ITargetExtension

} // namespace Kelvo::Marchfall::Dungeon
