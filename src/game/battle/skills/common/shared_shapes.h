#pragma once

#include "game/battle/effects/dungeon_scheduler.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/skills/skill_state.h"

// Shapes that an ability and a critical attack have in common. Each is built over the hit-callback state of its kind,
// which decides which hits are dropped; the classes that content names stand on these under names of their own.

namespace Kelvo::Marchfall::Dungeon::Skill {

/// A blow whose hit carries a status of `statusType` from the caster; by default to the unit hit.
template <class HitBase>
class SingleAttackStatusShape : public HitBase {
protected:
    using HitBase::HitBase;

    bool givesStatus() const override { return true; }
    void readNumbers() override { onHitStatus = this->readStatus(this->constants.statusType); }
    TargetingStatsPtr createTargetingStats() override { return this->singleAttack(); }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override {
        return this->statusFromCaster(onHitStatus);
    }

    StatusEffect::Request onHitStatus;
};

/// A full circle of "radius" whose every hit carries a status of `statusType` from the caster; by default to the unit
/// hit.
template <class HitBase>
class CircleAttackStatusShape : public HitBase {
protected:
    using HitBase::HitBase;

    bool givesStatus() const override { return true; }
    void readNumbers() override {
        this->readRadius();
        onHitStatus = this->readStatus(this->constants.statusType);
    }
    TargetingStatsPtr createTargetingStats() override { return this->sectorAttack(360); }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override {
        return this->statusFromCaster(onHitStatus);
    }

    StatusEffect::Request onHitStatus;
};

/// A circle, or a sector when it reads "forwardAngle", that puts a status on every unit it hits.
template <class HitBase>
class CircleAttackTargetNerfShape : public HitBase {
protected:
    using HitBase::HitBase;

    bool givesStatus() const override { return true; }
    void readNumbers() override {
        this->readSector();
        nerf = this->readStatus(this->constants.statusType);
    }
    TargetingStatsPtr createTargetingStats() override { return this->sectorAttack(this->forwardAngle); }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return this->statusFromCaster(nerf); }

    StatusEffect::Request nerf;
};

/// A circle of "radius", and nothing more.
template <class HitBase>
class CircleAttackOnlyShape : public HitBase {
protected:
    using HitBase::HitBase;

    void readNumbers() override { this->readRadius(); }
    TargetingStatsPtr createTargetingStats() override { return this->sectorAttack(360, false); }
};

/// A blow that does more by "conditionalFinalDamageMultiplier", with the bonus laid on by `addBonus`.
template <class HitBase>
class AdditiveDamageShape : public HitBase {
protected:
    using HitBase::HitBase;

    virtual void addBonus(TargetingStats& stats) const = 0;

    void readNumbers() override {
        bonus = SkillStatInfoExtension::ensureGetFloat(this->extraData(), "conditionalFinalDamageMultiplier", 0);
    }
    TargetingStatsPtr createTargetingStats() override {
        TargetingStatsPtr stats = this->singleAttack(false);
        addBonus(*stats);
        return stats;
    }

    float bonus = 0;
};

/// The bonus counts against units of `targetClass`.
template <class HitBase>
class TargetClassAdditiveDamageShape : public AdditiveDamageShape<HitBase> {
protected:
    using AdditiveDamageShape<HitBase>::AdditiveDamageShape;

    void addBonus(TargetingStats& stats) const override {
        stats.attackRequest->multipliers.addTargetClassAdditive(this->constants.targetClass, this->bonus);
    }
};

/// The bonus counts against units that carry a status of `bonusTag`; with no tag there is none.
template <class HitBase>
class TargetStatusAdditiveDamageShape : public AdditiveDamageShape<HitBase> {
protected:
    using AdditiveDamageShape<HitBase>::AdditiveDamageShape;

    void addBonus(TargetingStats& stats) const override {
        if (this->constants.bonusTag)
            stats.attackRequest->multipliers.addTargetStatusAdditive(*this->constants.bonusTag, this->bonus);
    }
};

/// For trials: a blow whose on-hit actions strike the attack's target again with the same record, each at its delay.
template <class HitBase>
class DummyShape : public HitBase {
protected:
    using HitBase::HitBase;

    TargetingStatsPtr createTargetingStats() override { return this->singleAttack(); }
    void _onHit(const HitResponse&) override {
        for (const ActionEventHolderDelayed& action : this->onHitActionEvents) {
            DungeonTime::dungeonScheduler().addTask(
                action.delay,
                this->template guarded<DummyShape>([&action, stats = this->targetingStats](DummyShape& state) {
                    state.doActionOnAttackTarget(action, stats);
                }));
        }
    }
};

} // namespace Kelvo::Marchfall::Dungeon::Skill
