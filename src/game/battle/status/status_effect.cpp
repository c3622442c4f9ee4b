/*
 * Runs the life of a single status: its timer, its ways to expire, its visual and its unique id.
 * `onAdd` sets the carrier and starts the timer, so it has to come before activation and `update`,
 * which use them.
 */
#include "game/battle/status/status_effect.h"

#include "core/singleton.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/feedback/status_visual.h"
#include "game/battle/units/unit_controller.h"

namespace Kelvo::Marchfall::Dungeon::StatusEffect {
namespace {

/// Starts high, clear of the ids that other sources give their modifiers.
struct StatusIds : Singleton<StatusIds> {
    static constexpr int first = std::numeric_limits<int>::max() / 3 + 1;

    int next = first;
};

} // namespace

int Factory::nextUniqueEffectId() {
    int& next = StatusIds::instance().next;
    // Returns the current id and steps on. After the largest int it wraps to `first` instead of
    // overflowing.
    return std::exchange(next, next == std::numeric_limits<int>::max() ? StatusIds::first : next + 1);
}

Instance::Instance(const Setup& setup)
    : statusId(setup.statusId), behaviour(setup.behaviour), duration(setup.duration) {}

void Instance::setData(VisualData visual, std::span<const Tag> rowTags) {
    visualData = std::move(visual);
    tags_.assign(rowTags.begin(), rowTags.end());
}

bool Instance::isExpired() const {
    return _isExpired || (timer >= duration && behaviour.has(Behaviour::ExpireOnDurationEnd));
}

void Instance::expire() {
    _isExpired = true;
    // This timer value alone would read as not expired, so `isExpired` relies on the flag.
    timer = stopped;
}

void Instance::onAdd(UnitController& unit, int senderId) {
    carrier = &unit;
    senderId_ = senderId;
    timer = 0;
    _isExpired = false;
}

void Instance::onRemove() {
    expire();
}

void Instance::onActiveInGroup() {
    if (!_recyclableVisual && !visualData.templatePath.empty()) {
        _recyclableVisual =
            StatusVisualManager::attachVisualToPoint(carrier, visualData.templatePath, visualData.attachPoint);
    }
}

void Instance::onInactiveInGroup() {
    // Emptying the reference first means that a second call recycles nothing.
    if (StatusVisual* visual = std::exchange(_recyclableVisual, {}).get())
        visual->recycle();
}

void Instance::update(float deltaTime) {
    if (isExpired())
        return;
    if (behaviour.has(Behaviour::ExpireOnSenderInvalid) && !CombatUtil::findUnit(senderId_))
        return expire();
    if (behaviour.has(Behaviour::ExpireOnCustomCondition) && behaviour.conditionCheck &&
        behaviour.conditionCheck(*carrier))
        return expire();
    timer += deltaTime;
    // With `ExpireOnDurationEnd` this happens once, because the next update returns at the top.
    if (timer >= duration)
        onDurationEnded();
}

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
