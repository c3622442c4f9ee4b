#pragma once

#include "game/battle/effects/target.h"
#include "game/stats/status_request.h"
#include "runtime/pooling/recyclable.h"

namespace Kelvo::Marchfall::Dungeon {

class StatusVisual;
struct RequestMultiplier;

namespace StatusEffect {

/// Asks a unit's statuses what they add to a request: the sender's when it is made, the receiver's when it lands.
struct UpdateMultiplierRequest {
    enum class Type : std::uint8_t { None = 0, Damage = 1, Heal = 2, Both = Damage | Heal };
    enum class Perspective : std::uint8_t { Sender, Receiver };

    bool is(Perspective side, Type type) const { return perspective == side && hasFlag(multiplierType, type); }

    Type multiplierType = Type::None;
    Perspective perspective = Perspective::Sender;
};
ZU_FLAG_OPERATORS(UpdateMultiplierRequest::Type)

using Perspective = UpdateMultiplierRequest::Perspective;
using MultiplierType = UpdateMultiplierRequest::Type;

struct VisualData {
    std::string templatePath; ///< Empty for no visual.
    std::string attachPoint;
};

/// One status on one unit, with its timer. Its group calls `onAdd`, then switches it on and off as the stacking rule
/// says, and ends with `onRemove`, always after switching it off. A kind undoes in each what it did in the counterpart.
class Instance {
public:
    struct Setup {
        Behaviour behaviour;
        float duration = 0;
        int statusId = 0; ///< Also marks the modifiers and state requests that it makes.
    };

    explicit Instance(const Setup& setup);
    virtual ~Instance() = default;
    Instance(const Instance&) = delete;

    void setData(VisualData visual, std::span<const Tag> rowTags);
    std::span<const Tag> tags() const { return tags_; }
    bool hasTag(Tag tag) const { return StatusEffectUtil::hasTag(tags_, tag); }
    int senderId() const { return senderId_; }

    /// At least the largest float before it is added and after `expire`.
    float remainingDuration() const { return duration - timer; }
    bool isExpired() const;
    /// Its group drops it at the end of the frame.
    void expire();
    /// Notes that it is about to end only because all of its unit's statuses do.
    void markCleared() { cleared = true; }

    virtual void onAdd(UnitController& unit, int senderId);
    virtual void onRemove();
    virtual void onActiveInGroup();
    virtual void onInactiveInGroup();
    /// Runs the timer, in every frame.
    virtual void update(float deltaTime);
    /// Acts over time. Only some stacking rules call it.
    virtual void updateEffect(float /*deltaTime*/) {}
    virtual void updateMultiplier(const UpdateMultiplierRequest& /*request*/, RequestMultiplier& /*multipliers*/) {}
    /// What ranks it in a group that keeps the strongest active.
    virtual float strength() const { return 0; }

    const int statusId;
    const Behaviour behaviour;
    const float duration;

protected:
    /// In every update from then on, for as long as it has not expired.
    virtual void onDurationEnded() {}

    /// The unit that carries it, or last did.
    UnitController& appliedTarget() const { return *carrier; }
    bool wasCleared() const { return cleared; }

private:
    static constexpr float stopped = std::numeric_limits<float>::lowest();

    UnitController* carrier = nullptr;
    int senderId_ = 0;
    float timer = stopped; // in single precision: sixty frames of a sixtieth of a second fall just short of 1
    bool _isExpired = false;
    bool cleared = false;
    std::vector<Tag> tags_;
    VisualData visualData;
    PooledRef<StatusVisual> _recyclableVisual;
};

using InstancePtr = std::shared_ptr<Instance>;

namespace Factory {
int nextUniqueEffectId();
}

} // namespace StatusEffect
} // namespace Kelvo::Marchfall::Dungeon
