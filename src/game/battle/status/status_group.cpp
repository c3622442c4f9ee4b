/*
 * Decides which statuses of one kind a unit holds, which of them are active, and which get their
 * effect run. A stacking value is turned into a table of comparisons that a single group class
 * interprets, while stacking without a single active status has a simpler class. New statuses come
 * in through add, time passes through update and fixedUpdate, and lateUpdate takes out what has
 * expired and elects a successor. Since status callbacks can re-enter a group, state is changed
 * before they are called, loops run over copies, and the cleared flag is tested again afterwards.
 */
#include "game/battle/status/status_group.h"

#include "core/throw_error.h"

#include <algorithm>
#include <boost/container/small_vector.hpp>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using StatusEffect::Instance;
using StatusEffect::InstancePtr;

// Level and sender are stored beside the instance because placing and ranking need them. Being
// copyable, an entry outlives a reallocation of the list it came from.
struct Entry {
    int level;
    int senderId;
    InstancePtr instance;
};

// Whether a newcomer, whose timer has not started, takes the place of a held status.

bool isStatusReplaceableOrLonger(const Instance& held, const Instance& newcomer) {
    // The newcomer's full duration is set against what is left of the held one. With 3 seconds
    // left of 10, a newcomer of 5 replaces it and one of 3 is refused.
    return held.isExpired() || newcomer.duration > held.remainingDuration();
}

// With 3 seconds left on the held status, a newcomer of 2 replaces it and one of 5 is refused.
bool isStatusReplaceableOrShorter(const Instance& held, const Instance& newcomer) {
    return held.isExpired() || newcomer.duration < held.remainingDuration();
}

// Even an expired status keeps its place against newcomers, until lateUpdate drops it.
bool isNotReplaceable(const Instance& /*held*/, const Instance& /*newcomer*/) {
    return false;
}

/// The times differ only so far that a barrier which was used up in this frame is not replaced.
bool hasMoreCharges(const Instance& held, const Instance& newcomer) {
    // Both must be greater: against a held strength of 30 with 4 seconds left, a newcomer of 50
    // with 4 seconds is refused. An expired holder gets no exception here, unlike in the duration
    // rules.
    return newcomer.strength() > held.strength() && newcomer.remainingDuration() > held.remainingDuration();
}

// Whether one running status should be active rather than another.

bool lastsLonger(const Entry& a, const Entry& b) {
    return a.instance->remainingDuration() > b.instance->remainingDuration();
}

// Swapping the arguments, rather than negating the result, keeps the comparison strict, so equal
// times outrank neither way.
bool endsSooner(const Entry& a, const Entry& b) {
    return lastsLonger(b, a);
}

bool isHigher(const Entry& a, const Entry& b) {
    return a.level > b.level;
}

// Time counts only between equal levels: level 3 with 1 second left outranks level 2 with 20.
bool isHigherOrElseLonger(const Entry& a, const Entry& b) {
    return a.level == b.level ? lastsLonger(a, b) : isHigher(a, b);
}

bool isStronger(const Entry& a, const Entry& b) {
    return a.instance->strength() > b.instance->strength();
}

// This is no total order. Strength 50 with 3 seconds and strength 30 with 8 seconds do not outrank
// each other, so an election between them keeps whichever comes first in the list.
bool isStrongerAndLonger(const Entry& a, const Entry& b) {
    return isStronger(a, b) && lastsLonger(a, b);
}

struct Rule {
    /// Of what the group holds one status each.
    enum class Slot { Application, Group, Sender, SenderAndLevel };
    // Says when the group itself calls updateEffect: not at all, from fixedUpdate for the active
    // status, or from update for the top unexpired status of each sender.
    enum class Acting { Never, InFixedStep, HighestOfEachSender };
    using Ranking = bool (*)(const Entry&, const Entry&);

    Slot slot;
    // May stay null only for the Application slot, where findRival finds nothing and add therefore
    // does not call it.
    bool (*replaces)(const Instance& held, const Instance& newcomer) = nullptr;
    // Used when a newcomer meets the active status, and to elect a successor when none is active.
    Ranking outranks = lastsLonger;
    /// If set, the active status is chosen anew by this after any removal, and not only after its own.
    Ranking reelectsBy = nullptr;
    Acting acting = Acting::Never;
};

// AllActive ends in the throw because create gives it a class of its own; a number outside the
// enum ends there too.
Rule ruleOf(Stacking stacking) {
    using enum Rule::Slot;
    using enum Rule::Acting;
    switch (stacking) {
    case Stacking::OneOnly_LongestDurationActive: return {.slot = Group, .replaces = isStatusReplaceableOrLonger};
    case Stacking::OneOnly_ShortestDurationActive: return {.slot = Group, .replaces = isStatusReplaceableOrShorter};
    case Stacking::OneOnly_NotReplaceable: return {.slot = Group, .replaces = isNotReplaceable};
    case Stacking::OneOnly_NotReplaceable_FixedUpdate:
        return {.slot = Group, .replaces = isNotReplaceable, .acting = InFixedStep};
    case Stacking::OnePerLevel_HighestLevelActive: return {.slot = Application, .outranks = isHigherOrElseLonger};
    case Stacking::OnePerLevel_Shield: return {.slot = Application, .outranks = endsSooner};
    case Stacking::DamageIncreaseOver: return {.slot = Application, .outranks = isStronger};
    case Stacking::OnePerLevelInSender_HighestAmongAllActive:
        // The two rankings differ on purpose of use: a newcomer of equal level wins by lasting
        // longer, but a re-election after a removal looks at level alone, so among equal levels
        // the earliest entry is chosen.
        return {SenderAndLevel, isStatusReplaceableOrLonger, isHigherOrElseLonger, isHigher};
    case Stacking::OnePerLevelInSender_HighestLevelUpdate:
        return {SenderAndLevel, isStatusReplaceableOrLonger, isHigherOrElseLonger, isHigher, HighestOfEachSender};
    case Stacking::OnePerSender_OneLongestDurationActive: return {Sender, isStatusReplaceableOrLonger, lastsLonger};
    case Stacking::Barrier: return {Sender, hasMoreCharges, isStrongerAndLonger, isStrongerAndLonger};
    case Stacking::AllActive: break;
    }
    throwError<ArgumentOutOfRangeException>("This stacking has no single active status");
}

/// Statuses to call one by one, although each call may change the group.
using Snapshot = boost::container::small_vector<InstancePtr, 8>;

/// Every group in which one status at a time is switched on.
class RuledGroup final : public StatusEffectGroup {
public:
    RuledGroup(Rule rule, UnitController& applyUnit) : rule(rule), applyUnit(applyUnit) {}

    // The place is found first, but a replaced rival passes on its own index, which keeps the
    // order of levels. Dropping the rival can already switch another status on, which the newcomer
    // must then outrank to become active.
    void add(const AddRequest& request, InstancePtr status) override {
        const Entry newcomer{request.statusEffectLevel, request.senderId, std::move(status)};
        std::ptrdiff_t place = placeFor(newcomer);
        if (const auto rival = findRival(newcomer); rival != entries.end()) {
            if (!rule.replaces(*rival->instance, *newcomer.instance))
                return;
            place = rival - entries.begin();
            drop(rival);
        }
        // The rival's callbacks may have cleared the group. The newcomer is then let go without
        // onAdd, so it needs no onRemove.
        if (isCleared)
            return;
        // Callbacks during the drop may also have shortened the list, and inserting beyond its end
        // would be undefined behaviour.
        entries.insert(entries.begin() + std::min(place, std::ssize(entries)), newcomer);
        newcomer.instance->onAdd(applyUnit, newcomer.senderId);
        // onAdd may have cleared the group, so the flag is read again. The instance is tested
        // before ranking because an empty active entry has nothing to compare.
        if (!isCleared && (!active.instance || active.instance->isExpired() || rule.outranks(newcomer, active)))
            activate(newcomer);
    }

    // Runs on a copy, as an update may change the list. Effects come after all updates, so a
    // status that expired in this frame does not act and the next level of its sender can.
    void update(float deltaTime) override {
        Snapshot held;
        for (const Entry& entry : entries)
            held.push_back(entry.instance);
        for (const InstancePtr& status : held) {
            if (!status->isExpired())
                status->update(deltaTime);
        }
        if (rule.acting == Rule::Acting::HighestOfEachSender)
            act(deltaTime);
    }

    void fixedUpdate(float fixedDeltaTime) override {
        if (rule.acting == Rule::Acting::InFixedStep)
            act(fixedDeltaTime);
    }

    void lateUpdate() override {
        // In one pass, however many run out together: a volley of buffs that all end in the same frame.
        const auto isExpired = [](const Entry& entry) { return entry.instance->isExpired(); };
        if (std::ranges::none_of(entries, isExpired))
            return;
        std::vector<Entry> expired;
        std::vector<Entry> kept;
        kept.reserve(entries.size());
        for (Entry& entry : entries)
            (isExpired(entry) ? expired : kept).push_back(std::move(entry));
        // The list is already without the expired entries when the first callback runs, so a
        // nested call does not meet them again.
        entries = std::move(kept);
        // An active status hears that it is inactive before it hears that it is removed, as in
        // drop and clear.
        if (active.instance && active.instance->isExpired())
            deactivate();
        for (const Entry& entry : expired) {
            // A removal may clear the group; then the rest go as a clearing would have taken them.
            if (isCleared)
                entry.instance->markCleared();
            entry.instance->onRemove();
        }
        // One election follows all removals, so no status is switched on only to be replaced by
        // the next removal. After a clearing the list is empty and nothing is elected.
        electAfterRemoval();
    }

    // The flag goes up first, so callbacks can neither add nor activate anything. All entries are
    // marked before any callback runs, and a second call finds nothing to do.
    void clear() override {
        isCleared = true;
        const std::vector<Entry> dropped = std::exchange(entries, {});
        for (const Entry& entry : dropped)
            entry.instance->markCleared();
        deactivate();
        for (const Entry& entry : dropped)
            entry.instance->onRemove();
    }

    // Where the highest of each sender acts, this visits all of those, not just the one that was
    // told onActiveInGroup.
    bool visitActive(const Visitor& visitor) const override {
        return anyActive([&](const InstancePtr& status) { return visitor(*status); });
    }

    bool visitHeld(const Visitor& visitor) const override {
        return std::ranges::any_of(entries, [&](const Entry& entry) { return visitor(*entry.instance); });
    }

private:
    using Position = std::vector<Entry>::const_iterator;

    // An expired entry still counts as a rival until it is dropped. The end iterator means that
    // the newcomer competes with nobody for its slot.
    Position findRival(const Entry& newcomer) const {
        using enum Rule::Slot;
        if (rule.slot == Application)
            return entries.end();
        return std::ranges::find_if(entries, [&](const Entry& held) {
            return rule.slot == Group ||
                   (held.senderId == newcomer.senderId && (rule.slot == Sender || held.level == newcomer.level));
        });
    }

    /// Entries are in order of level; where senders count, within each sender's run of entries.
    std::ptrdiff_t placeFor(const Entry& newcomer) const {
        // Such a group takes every status in, so it is searched rather than walked.
        if (rule.slot == Rule::Slot::Application)
            return std::ranges::upper_bound(entries, newcomer.level, {}, &Entry::level) - entries.begin();
        const auto isInRun = [&](const Entry& held) {
            return rule.slot == Rule::Slot::Application || held.senderId == newcomer.senderId;
        };
        // A sender without entries starts a new run at the end. With sender and level pairs (7,1),
        // (7,3), (9,2), a newcomer (7,2) gets index 1 and (8,1) gets index 3.
        auto place = std::ranges::find_if(entries, isInRun);
        while (place != entries.end() && isInRun(*place) && place->level <= newcomer.level)
            ++place;
        return place - entries.begin();
    }

    // Relies on each sender's entries being adjacent and rising in level. If a sender holds levels
    // 1, 2 and 3 and the last has expired, level 2 is the highest.
    bool isHighestOfItsSender(Position position) const {
        for (auto higher = position + 1; higher != entries.end() && higher->senderId == position->senderId; ++higher) {
            if (!higher->instance->isExpired())
                return false;
        }
        return !position->instance->isExpired();
    }

    // An active status that has expired but not yet been dropped is passed over. The walk goes
    // from low to high levels, so a visitor that expires a sender's top status does not cause a
    // lower one to be visited after it.
    template <class Test>
    bool anyActive(Test test) const {
        if (rule.acting != Rule::Acting::HighestOfEachSender)
            return active.instance && !active.instance->isExpired() && test(active.instance);
        for (auto position = entries.begin(); position != entries.end(); ++position) {
            if (isHighestOfItsSender(position) && test(position->instance))
                return true;
        }
        return false;
    }

    // The visitor returns false to collect every candidate before any effect runs. Expiry is
    // checked again because an earlier effect may have ended a later status.
    void act(float deltaTime) const {
        Snapshot acting;
        anyActive([&](const InstancePtr& status) {
            acting.push_back(status);
            return false;
        });
        for (const InstancePtr& status : acting) {
            if (!status->isExpired())
                status->updateEffect(deltaTime);
        }
    }

    // The pointer is copied first, since erasing invalidates the position. The successor is
    // elected only after onRemove has finished.
    void drop(Position position) {
        const InstancePtr status = position->instance;
        entries.erase(position);
        if (status == active.instance)
            deactivate();
        status->onRemove();
        electAfterRemoval();
    }

    void electAfterRemoval() {
        if (rule.reelectsBy)
            elect(rule.reelectsBy);
        else if (!active.instance)
            elect(rule.outranks);
    }

    // The first unexpired entry leads until another strictly outranks it, so list order settles
    // ties. If the winner is already active, it gets no second call.
    void elect(Rule::Ranking outranks) {
        const Entry* best = nullptr;
        for (const Entry& entry : entries) {
            if (!entry.instance->isExpired() && (!best || outranks(entry, *best)))
                best = &entry;
        }
        if (best && best->instance != active.instance)
            activate(*best);
    }

    // Takes the entry by value: deactivating runs a callback that may change the list and leave a
    // reference into it dangling.
    void activate(Entry entry) {
        deactivate();
        if (isCleared)
            return;
        active = entry;
        entry.instance->onActiveInGroup();
    }

    // The pointer is emptied before the callback, so a nested call finds nothing active and the
    // status is told only once. Level and sender keep their old values, so only the instance shows
    // whether there is an active status.
    void deactivate() {
        if (const InstancePtr status = std::exchange(active.instance, nullptr))
            status->onInactiveInGroup();
    }

    const Rule rule;
    UnitController& applyUnit;
    // placeFor keeps the order that isHighestOfItsSender and the ties in elect depend on.
    std::vector<Entry> entries;
    // A copy of the entry, not a reference, so that changes to the list leave it valid.
    Entry active{};
    bool isCleared = false; // a cleared group is done with
};

// Refuses and ranks nothing: each status is switched on as it arrives and switched off when it
// leaves.
class AllActiveGroup final : public StatusEffectGroup {
public:
    explicit AllActiveGroup(UnitController& applyUnit) : applyUnit(applyUnit) {}

    void add(const AddRequest& request, InstancePtr status) override {
        _activeStatuses.push_back(status);
        status->onAdd(applyUnit, request.senderId);
        status->onActiveInGroup();
    }

    // Newest first, and a status has its effect run before its own update, the reverse of the
    // order in RuledGroup.
    void update(float deltaTime) override {
        for (const InstancePtr& status : Snapshot(_activeStatuses.rbegin(), _activeStatuses.rend())) {
            if (!status->isExpired()) {
                status->updateEffect(deltaTime);
                status->update(deltaTime);
            }
        }
    }

    void lateUpdate() override {
        for (const InstancePtr& status : Snapshot(_activeStatuses.begin(), _activeStatuses.end())) {
            if (status->isExpired())
                drop(status);
        }
    }

    // Newest first, and each status is marked and fully removed before the next is touched.
    void clear() override {
        for (const InstancePtr& status : Snapshot(_activeStatuses.rbegin(), _activeStatuses.rend())) {
            status->markCleared();
            drop(status);
        }
    }

    // Held and active are the same here, so an expired status is still visited until lateUpdate
    // drops it.
    bool visitActive(const Visitor& visitor) const override { return visitHeld(visitor); }
    bool visitHeld(const Visitor& visitor) const override {
        return std::ranges::any_of(_activeStatuses, [&](const InstancePtr& status) { return visitor(*status); });
    }

private:
    // Erasing nothing means that a nested call already removed the status, which must not be told
    // twice. The reference must not point into the list itself, because std::erase moves elements
    // while it compares; callers pass one from a snapshot.
    void drop(const InstancePtr& status) {
        if (std::erase(_activeStatuses, status) == 0)
            return;
        status->onInactiveInGroup();
        status->onRemove();
    }

    UnitController& applyUnit;
    std::vector<InstancePtr> _activeStatuses;
};

} // namespace

std::shared_ptr<StatusEffectGroup> StatusEffectGroup::create(Stacking stacking, UnitController& applyUnit,
                                                             StatusEffect::MultiplierType multiplierType) {
    std::shared_ptr<StatusEffectGroup> group;
    if (stacking == Stacking::AllActive)
        group = std::make_shared<AllActiveGroup>(applyUnit);
    else
        group = std::make_shared<RuledGroup>(ruleOf(stacking), applyUnit);
    group->multiplierType = multiplierType;
    return group;
}

bool StatusEffectGroup::hasActive() const {
    return visitActive([](Instance&) { return true; });
}

// The pointers own nothing, so they are for immediate use, before a later call can drop a status.
std::vector<Instance*> StatusEffectGroup::getActiveInstances() const {
    std::vector<Instance*> instances;
    visitActive([&](Instance& status) {
        instances.push_back(&status);
        return false;
    });
    return instances;
}

// The flag test spares the walk when the group has no interest in this kind of request.
void StatusEffectGroup::updateRequestMultiplier(const StatusEffect::UpdateMultiplierRequest& request,
                                                RequestMultiplier& multipliers) const {
    if (!hasFlag(multiplierType, request.multiplierType))
        return;
    visitActive([&](Instance& status) {
        status.updateMultiplier(request, multipliers);
        return false;
    });
}

void StatusEffectCombinedGroup::addGroup(const std::string& groupId, std::shared_ptr<StatusEffectGroup> statusGroup) {
    if (getGroup(groupId)) {
        return logNewError<InvalidOperationException>(
            fmt::format("StatusEffectGroupCombination.addGroup: groupId {} already exists", groupId));
    }
    // Merged flags let a request through if any part wants it. The walk then asks the active
    // statuses of all parts, without testing each part's own flags.
    multiplierType |= statusGroup->multiplierType;
    _statusGroups.emplace_back(groupId, std::move(statusGroup));
}

// The group keeps ownership of the part it returns.
StatusEffectGroup* StatusEffectCombinedGroup::getGroup(std::string_view groupId) const {
    const auto found = std::ranges::find_if(_statusGroups, [&](const auto& part) { return part.first == groupId; });
    return found == _statusGroups.end() ? nullptr : found->second.get();
}

void StatusEffectCombinedGroup::add(const AddRequest& /*request*/, InstancePtr /*status*/) {
    logNewError<InvalidOperationException>("A status of one part cannot join a combined group");
}

// The parts are walked directly and not through a copy, so none may be added while a call is under
// way.
void StatusEffectCombinedGroup::update(float deltaTime) {
    for (const auto& [id, group] : _statusGroups)
        group->update(deltaTime);
}

void StatusEffectCombinedGroup::lateUpdate() {
    for (const auto& [id, group] : _statusGroups)
        group->lateUpdate();
}

void StatusEffectCombinedGroup::clear() {
    for (const auto& [id, group] : _statusGroups)
        group->clear();
}

// Parts are asked in the order they were added, and a visitor that ends the walk in one part keeps
// the later ones from being visited.
bool StatusEffectCombinedGroup::visitActive(const Visitor& visitor) const {
    return std::ranges::any_of(_statusGroups, [&](const auto& part) { return part.second->visitActive(visitor); });
}

bool StatusEffectCombinedGroup::visitHeld(const Visitor& visitor) const {
    return std::ranges::any_of(_statusGroups, [&](const auto& part) { return part.second->visitHeld(visitor); });
}

} // namespace Kelvo::Marchfall::Dungeon
