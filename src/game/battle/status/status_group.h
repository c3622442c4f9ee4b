#pragma once

#include "game/battle/status/status_effect.h"

#include <functional>

namespace Kelvo::Marchfall::Dungeon {

/// What happens when one status is applied to a unit again and again. Every comparison is strict: on a tie, what was
/// there first stays.
enum class Stacking {
    AllActive,
    // One instance is held. A newcomer replaces it or is refused.
    OneOnly_LongestDurationActive,
    OneOnly_ShortestDurationActive,
    OneOnly_NotReplaceable,
    OneOnly_NotReplaceable_FixedUpdate, ///< It acts in every fixed step.
    // All are held, and one is active.
    OnePerLevel_HighestLevelActive,
    OnePerLevel_Shield, ///< The one that would run out first is used first.
    DamageIncreaseOver, ///< The strongest.
    // The longest of each sender and level is held.
    OnePerLevelInSender_HighestAmongAllActive,
    OnePerLevelInSender_HighestLevelUpdate, ///< The highest level of every sender acts, in every frame.
    // One of each sender is held, and one is active.
    OnePerSender_OneLongestDurationActive,
    Barrier, ///< More charges replace a sender's own; to become active it must also last longer.
};

/// The statuses of one key on one unit. It decides which to take in and which are active, and runs them.
///
/// Whatever a status does may clear the group, or add to it. The caller keeps the group alive during a call.
class StatusEffectGroup {
public:
    struct AddRequest {
        int statusEffectLevel = 0;
        int senderId = 0;
    };
    /// Answers true to end the walk. It may expire a status, but not add or drop any.
    using Visitor = std::function<bool(StatusEffect::Instance&)>;

    static std::shared_ptr<StatusEffectGroup> create(Stacking stacking, UnitController& applyUnit,
                                                     StatusEffect::MultiplierType multiplierType);
    virtual ~StatusEffectGroup() = default;

    /// A status that is refused gets no call at all.
    virtual void add(const AddRequest& request, StatusEffect::InstancePtr status) = 0;
    virtual void update(float deltaTime) = 0;
    virtual void fixedUpdate(float /*fixedDeltaTime*/) {}
    /// Drops what has expired.
    virtual void lateUpdate() = 0;
    virtual void clear() = 0;

    /// Both answer whether the visitor ended the walk.
    virtual bool visitActive(const Visitor& visitor) const = 0;
    virtual bool visitHeld(const Visitor& visitor) const = 0;
    bool hasActive() const;
    std::vector<StatusEffect::Instance*> getActiveInstances() const;
    void updateRequestMultiplier(const StatusEffect::UpdateMultiplierRequest& request,
                                 RequestMultiplier& multipliers) const;

    /// The requests that its statuses are asked about.
    StatusEffect::MultiplierType multiplierType{};
    /// Shields absorb only under their own type's key.
    bool holdsBlockShields = false;
    bool holdsHealthShields = false;
};

/// The group of a status that comes in parts, each with a stacking rule of its own.
class StatusEffectCombinedGroup final : public StatusEffectGroup {
public:
    void addGroup(const std::string& groupId, std::shared_ptr<StatusEffectGroup> statusGroup);
    /// Null for an unknown id.
    StatusEffectGroup* getGroup(std::string_view groupId) const;

    /// Logs an error: a status goes into one of the parts.
    void add(const AddRequest& request, StatusEffect::InstancePtr status) override;
    void update(float deltaTime) override;
    void lateUpdate() override;
    void clear() override;
    bool visitActive(const Visitor& visitor) const override;
    bool visitHeld(const Visitor& visitor) const override;

private:
    std::vector<std::pair<std::string, std::shared_ptr<StatusEffectGroup>>> _statusGroups;
};

} // namespace Kelvo::Marchfall::Dungeon
