/*
 * Keeps a unit's statuses in groups under string keys and answers combat's questions by walking
 * those groups. Additions go through `addToGroup`, which makes the map and the group on demand;
 * the update calls then drive the groups, and the late update drops those with nothing active
 * left. A status can clear or destroy the component from inside such a call, so the update walks
 * run over a snapshot, and code that needs members afterwards asks a lifetime token first.
 * Immunities are counted per tag beside the map, and `clear` resets both.
 */
#include "game/battle/status/unit_status_component.h"

#include "core/containers/ordered_map.h"
#include "core/enum_names.h"
#include "core/events/smart_event.h"
#include "core/throw_error.h"
#include "game/battle/effects/targeting_stats.h"
#include "game/battle/status/protection_statuses.h"
#include "game/battle/status/status_factory.h"
#include "game/battle/status/status_group.h"
#include "game/battle/units/unit_controller.h"
#include "game/info/status_effect_info.h"

#include <algorithm>
#include <boost/container/small_vector.hpp>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using StatusEffect::Instance;
using GroupPtr = std::shared_ptr<StatusEffectGroup>;

constexpr const char* globalGroupName = "GLOBAL";

/// The groups as they are now, kept alive for calls that may clear them.
auto snapshotOf(const UnitStatusComponent::Groups& groups) {
    boost::container::small_vector<GroupPtr, 8> snapshot;
    for (const auto& [key, group] : groups)
        snapshot.push_back(group);
    return snapshot;
}

/// Whether `test` holds for an active status. It is passed by reference, so that nothing is allocated.
template <class Test>
bool anyActive(const UnitStatusComponent::Groups& groups, const Test& test) {
    return std::ranges::any_of(groups, [&](const auto& entry) { return entry.second->visitActive(std::cref(test)); });
}

} // namespace

UnitStatusComponent::UnitStatusComponent(UnitController& targetUnit) : targetUnit(targetUnit) {}

// Defined here because destroying `_statusGroups` needs the complete `OrderedMap`, which the
// header only declares.
UnitStatusComponent::~UnitStatusComponent() = default;

const Event<std::string>& UnitStatusComponent::onStatusGroupAdded() const {
    return _onStatusGroupAdded.event();
}

const Event<std::string>& UnitStatusComponent::onStatusGroupRemoved() const {
    return _onStatusGroupRemoved.event();
}

const UnitStatusComponent::Groups& UnitStatusComponent::statusGroups() const {
    static const Groups none;
    return _statusGroups ? *_statusGroups : none;
}

bool UnitStatusComponent::hasStatusGroups() const {
    return _statusGroups && !_statusGroups->empty();
}

template <class Create, class Add>
void UnitStatusComponent::addToGroup(const std::string& groupName, Create create, Add add) {
    if (!_statusGroups)
        _statusGroups = std::make_unique<Groups>();
    // The copied pointer keeps the group alive if `add` makes the unit clear itself. For a known
    // key `create` is not called and no event fires.
    if (const GroupPtr existing = _statusGroups->getOrElse(groupName))
        return add(*existing);
    const GroupPtr group = _statusGroups->add(groupName, create());
    if (_statusGroups->size() == 1)
        targetUnit.followStatusGroups();
    // The flags follow from the key's type, not from what is added later, and let the shield
    // methods skip whole groups without visiting their statuses.
    const StatusEffect::Type keyType = StatusEffectUtil::getStatusType(groupName);
    group->holdsBlockShields = StatusEffectUtil::hasTag(keyType, 1, Tag::BlockShield);
    group->holdsHealthShields = StatusEffectUtil::hasTag(keyType, 1, Tag::HealthShield);

    // Taken before `add`, which may clear or destroy this component. Firing afterwards would then
    // announce a group that is gone, or touch a dead member.
    const LifetimeToken life = lifetime.token();
    add(*group);
    if (life.isAlive())
        _onStatusGroupAdded.fire(groupName);
}

void UnitStatusComponent::applyEffect(const TargetingStats& targetingStats) {
    const StatusEffect::Request& request = targetingStats.statusRequest;
    if (!StatusEffect::Factory::hasGroup(request.type)) {
        return logNewError<ArgumentException>(
            fmt::format("UnitStatusComponent.tryAddStatus: group is null. groupName={}, statusRequest={}",
                        request.group, enumToString(request.type)));
    }
    // Looked up before `addToGroup`, so that a request without a row leaves no empty group behind.
    const StatusEffectInfo* row = StatusEffect::Factory::tryGetRowFor(request);
    if (!row)
        return;
    addToGroup(
        request.group, [&] { return StatusEffect::Factory::createGroup(request.type, targetUnit); },
        [&](StatusEffectGroup& group) {
            StatusEffect::Factory::addGroupStatus(group, targetingStats.info.senderId, request, *row);
        });
}

void UnitStatusComponent::addGlobalStatus(StatusEffect::InstancePtr status) {
    addToGroup(
        globalGroupName,
        [&] {
            return StatusEffectGroup::create(Stacking::AllActive, targetUnit, StatusEffect::MultiplierType::Damage);
        },
        [&](StatusEffectGroup& group) { group.add({}, std::move(status)); });
}

void UnitStatusComponent::clear() {
    // Ends the tokens that an `addToGroup` or `onEffectLateUpdate` further up the stack may hold,
    // so that they stop instead of going on with a changed map.
    lifetime.reset();
    _currentActiveEffectShield = {};
    effectShieldCount = 0;
    if (!_statusGroups)
        return;
    // Emptied in place, not dropped: a status may clear its unit while a walk or an addition holds the map.
    Groups groups = std::exchange(*_statusGroups, {});
    // The old groups now belong to the local map. A status added while they are being cleared goes
    // into the member map and stays, and the loop needs nothing more of this object.
    targetUnit.followStatusGroups();
    for (const auto& [key, group] : groups)
        group->clear();
}

void UnitStatusComponent::onEffectsUpdate(float deltaTime) {
    // Only the snapshot is read from here on, so no token is needed. A group made during the walk
    // waits for the next call.
    for (const GroupPtr& group : snapshotOf(statusGroups()))
        group->update(deltaTime);
}

void UnitStatusComponent::onEffectsFixedUpdate(float fixedDeltaTime) {
    for (const GroupPtr& group : snapshotOf(statusGroups()))
        group->fixedUpdate(fixedDeltaTime);
}

void UnitStatusComponent::onEffectLateUpdate() {
    if (statusGroups().empty())
        return;
    const LifetimeToken life = lifetime.token();
    for (const GroupPtr& group : snapshotOf(statusGroups())) {
        group->lateUpdate();
        // After a clear the map no longer has this group, and the search below would end on no
        // entry at all.
        if (!life.isAlive())
            return;
        if (group->hasActive())
            continue;
        const auto entry = std::ranges::find(*_statusGroups, group, &Groups::value_type::second);
        const std::string key = entry->first;
        _statusGroups->erase(key);
        if (_statusGroups->empty())
            targetUnit.followStatusGroups();
        _onStatusGroupRemoved.fire(key);
    }
}

void UnitStatusComponent::updateDamageRequestMultiplier(StatusEffect::Perspective perspective,
                                                        RequestMultiplier& multipliers) {
    updateRequestMultiplier({StatusEffect::MultiplierType::Damage, perspective}, multipliers);
}

void UnitStatusComponent::updateHealRequestMultiplier(StatusEffect::Perspective perspective,
                                                      RequestMultiplier& multipliers) {
    updateRequestMultiplier({StatusEffect::MultiplierType::Heal, perspective}, multipliers);
}

void UnitStatusComponent::updateRequestMultiplier(const StatusEffect::UpdateMultiplierRequest& request,
                                                  RequestMultiplier& multipliers) {
    for (const auto& [key, group] : statusGroups())
        group->updateRequestMultiplier(request, multipliers);
}

bool UnitStatusComponent::consumeBarrier(UnitClass senderClass, bool isCritical, BigInt& remaining) {
    if (remaining.sign() <= 0)
        return false;
    bool metBarrier = false;
    anyActive(statusGroups(), [&](Instance& status) {
        if (auto* barrier = status.hasTag(Tag::Barrier) ? dynamic_cast<StatusEffect::Barrier*>(&status) : nullptr) {
            barrier->consumeBarrier(senderClass, isCritical, remaining);
            metBarrier = true;
        }
        // Does not stop the walk, so later barriers are consulted too, even once `remaining` is
        // used up.
        return false;
    });
    return metBarrier;
}

bool UnitStatusComponent::consumeBlockShield(const BigInt& value) {
    const auto block = [](Instance& status) {
        auto* shield = dynamic_cast<StatusEffect::BlockShield*>(&status);
        if (shield)
            shield->consumeShield();
        return shield != nullptr;
    };
    // Only the sign of the value counts: a hit of 1 and one of 500 cost the same. The first group
    // that blocks ends the search, so shields in later groups are kept.
    return value.sign() > 0 && std::ranges::any_of(statusGroups(), [&](const auto& entry) {
               return entry.second->holdsBlockShields && entry.second->visitActive(block);
           });
}

bool UnitStatusComponent::consumeHealthShield(BigInt& remaining) {
    bool absorbed = false;
    const auto absorb = [&](Instance& status) {
        if (auto* shield = dynamic_cast<StatusEffect::HealthShield*>(&status))
            absorbed |= shield->consumeShield(remaining);
        return remaining.sign() <= 0;
    };
    for (const auto& [key, group] : statusGroups()) {
        // Tested again for each group: if the first shields take 60 of 100, the next group faces
        // 40, and once nothing remains the later ones are left untouched.
        if (group->holdsHealthShields && remaining.sign() > 0)
            group->visitActive(absorb);
    }
    return absorbed;
}

bool UnitStatusComponent::isStatusEffectShielded(StatusEffect::Type statusType, int level) const {
    if (effectShieldCount == 0)
        return false;
    const StatusEffectInfo* row = StatusEffectInfo::manager().tryGetValue({statusType, level});
    // A status without a row counts as shielded while any immunity is in force; with none, the
    // count above has already answered false.
    return !row || std::ranges::any_of(row->tags, [this](Tag tag) {
        const auto index = static_cast<std::size_t>(tag);
        return index < _currentActiveEffectShield.size() && _currentActiveEffectShield[index] > 0;
    });
}

void UnitStatusComponent::addEffectShield(Tag statusTag) {
    // `at` throws before either counter changes, so `effectShieldCount` stays the sum of the
    // array. Two additions and one removal leave 1, and the tag still shields.
    ++_currentActiveEffectShield.at(static_cast<std::size_t>(statusTag));
    ++effectShieldCount;
}

void UnitStatusComponent::removeEffectShield(Tag statusTag) {
    // A removal that arrives after `clear` has zeroed the counts changes nothing, so neither goes
    // negative.
    if (int& count = _currentActiveEffectShield.at(static_cast<std::size_t>(statusTag)); count > 0) {
        --count;
        --effectShieldCount;
    }
}

// Statuses are only expired here and no group is erased; `onEffectLateUpdate` drops a group once
// nothing in it is active.
void UnitStatusComponent::removeStatusByTag(Tag statusTag, std::span<const Tag> excludeTags) {
    const StatusEffectGroup::Visitor remove = [&](Instance& status) {
        if (!status.isExpired() && status.behaviour.has(StatusEffect::Behaviour::ExpireOnRemoveTag) &&
            status.hasTag(Tag::Removable) && status.hasTag(statusTag) &&
            !StatusEffectUtil::hasTag(status.tags(), excludeTags))
            status.expire();
        return false;
    };
    for (const auto& [key, group] : statusGroups())
        group->visitHeld(remove);
}

bool UnitStatusComponent::hasActiveTag(Tag tag) const {
    return hasActiveTag(std::span(&tag, 1));
}

bool UnitStatusComponent::hasActiveTag(std::span<const Tag> tags) const {
    return anyActive(statusGroups(), [&](Instance& status) { return StatusEffectUtil::hasTag(status.tags(), tags); });
}

std::vector<Instance*> UnitStatusComponent::tryGetActiveStatus(StatusEffect::Type type) const {
    // Looks under the type's own key only, so a status filed under another `request.group` is not
    // found. The pointers own nothing: do not keep them past a call that may clear the unit.
    const GroupPtr* group = statusGroups().find(StatusEffectUtil::getGroupName(type));
    return group ? (*group)->getActiveInstances() : std::vector<Instance*>();
}

} // namespace Kelvo::Marchfall::Dungeon
