#pragma once

#include "core/events/event_slot.h"
#include "core/lifetime.h"
#include "core/numbers/big_int.h"
#include "game/battle/status/status_effect.h"
#include "game/stats/unit_class.h"

#include <array>
#include <memory>
#include <string>

namespace ZuEngine {
template <class K, class V>
class OrderedMap;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Dungeon {

class StatusEffectGroup;

/// A unit's statuses, in stacking groups by key, and the answer to every question that combat has about them.
///
/// A status may kill, reset or recycle its own unit, so the component may be cleared or even destroyed during any of
/// its calls. Destroying it undoes nothing: `clear` it first.
class UnitStatusComponent {
public:
    using Tag = StatusEffect::Tag;
    using Groups = OrderedMap<std::string, std::shared_ptr<StatusEffectGroup>>;

    explicit UnitStatusComponent(UnitController& targetUnit);
    UnitStatusComponent(const UnitStatusComponent&) = delete;
    ~UnitStatusComponent();

    /// Their order decides which shield absorbs first.
    const Groups& statusGroups() const;
    bool hasStatusGroups() const;
    /// With the group's key. `clear` fires neither.
    const Event<std::string>& onStatusGroupAdded() const;
    const Event<std::string>& onStatusGroupRemoved() const;

    /// Adds the record's status, whatever the immunities. A request that the tables do not cover is logged.
    void applyEffect(const TargetingStats& targetingStats);
    /// For a bonus that stacks with everything.
    void addGlobalStatus(StatusEffect::InstancePtr status);
    void clear();

    void onEffectsUpdate(float deltaTime);
    void onEffectsFixedUpdate(float fixedDeltaTime);
    /// Drops what has expired.
    void onEffectLateUpdate();

    void updateDamageRequestMultiplier(StatusEffect::Perspective perspective, RequestMultiplier& multipliers);
    void updateHealRequestMultiplier(StatusEffect::Perspective perspective, RequestMultiplier& multipliers);

    /// Each answers whether something stood in the damage's way.
    bool consumeBarrier(UnitClass senderClass, bool isCritical, BigInt& remaining);
    bool consumeBlockShield(const BigInt& value);
    bool consumeHealthShield(BigInt& remaining);

    /// Whether an immunity refuses the status.
    bool isStatusEffectShielded(StatusEffect::Type statusType, int level) const;
    /// Immunities nest: call these in pairs.
    void addEffectShield(Tag statusTag);
    void removeEffectShield(Tag statusTag);

    /// Expires the removable statuses that have the tag and none of `excludeTags`.
    void removeStatusByTag(Tag statusTag, std::span<const Tag> excludeTags = {});
    bool hasActiveTag(Tag tag) const;
    bool hasActiveTag(std::span<const Tag> tags) const;
    /// The active instances under the type's own key; empty if there are none.
    std::vector<StatusEffect::Instance*> tryGetActiveStatus(StatusEffect::Type type) const;
    bool hasActiveStatus(StatusEffect::Type type) const { return !tryGetActiveStatus(type).empty(); }

private:
    void updateRequestMultiplier(const StatusEffect::UpdateMultiplierRequest& request, RequestMultiplier& multipliers);
    /// Calls `add` with the key's group, which `create` makes if there is none yet.
    template <class Create, class Add>
    void addToGroup(const std::string& groupName, Create create, Add add);

    UnitController& targetUnit;
    std::unique_ptr<Groups> _statusGroups; // made with the first group, so that a unit without statuses has none
    std::array<int, static_cast<std::size_t>(Tag::Removable) + 1> _currentActiveEffectShield{};
    int effectShieldCount = 0;
    EventSlot<std::string> _onStatusGroupAdded;
    EventSlot<std::string> _onStatusGroupRemoved;
    Lifetime lifetime; // reset by `clear`
};

} // namespace Kelvo::Marchfall::Dungeon
