#pragma once

#include "core/lifetime.h"
#include "game/battle/combat/hitbox.h"
#include "game/battle/effects/projectile.h"

// The projectiles that deliver a record without flying.

namespace Kelvo::Marchfall::Dungeon {

/// Gives the record to the target at once, and is gone.
class ProjectileImmediateDirectDamage final : public ProjectileImmediate {
public:
    void setParameters(const ActionEventParameters& parameters) override;

private:
    TargetingStatsMultiplier statMultiplier;

    ENGINE_FIELDS(Projectile, statMultiplier)
};

/// Gives the record to the target at once, and stays to be seen.
class ProjectileStaticDirectDamage final : public ProjectileStatic {
public:
    void setParameters(const ActionEventParameters& parameters) override;

private:
    TargetingStatsMultiplier statMultiplier;

    ENGINE_FIELDS(Projectile, statMultiplier)
};

/// Gives an area record to every matching unit in the hitbox on or below it, but not to the sender. Each unit has its
/// own roll for a critical hit. A delayed strike is lost if the projectile is gone before it.
class ProjectileStaticAreaDamage final : public ProjectileStatic {
public:
    void setParameters(const ActionEventParameters& parameters) override;
    void clear() override;
    void onCreated() override;
    void checkContent(Engine::ContentCheck& check) const override;

private:
    void takeAreaEffect(const CustomAreaTargetingStats& areaStat);

    TargetingStatsMultiplier statMultiplier;
    float takeEffectDelay = 0; ///< In seconds of battle time.

    Engine::Handle<Hitbox> hitbox;
    CombatUtil::ColliderList contacts; // kept for its memory
    Lifetime launch;

    ENGINE_FIELDS(Projectile, statMultiplier, takeEffectDelay)
};

/// Summons the enemy that its record names, where it lands.
class ProjectileSpawnBossEnemy final : public ProjectileImmediate {
public:
    void setParameters(const ActionEventParameters& parameters) override;
};

} // namespace Kelvo::Marchfall::Dungeon
