#pragma once

#include "core/enum_flags.h"
#include "game/info/namespaces.h"

#include <functional>
#include <memory>
#include <vector>

namespace Kelvo::Marchfall::Dungeon {

enum class ModifierStatusTag { None = 0, Buff = 1, Debuff = 2, Control = 4 };
ZU_FLAG_OPERATORS(ModifierStatusTag)

namespace ModifierStatusExtensions {
/// Whether `a` has all of `b`. Only `None` has `None`.
constexpr bool hasFlag(ModifierStatusTag a, ModifierStatusTag b) {
    return b == ModifierStatusTag::None ? a == b : (a & b) == b;
}
} // namespace ModifierStatusExtensions

enum class ModifierID { None };
enum class ModifierGroupID { Empty };

namespace ModifierIDs {
/// 1, 2, 3 and so on, from the last `reset`.
ModifierID getUniqueId();
void reset();
} // namespace ModifierIDs

/// Whatever has stats for modifiers to change.
class IModifierTarget {
public:
    virtual ~IModifierTarget() = default;
    virtual void onRecalculatedStats() = 0;
};

/// A timed change to a target's stats.
class IModifierStatus {
public:
    virtual ~IModifierStatus() = default;

    virtual void applyModifier(IModifierTarget& target) = 0;
    /// Answers whether the stats must be rebuilt.
    virtual bool onUpdate(float deltaTime, IModifierTarget& target) = 0;
    virtual bool isExpired() const = 0;
    virtual void onExpire(IModifierTarget& target) = 0;

    virtual ModifierID uniqueId() const { return ModifierID::None; }
    virtual ModifierGroupID groupId() const { return ModifierGroupID::Empty; }
    virtual ModifierStatusTag tags() const { return ModifierStatusTag::None; }
    /// Merges a newcomer of the same unique id into this one, or refuses and is replaced by it.
    virtual bool tryAggregate(const IModifierStatus& /*status*/, bool& /*dirty*/) { return false; }
};
using ModifierPtr = std::shared_ptr<IModifierStatus>;

/// Modifiers in the order in which they count: those with a unique id, and then the plain ones.
class ModifierList {
public:
    /// False when one with its unique id was there, and has absorbed it or made way for it.
    bool add(ModifierPtr modifier, bool& dirty);
    ModifierPtr find(ModifierID uniqueId) const;
    void remove(const ModifierPtr& modifier);
    /// Each answers whether there were any.
    bool removeExpired() {
        const bool unique = removeExpiredUnique();
        return removeExpiredPlain() || unique;
    }
    bool removeExpiredUnique();
    bool removeExpiredPlain();
    void clear() { *this = {}; }

    const std::vector<ModifierPtr>& unique() const { return unique_; }
    const std::vector<ModifierPtr>& plain() const { return plain_; }
    std::vector<ModifierPtr> all() const;

private:
    std::vector<ModifierPtr> unique_;
    std::vector<ModifierPtr> plain_;
};

/// Modifiers that act through one aggregate, which is made anew at the update after any change.
class ModifierGroup {
public:
    virtual ~ModifierGroup() = default;

    void addModifier(ModifierPtr modifier);
    void expireModifier(ModifierID uniqueId);
    void clearModifier();
    /// Answers whether the stats must be rebuilt.
    bool onUpdate(float deltaTime, IModifierTarget& target);

    /// Null while the group is empty.
    const ModifierPtr& current() const { return current_; }

protected:
    /// Throws for a modifier that the group cannot hold.
    virtual void checkType(const IModifierStatus& modifier) const = 0;
    /// Of at least one modifier.
    virtual ModifierPtr aggregate(const std::vector<ModifierPtr>& members) = 0;
    /// The last modifier has gone.
    virtual void reset() {}

    [[noreturn]] static void failType(const std::type_info& expected, const IModifierStatus& modifier);

private:
    ModifierList modifiers;
    ModifierPtr current_;
    bool isDirty = false;
};

/// A group of `ModType`s that are folded one by one.
template <class ModType>
class ModifierGroupImpl : public ModifierGroup {
protected:
    virtual void onFirst(const ModType& modifier) = 0;
    virtual void onAggregate(const ModType& modifier) = 0;
    virtual ModifierPtr create() = 0;

private:
    void checkType(const IModifierStatus& modifier) const final {
        if (!dynamic_cast<const ModType*>(&modifier))
            failType(typeid(ModType), modifier);
    }

    ModifierPtr aggregate(const std::vector<ModifierPtr>& members) final {
        onFirst(static_cast<const ModType&>(*members.front()));
        for (std::size_t i = 1; i < members.size(); ++i)
            onAggregate(static_cast<const ModType&>(*members[i]));
        return create();
    }
};

namespace ModifierFactory {
void registerGroup(ModifierGroupID groupId, std::function<std::unique_ptr<ModifierGroup>()> constructor);
/// Throws a `KeyNotFoundException` for an id that was never registered.
std::unique_ptr<ModifierGroup> createGroup(ModifierGroupID groupId);
} // namespace ModifierFactory

/// The timed modifiers on one target, whose stats it rebuilds from their base whenever any of them changes. Units keep
/// theirs in their stat and status components instead.
class ModifierControl {
public:
    virtual ~ModifierControl() = default;

    void initialize(IModifierTarget& newTarget);
    void clear();

    bool hasTag(ModifierStatusTag wanted) const { return ModifierStatusExtensions::hasFlag(tags, wanted); }
    /// Only among those outside the groups.
    ModifierPtr tryGetModifier(ModifierID uniqueId) const { return modifiers.find(uniqueId); }
    /// The groups' aggregates, and then the others.
    std::vector<ModifierPtr> activeModifiers() const;

    void addModifier(const ModifierPtr& mod);
    void expireModifier(ModifierID uniqueId, ModifierGroupID groupId);
    void expireGroup(ModifierGroupID groupId);
    void expireModifierWithTags(ModifierStatusTag flags);
    void recalculateStats();
    void update(float deltaTime);

protected:
    virtual void resetBaseStats() = 0;

private:
    ModifierGroup& group(ModifierGroupID groupId);
    void expire(const ModifierPtr& mod);

    IModifierTarget* target = nullptr;
    std::vector<std::pair<ModifierGroupID, std::unique_ptr<ModifierGroup>>> groups; // oldest first
    ModifierList modifiers;
    ModifierStatusTag tags = ModifierStatusTag::None;
    bool dirty = false;
};

} // namespace Kelvo::Marchfall::Dungeon
