#pragma once

#include "game/battle/status/stat_statuses.h"

// Statuses that keep their unit alive, or free of other statuses.

namespace Kelvo::Marchfall::Dungeon::StatusEffect {

/// Softens every hit and swallows every critical one. Only hits from `filterClass` use up its charges.
class Barrier final : public Instance {
public:
    Barrier(const Setup& setup, UnitClass filterClass, float damageReduction, float barrierCount);

    void consumeBarrier(UnitClass senderClass, bool isCritical, BigInt& remaining);

    void onActiveInGroup() override;
    void onInactiveInGroup() override;
    float strength() const override { return _barrierCount; }

private:
    UnitClass _filterClass;
    float _barrierCount;
    UnitStatModifierPtr modifier;
};

/// Absorbs damage up to a share of the unit's maximum health.
class HealthShield final : public Instance {
public:
    HealthShield(const Setup& setup, float healthPercent) : Instance(setup), healthPercent(healthPercent) {}

    const BigInt& shieldValue() const { return shieldValue_; }
    /// Takes what it can off `damage`, and answers whether that was anything.
    bool consumeShield(BigInt& damage);

    void onAdd(UnitController& unit, int senderId) override;

private:
    float healthPercent;
    BigInt shieldValue_;
};

/// Stops a number of hits outright.
class BlockShield final : public Instance {
public:
    BlockShield(const Setup& setup, int blockCount) : Instance(setup), remainBlockCount(blockCount) {}

    void consumeShield();

private:
    int remainBlockCount;
};

/// An immunity: it removes the statuses with these tags and refuses new ones, whether or not it is the active one.
class StatusEffectGroupShield : public Instance {
public:
    StatusEffectGroupShield(const Setup& setup, std::vector<Tag> statusTags)
        : Instance(setup), statusTags(std::move(statusTags)) {}

    void onAdd(UnitController& unit, int senderId) override;
    void onRemove() override;

private:
    std::vector<Tag> statusTags;
};

/// An immunity whose bearer takes more damage while it burns.
class RuinsProtection final : public StatusEffectGroupShield {
public:
    RuinsProtection(const Setup& setup, std::vector<Tag> statusTags, float additionalDamage)
        : StatusEffectGroupShield(setup, std::move(statusTags)), _additionalDamage(additionalDamage) {}

    void updateMultiplier(const UpdateMultiplierRequest& request, RequestMultiplier& multipliers) override;

private:
    float _additionalDamage;
};

/// The unit can neither die nor be healed while it lasts, and dies when it ends, whatever its health.
class Unbreakable final : public Curse {
public:
    using Curse::Curse;
    void onActiveInGroup() override;
    void onInactiveInGroup() override;
};

/// Brings a hero or a boss back with a share of its maximum health.
class Revive final : public Instance {
public:
    Revive(int statusId, float healHpPercent)
        : Instance({Behaviour::Default, 0, statusId}), healHpPercent(healHpPercent) {}
    void onAdd(UnitController& unit, int senderId) override;

private:
    float healHpPercent;
};

/// Removes the statuses with a tag, once.
class RemoveStatus final : public Instance {
public:
    RemoveStatus(int statusId, Tag tag) : Instance({Behaviour::Default, 0, statusId}), _removeTag(tag) {}
    void onAdd(UnitController& unit, int senderId) override;

private:
    Tag _removeTag;
};

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
