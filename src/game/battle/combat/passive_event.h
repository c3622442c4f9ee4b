#pragma once

#include "game/battle/effects/target.h"

#include <functional>

namespace ZuEngine {
class BigInt;
}

namespace Kelvo::Marchfall::Dungeon {

namespace CombatEffectSystem {
class CombatResult;
}

/// A reaction that a unit holds and fires on one occasion. Passive skills, statuses and deploy bonuses make one, give
/// it to `UnitController::assignPassiveEvent`, and keep it if they want to end it.
///
///     unit.assignPassiveEvent(std::make_shared<AfterDealDamagePassiveEvent>(
///         UnitPassiveEvent::TriggerMode::Repeated, [](UnitController& owner, auto& param) { ... }));
class UnitPassiveEvent {
public:
    enum class Type : std::uint8_t {
        None,
        OnAssign,
        OnBeforeDie, ///< A hit is about to kill; the health has not changed yet.
        OnDead,      ///< The death animation is over.
        OnAfterDealDamage,
        OnAfterTakeEffect,
        OnBeforeTakeEffect,
        OnBeforeApplyEffect,
    };
    enum class TriggerMode { Repeated, Once };

    /// The circumstances of a firing. It lasts only as long as the firing does.
    struct Param {
        virtual ~Param() = default;
    };
    struct DealDamageParam;
    struct TakeEffectParam;
    struct BeforeApplyEffectParam;
    struct BeforeTakeEffectParam;

    UnitPassiveEvent(Type type, TriggerMode mode) : type(type), mode(mode) {}
    virtual ~UnitPassiveEvent() = default;

    /// Null once the unit has been reissued by its pool.
    UnitController* owner() const { return owner_.unit(); }
    void setOwner(UnitController* owner);
    bool isExpired() const { return expired; }
    void setExpired() { expired = true; }

    /// Acts, unless the owner is dead and this is no `OnDead`: then it expires. The caller keeps the event alive.
    virtual void trigger(Param* param = nullptr);

    const Type type;
    const TriggerMode mode;

private:
    virtual void doOwnerAction(UnitController& owner, Param* param) = 0;

    TargetHandle owner_;
    bool expired = false;
};

using UnitPassiveEventPtr = std::shared_ptr<UnitPassiveEvent>;

/// Follows damage, also a miss. The result holds only the damage's log so far.
struct AfterDamageParam : UnitPassiveEvent::Param {
    AfterDamageParam(const CombatEffectSystem::CombatResult& result, const BigInt& totalDamageDealt)
        : result(result), totalDamageDealt(totalDamageDealt) {}

    const CombatEffectSystem::CombatResult& result;
    const BigInt& totalDamageDealt;
};

/// Precedes an effect. The record is this delivery's own copy, so its multipliers may be changed freely.
struct BeforeEffectParam : UnitPassiveEvent::Param {
    BeforeEffectParam(TargetingStats& targetingStats, ITarget& target)
        : targetingStats(targetingStats), target(target) {}

    /// Cancels the whole effect.
    void setStatExpired() { isStatExpired = true; }

    TargetingStats& targetingStats;
    ITarget& target;
    bool isStatExpired = false;
};

struct UnitPassiveEvent::DealDamageParam final : AfterDamageParam {
    static constexpr Type occasion = Type::OnAfterDealDamage;
    using AfterDamageParam::AfterDamageParam;
};

struct UnitPassiveEvent::TakeEffectParam final : AfterDamageParam {
    static constexpr Type occasion = Type::OnAfterTakeEffect;
    using AfterDamageParam::AfterDamageParam;
};

struct UnitPassiveEvent::BeforeApplyEffectParam final : BeforeEffectParam {
    static constexpr Type occasion = Type::OnBeforeApplyEffect;
    using BeforeEffectParam::BeforeEffectParam;
};

struct UnitPassiveEvent::BeforeTakeEffectParam final : BeforeEffectParam {
    static constexpr Type occasion = Type::OnBeforeTakeEffect;
    using BeforeEffectParam::BeforeEffectParam;
};

/// A reaction that needs only its owner.
class UnitPassiveEventNoParam : public UnitPassiveEvent {
public:
    using Action = std::function<void(UnitController& owner)>;

    UnitPassiveEventNoParam(Type type, TriggerMode mode, Action action)
        : UnitPassiveEvent(type, mode), doActionOnOwner(std::move(action)) {}

private:
    void doOwnerAction(UnitController& owner, Param* param) override;

    Action doActionOnOwner;
};

/// A reaction to the occasion that comes with a `TParam`.
template <class TParam>
class UnitPassiveEventWith final : public UnitPassiveEvent {
public:
    using Action = std::function<void(UnitController& owner, TParam& param)>;

    UnitPassiveEventWith(TriggerMode mode, Action action)
        : UnitPassiveEvent(TParam::occasion, mode), doActionOnOwner(std::move(action)) {}

private:
    void doOwnerAction(UnitController& owner, Param* param) override {
        if (auto* typed = dynamic_cast<TParam*>(param))
            doActionOnOwner(owner, *typed);
    }

    Action doActionOnOwner;
};

using AfterDealDamagePassiveEvent = UnitPassiveEventWith<UnitPassiveEvent::DealDamageParam>;
using AfterTakeEffectPassiveEvent = UnitPassiveEventWith<UnitPassiveEvent::TakeEffectParam>;
using BeforeApplyEffectPassiveEvent = UnitPassiveEventWith<UnitPassiveEvent::BeforeApplyEffectParam>;
using BeforeTakeEffectPassiveEvent = UnitPassiveEventWith<UnitPassiveEvent::BeforeTakeEffectParam>;

} // namespace Kelvo::Marchfall::Dungeon
