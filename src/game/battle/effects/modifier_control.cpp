/*
 * Keeps timed stat changes on a target and rebuilds its stats when they change. Modifiers with a
 * group id go to a group, made on demand by the factory, which acts through one aggregate; the
 * rest sit in the control's own list and act one by one. Most changes only raise a dirty flag, and
 * `update` ages everything, then resets the base stats and reapplies what is active. `initialize`
 * has to supply the target before modifiers are added or updated.
 */
#include "game/battle/effects/modifier_control.h"

#include "core/log.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/scene/component_type.h"

#include <algorithm>
#include <fmt/core.h>
#include <map>

namespace Kelvo::Marchfall::Dungeon {
namespace {

struct Registry : Singleton<Registry> {
    int counter = 0;
    std::map<ModifierGroupID, std::function<std::unique_ptr<ModifierGroup>()>> constructors;
};

} // namespace

ModifierID ModifierIDs::getUniqueId() {
    // Counts up before answering, so the first id is 1 and 0 stays free for `None`. After a
    // `reset` the numbers repeat, so an id kept from before can equal a new one.
    return ModifierID{++Registry::instance().counter};
}

void ModifierIDs::reset() {
    Registry::instance().counter = 0;
}

void ModifierFactory::registerGroup(ModifierGroupID groupId,
                                    std::function<std::unique_ptr<ModifierGroup>()> constructor) {
    // A second registration under the same id replaces the first. Groups that already exist are
    // not touched.
    Registry::instance().constructors[groupId] = std::move(constructor);
}

std::unique_ptr<ModifierGroup> ModifierFactory::createGroup(ModifierGroupID groupId) {
    const auto& constructors = Registry::instance().constructors;
    if (const auto found = constructors.find(groupId); found != constructors.end())
        return found->second();
    throwError<KeyNotFoundException>(fmt::format("Modifier Factory does not contains constructor for {} - groupId: {}",
                                                 "IModifierTarget", static_cast<int>(groupId)));
}

bool ModifierList::add(ModifierPtr modifier, bool& dirty) {
    const bool isPlain = modifier->uniqueId() == ModifierID::None;
    // Plain modifiers are not looked up, so several of a kind can stand side by side, while a
    // unique id occurs at most once in the list.
    const ModifierPtr held = isPlain ? nullptr : find(modifier->uniqueId());
    if (!held) {
        (isPlain ? plain_ : unique_).push_back(std::move(modifier));
        return true;
    }
    // The held modifier gets the first chance to absorb the newcomer. If it refuses, the newcomer
    // takes over its exact place, so the order in which modifiers count stays the same.
    if (bool changed = false; held->tryAggregate(*modifier, changed))
        dirty |= changed;
    else
        std::replace(unique_.begin(), unique_.end(), held, modifier);
    return false;
}

ModifierPtr ModifierList::find(ModifierID uniqueId) const {
    const auto found =
        std::find_if(unique_.begin(), unique_.end(), [&](auto& mod) { return mod->uniqueId() == uniqueId; });
    return found == unique_.end() ? nullptr : *found;
}

void ModifierList::remove(const ModifierPtr& modifier) {
    // A null pointer, as `find` gives for an unknown id, removes nothing, since the lists hold no
    // nulls.
    std::erase(unique_, modifier);
    std::erase(plain_, modifier);
}

namespace {

bool eraseExpired(std::vector<ModifierPtr>& modifiers) {
    return std::erase_if(modifiers, [](const ModifierPtr& mod) { return mod->isExpired(); }) > 0;
}

} // namespace

bool ModifierList::removeExpiredUnique() {
    return eraseExpired(unique_);
}

bool ModifierList::removeExpiredPlain() {
    return eraseExpired(plain_);
}

std::vector<ModifierPtr> ModifierList::all() const {
    std::vector<ModifierPtr> both = unique_;
    both.insert(both.end(), plain_.begin(), plain_.end());
    return both;
}

void ModifierGroup::addModifier(ModifierPtr modifier) {
    isDirty = true;
    // Has to come before the modifier is stored: `ModifierGroupImpl` later casts its members
    // without checking them again.
    checkType(*modifier);
    modifiers.add(std::move(modifier), isDirty);
}

void ModifierGroup::expireModifier(ModifierID uniqueId) {
    isDirty = true;
    if (uniqueId == ModifierID::None)
        logNewError<ArgumentException>("Invalid Modifier Uniqueid");
    else
        modifiers.remove(modifiers.find(uniqueId));
}

void ModifierGroup::clearModifier() {
    isDirty = true;
    modifiers.clear();
}

bool ModifierGroup::onUpdate(float deltaTime, IModifierTarget& target) {
    // A group is rebuilt after a change to its members, or when its aggregate has run out while
    // members may still be left.
    const bool rebuilds = isDirty || (current_ && current_->isExpired());
    if (rebuilds) {
        // The old aggregate ends before the new one is made, so its `onExpire` sees the target
        // first. Only the aggregate is updated in this method, not the members.
        if (current_)
            current_->onExpire(target);
        modifiers.removeExpired();
        const std::vector<ModifierPtr> members = modifiers.all();
        current_ = members.empty() ? nullptr : aggregate(members);
        if (members.empty())
            reset();
        isDirty = false;
    }
    // A new aggregate is not aged in the update that made it.
    return rebuilds || (current_ && current_->onUpdate(deltaTime, target));
}

void ModifierGroup::failType(const std::type_info& expected, const IModifierStatus& modifier) {
    const std::string message = fmt::format("Incorrect Modifier Type - Expected:{}, Input:{}",
                                            Engine::shortTypeName(expected), Engine::shortTypeName(typeid(modifier)));
    LogUtil::logError(message);
    throwError<InvalidCastException>(message);
}

void ModifierControl::initialize(IModifierTarget& newTarget) {
    target = &newTarget;
    tags = ModifierStatusTag::None;
}

void ModifierControl::clear() {
    // Groups and modifiers are dropped without `onExpire`, and the target is forgotten, so
    // `initialize` must come before the next use.
    tags = ModifierStatusTag::None;
    target = nullptr;
    groups.clear();
    modifiers.clear();
}

std::vector<ModifierPtr> ModifierControl::activeModifiers() const {
    std::vector<ModifierPtr> active;
    for (const auto& [id, each] : groups) {
        if (each->current())
            active.push_back(each->current());
    }
    // `all` returns a vector of its own, so moving the pointers out leaves the list intact.
    for (ModifierPtr& mod : modifiers.all())
        active.push_back(std::move(mod));
    return active;
}

void ModifierControl::addModifier(const ModifierPtr& mod) {
    if (mod->groupId() != ModifierGroupID::Empty) {
        // A grouped modifier does not touch the stats yet; the group's next `onUpdate` folds it
        // into the aggregate.
        group(mod->groupId()).addModifier(mod);
    } else if (modifiers.add(mod, dirty)) {
        // A newcomer acts at once, on top of the current stats, without a full rebuild. One that
        // was merged or swapped in does not get here, as `add` answered false.
        mod->applyModifier(*target);
        tags |= mod->tags();
    }
}

void ModifierControl::expireModifier(ModifierID uniqueId, ModifierGroupID groupId) {
    if (groupId != ModifierGroupID::Empty)
        group(groupId).expireModifier(uniqueId);
    else if (uniqueId == ModifierID::None)
        LogUtil::logWarning("Modifier Expiration Ignored: No GroupId and UniqueId Specified");
    else if (const ModifierPtr held = modifiers.find(uniqueId); held && !held->isExpired())
        expire(held);
}

void ModifierControl::expireGroup(ModifierGroupID groupId) {
    if (groupId == ModifierGroupID::Empty)
        LogUtil::logWarning("Modifier Group Expiration Ignored: No GroupId Specified");
    else
        group(groupId).clearModifier();
}

void ModifierControl::expireModifierWithTags(ModifierStatusTag flags) {
    const auto matches = [flags](const ModifierPtr& mod) {
        // All the given flags must be present: `Buff | Control` does not match a modifier with
        // `Buff` alone. `None` matches only untagged ones.
        return ModifierStatusExtensions::hasFlag(mod->tags(), flags);
    };
    for (const auto& [id, each] : groups) {
        if (each->current() && matches(each->current())) {
            // The aggregate's tags decide for the whole group, so all its members go. The
            // aggregate itself ends at the next update.
            each->clearModifier();
            dirty = true;
        }
    }
    // The braces copy both lists, so `expire` can erase from the originals during the walk, which
    // goes from newest to oldest.
    for (const std::vector<ModifierPtr>& list : {modifiers.unique(), modifiers.plain()}) {
        for (auto mod = list.rbegin(); mod != list.rend(); ++mod) {
            if (matches(*mod))
                expire(*mod);
        }
    }
}

void ModifierControl::recalculateStats() {
    // Modifiers change the stats in place, so applying them again without this reset would count
    // them twice.
    resetBaseStats();
    tags = ModifierStatusTag::None;
    for (const ModifierPtr& mod : activeModifiers()) {
        mod->applyModifier(*target);
        tags |= mod->tags();
    }
    target->onRecalculatedStats();
}

void ModifierControl::update(float deltaTime) {
    // Walks by index and rereads the size, so a group added during an update neither breaks the
    // loop nor is missed.
    for (std::size_t i = 0; i < groups.size(); ++i)
        dirty |= groups[i].second->onUpdate(deltaTime, *target);
    // The unique ones first, so that one of them that ends a plain one in its update has it gone in this one.
    dirty |= modifiers.removeExpiredUnique();
    // Works on a copy, because an update may add or remove modifiers; the copied pointers also
    // keep each one alive until its turn is over.
    for (const ModifierPtr& mod : std::vector(modifiers.unique()))
        dirty |= mod->onUpdate(deltaTime, *target);
    dirty |= modifiers.removeExpiredPlain();
    for (const ModifierPtr& mod : std::vector(modifiers.plain()))
        dirty |= mod->onUpdate(deltaTime, *target);
    if (dirty)
        recalculateStats();
    dirty = false;
}

ModifierGroup& ModifierControl::group(ModifierGroupID groupId) {
    for (const auto& [id, each] : groups) {
        if (id == groupId)
            return *each;
    }
    // Made on first use, also when the caller only wants to expire something, so an unregistered
    // id throws here. New groups go last, which fixes the order in which aggregates are applied.
    return *groups.emplace_back(groupId, ModifierFactory::createGroup(groupId)).second;
}

void ModifierControl::expire(const ModifierPtr& mod) {
    // Callers pass a pointer of their own, not a reference into the list, since `remove` erases
    // the list's element while `mod` is still in use.
    mod->onExpire(*target);
    modifiers.remove(mod);
    dirty = true;
}

} // namespace Kelvo::Marchfall::Dungeon
