#pragma once

#include "engine/scene/component.h"
#include "game/battle/combat/combat_util.h"

namespace Kelvo::Marchfall::Dungeon {

class CustomAreaTargetingStats;

/// The shape by which an area projectile finds those it covers. The record gives its size and its layers.
class Hitbox : public Engine::Component {
public:
    /// Refills `contacts`. A record of another shape is logged, and touches nobody.
    virtual void getContactsInArea(const CustomAreaTargetingStats& areaStats,
                                   CombatUtil::ColliderList& contacts) const = 0;
};

/// Stays upright, however its object is turned.
class BoxHitbox final : public Hitbox {
public:
    void getContactsInArea(const CustomAreaTargetingStats& areaStats,
                           CombatUtil::ColliderList& contacts) const override;
};

class CircleHitbox : public Hitbox {
public:
    void getContactsInArea(const CustomAreaTargetingStats& areaStats,
                           CombatUtil::ColliderList& contacts) const override;
};

/// The part of a circle around its object's x axis.
class SectorHitbox final : public CircleHitbox {
public:
    void getContactsInArea(const CustomAreaTargetingStats& areaStats,
                           CombatUtil::ColliderList& contacts) const override;

private:
    float forwardAngle = 90; ///< The whole opening, in degrees. The record's does not count.

    ENGINE_FIELDS(Engine::Component, forwardAngle)
};

} // namespace Kelvo::Marchfall::Dungeon
