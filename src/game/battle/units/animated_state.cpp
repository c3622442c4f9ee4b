/*
 * Binds a state to one named animation of its unit: `bindAnimation` looks up the player and the
 * duration once, and the other methods rely on what it found.
 */
#include "game/battle/units/animated_state.h"

#include "core/log.h"
#include "core/text/strings.h"
#include "game/battle/units/animation_player.h"

namespace Kelvo::Marchfall::Dungeon {

void StateAnimation::bindAnimation(const Engine::Component& state) {
    player = state.getComponentInChildren<AnimationPlayer>();
    // True only with a player, so code that has tested it may use the pointer.
    hasAnimation = player && !isBlank(animationName);
    if (hasAnimation)
        animationDuration = player->getAnimationDuration(animationName);
}

float StateAnimation::eventTimeOr(const std::string& key, float otherwise) const {
    return hasAnimation && !isBlank(key) ? player->getAnimationEventTime(animationName, key) : otherwise;
}

void StateAnimation::resolveDelays(std::vector<ActionEventHolderDelayed>& actions) const {
    if (!hasAnimation)
        return;
    for (ActionEventHolderDelayed& action : actions)
        action.delay = eventTimeOr(action.delayKey, action.delay);
    // `AnimatedActionState` fires from the front and stops at the first action that is not yet
    // due, so an unsorted late one would hold back the rest.
    ActionEventHolderExtension::sortByDelay(actions);
}

void StateAnimation::startAnimation(float speed, float fallbackSpeed) const {
    if (!LogUtil::logFailures([&] { player->playAnimation(animationName, completeMode, speed); }))
        player->playDefaultAnimation(fallbackSpeed);
}

void StateAnimation::restartAnimation() const {
    if (player)
        player->reset();
}

} // namespace Kelvo::Marchfall::Dungeon
