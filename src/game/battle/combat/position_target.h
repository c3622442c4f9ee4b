#pragma once

#include "game/battle/effects/requests.h"
#include "game/battle/effects/target.h"

namespace Kelvo::Marchfall::Dungeon {

/// A point of the world, for a skill that aims at a place. Make it with `std::make_shared`.
class PositionTarget : public ITarget {
public:
    /// A direction nudges the point, so that what is aimed at the caster's own feet still faces that way.
    PositionTarget(int targetId, Engine::Vec2 position, float targetingSize, Engine::Vec2 targetingDirection = {})
        : id(targetId), size(targetingSize), _position(position + targetingDirection * 0.01f) {}

    int targetId() const override { return id; }
    bool isValid() const override { return true; }
    Engine::Vec2 targetingPosition() const override { return _position; }
    float targetingSize() const override { return size; }
    float getTargetingSizeInDirection(Engine::Vec2 /*direction*/) const override { return size; }
    HorizontalFacingDirection currentHorizontalFacingDirection() const override {
        return HorizontalFacingDirection::Left;
    }
    void setPositionClamped(Engine::Vec2 position) override { _position = position; }
    Engine::Vec2 getRefPoint(const std::string& /*refPointName*/) const override { return _position; }

private:
    int id;
    float size;
    Engine::Vec2 _position;
};

/// A point with the attack that is aimed at it.
class CombatPositionTarget final : public PositionTarget {
public:
    CombatPositionTarget(int targetId, Engine::Vec2 position, float targetingSize, AttackRequest attackRequest)
        : CombatPositionTarget(targetId, position, targetingSize, {}, std::move(attackRequest)) {}
    CombatPositionTarget(int targetId, Engine::Vec2 position, float targetingSize, Engine::Vec2 targetingDirection,
                         AttackRequest attackRequest)
        : PositionTarget(targetId, position, targetingSize, targetingDirection),
          attackRequest(std::move(attackRequest)) {}

    AttackRequest attackRequest;
};

} // namespace Kelvo::Marchfall::Dungeon
