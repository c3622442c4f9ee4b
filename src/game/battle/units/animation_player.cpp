/*
 * Plays a unit's skeleton animations and, in large formations, shares out the cost of advancing
 * them. `initialize` may switch a player to manual and register it, after which `onFrame` only
 * saves up time and the manager's rotation spends it through `updateAnimation`; `clear` takes the
 * player out again. The renderer's manual flag doubles as the mark of being registered, so the two
 * have to change together. The manager is reached through a singleton that only holds a handle,
 * and it may be absent.
 */
#include "game/battle/units/animation_player.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/scene/scene_object.h"
#include "engine/world/skeleton_renderer.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/battle/world/dungeon_manager.h"
#include "runtime/time/game_clock.h"

#include <algorithm>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

constexpr float flashSeconds = 0.14f;
constexpr float flashStrength = 0.7f;

struct LiveManager : Singleton<LiveManager> {
    Engine::Handle<SkeletonAnimationPlayerManager> manager;
};

} // namespace

SkeletonAnimationPlayer::SkeletonAnimationPlayer() = default;
SkeletonAnimationPlayer::~SkeletonAnimationPlayer() = default;

void SkeletonAnimationPlayer::onCreated() {
    if (renderer())
        startWatch = std::make_unique<Registration>(
            renderer()->skeleton().onStart().subscribe([this](const auto& clip) { onAnimationStateStart(clip); }));
}

// Found on demand, because a state may ask for its clip before this component has been created.
Engine::SkeletonRenderer* SkeletonAnimationPlayer::renderer() {
    if (!skeletonAnimation)
        skeletonAnimation = getComponentInChildren<Engine::SkeletonRenderer>();
    return skeletonAnimation.get();
}

void SkeletonAnimationPlayer::onFrame() {
    const float deltaTime = DungeonManager::context().clock().deltaTime();
    if (skeletonAnimation && skeletonAnimation->isManual())
        lastUpdateDeltaTime += deltaTime;
    if (flashLeft > 0)
        showFlash(flashLeft - deltaTime);
}

void SkeletonAnimationPlayer::onAnimationStateStart(const std::string& animationName) {
    // `playAnimation` sets the speed for the whole track, so a clip played at 2 would pass that
    // speed on to the default animation queued behind it.
    if (animationName == defaultAnimation)
        renderer()->skeleton().trackTimeScale = 1;
}

void SkeletonAnimationPlayer::playAnimation(const std::string& animationName, AnimationCompleteMode completeMode,
                                            float timeScale, bool isQueue) {
    if (!renderer())
        return;
    Engine::Skeleton& skeleton = renderer()->skeleton();
    const Engine::Skeleton::Entry* entry = skeleton.current();
    const bool loop = completeMode == AnimationCompleteMode::Loop;

    // Otherwise the fallback queued by an earlier call would still be waiting behind the new clip.
    skeleton.clearQueue();
    if (isQueue) {
        skeleton.addAnimation(animationName, loop);
    } else if (!entry || entry->name() != animationName || entry->loop != loop) {
        skeleton.setAnimation(animationName, loop);
        // Time saved up for the old clip must not push the new one forward.
        lastUpdateDeltaTime = 0;
    }
    // Set after the clip, because starting the default animation may put the speed back to 1 in
    // `onAnimationStateStart`.
    skeleton.trackTimeScale = timeScale;
    if (completeMode == AnimationCompleteMode::Fallback && !defaultAnimation.empty())
        skeleton.addAnimation(defaultAnimation, true);
}

void SkeletonAnimationPlayer::playDefaultAnimation(float timeScale) {
    playAnimation(defaultAnimation, AnimationCompleteMode::Loop, timeScale);
}

const Engine::SkeletonClip* SkeletonAnimationPlayer::getAnimation(const std::string& animationName) {
    if (!renderer() || !renderer()->skeletonData())
        return nullptr;
    const Engine::SkeletonClip* clip = renderer()->skeletonData()->findClip(animationName);
    if (!clip)
        LogUtil::logWarning("Skeleton animation not found: " + animationName);
    return clip;
}

float SkeletonAnimationPlayer::getAnimationDuration(const std::string& animationName) {
    const Engine::SkeletonClip* clip = getAnimation(animationName);
    return clip ? clip->duration : 0;
}

float SkeletonAnimationPlayer::getAnimationEventTime(const std::string& animationName, const std::string& eventName) {
    const Engine::SkeletonClip* clip = getAnimation(animationName);
    if (!clip)
        return 0;
    const std::optional<float> time = clip->eventTime(eventName);
    if (!time) {
        LogUtil::logWarning(fmt::format("Skeleton animation event not found: animationName={}, eventName={}",
                                        animationName, eventName));
    }
    return time.value_or(0);
}

void SkeletonAnimationPlayer::setEnableRenderer(bool enable) {
    if (renderer())
        renderer()->setVisible(enable);
}

void SkeletonAnimationPlayer::pause() {
    isPaused = true;
    if (renderer())
        renderer()->skeleton().timeScale = 0;
}

void SkeletonAnimationPlayer::resume() {
    isPaused = false;
    if (renderer())
        renderer()->skeleton().timeScale = 1;
}

void SkeletonAnimationPlayer::reset() {
    if (renderer())
        renderer()->skeleton().clearTrack();
}

void SkeletonAnimationPlayer::updateHorizontalFacing(HorizontalFacingDirection facingDirection) {
    if (renderer())
        renderer()->skeleton().flipX = facingDirection != defaultHorizontalFacingDirection;
}

void SkeletonAnimationPlayer::setSortingOrder(int order) {
    if (renderer())
        renderer()->setSortingOrder(order);
}

void SkeletonAnimationPlayer::setSortingLayer(Engine::SortingLayer layer) {
    if (renderer())
        renderer()->setSortingLayer(layer);
}

void SkeletonAnimationPlayer::flash() {
    // A flash runs out before the next begins, or a boss under a rain of blows would be white for good.
    if (flashLeft <= 0)
        showFlash(flashSeconds);
}

void SkeletonAnimationPlayer::showFlash(float secondsLeft) {
    flashLeft = std::max(secondsLeft, 0.f);
    // Squared, so the flash fades fast at first: 0.14 s left gives an alpha of 0.7, 0.07 s gives
    // 0.7 * 0.25 = 0.175, and 0 removes it.
    const float share = flashLeft / flashSeconds;
    if (renderer())
        renderer()->setFlash(Engine::Color::white().withAlpha(flashStrength * share * share));
}

void SkeletonAnimationPlayer::initialize() {
    SkeletonAnimationPlayerManager* manager = SkeletonAnimationPlayerManager::instance();
    if (!renderer() || !manager)
        return;
    // Strictly less: a threshold of 20 joins the rotation at a limit of 21, not at 20. Without a
    // threshold the player leaves any rotation that an earlier `initialize` put it in.
    if (limitFrameThreshold && *limitFrameThreshold < DungeonManager::currentUnitLimit()) {
        renderer()->setManual(true);
        manager->add(*this);
    } else {
        leaveRotation();
    }
}

void SkeletonAnimationPlayer::clear() {
    leaveRotation();
    // Also sets `flashLeft` to 0, so that the next `flash` is not refused.
    showFlash(0);
    reset();
}

void SkeletonAnimationPlayer::leaveRotation() {
    // A player that is not manual is not registered either, and `remove` could log an error for
    // it.
    if (!renderer() || !renderer()->isManual())
        return;
    renderer()->setManual(false);
    if (SkeletonAnimationPlayerManager* manager = SkeletonAnimationPlayerManager::instance())
        manager->remove(*this);
}

void SkeletonAnimationPlayer::updateAnimation() {
    // `exchange` empties the store as it is read, so saved time is played once: three frames of
    // 0.02 s advance the skeleton by 0.06 s.
    if (renderer() && !isPaused)
        renderer()->skeleton().advance(std::exchange(lastUpdateDeltaTime, 0.f));
}

SkeletonAnimationPlayerManager* SkeletonAnimationPlayerManager::instance() {
    return LiveManager::instance().manager.get();
}

void SkeletonAnimationPlayerManager::onCreated() {
    LiveManager::instance().manager = this;
    onChangeDungeonFps();
}

void SkeletonAnimationPlayerManager::onChangeDungeonFps() {
    maxUpdateCountPerFrame = GameSettingInfo::manager().getAsInt("dungeonLowFpsAnimMaxUpdateCountPerFrame");
}

void SkeletonAnimationPlayerManager::onFrame() {
    // Wraps only at the start of a frame, so no player gets two turns in one. With 10 players and
    // a limit of 4, the frames take places 0-3, 4-7, 8-9 and then 0-3 again.
    if (nextUpdateIndex >= animationPlayers.size())
        nextUpdateIndex = 0;
    int turnsLeft = maxUpdateCountPerFrame.value_or(std::numeric_limits<int>::max());
    while (turnsLeft > 0 && nextUpdateIndex < animationPlayers.size()) {
        SkeletonAnimationPlayer* player = animationPlayers[nextUpdateIndex++].get();
        // A vanished or inactive player uses up no turn.
        if (player && player->isActiveAndEnabled()) {
            player->updateAnimation();
            --turnsLeft;
        }
    }
}

void SkeletonAnimationPlayerManager::add(SkeletonAnimationPlayer& player) {
    if (std::find(animationPlayers.begin(), animationPlayers.end(), &player) == animationPlayers.end())
        animationPlayers.emplace_back(&player);
}

void SkeletonAnimationPlayerManager::remove(SkeletonAnimationPlayer& player) {
    // Players may still leave one by one after `clear` has emptied the list; that is not logged.
    if (animationPlayers.empty())
        return;
    const auto place = std::find(animationPlayers.begin(), animationPlayers.end(), &player);
    if (place == animationPlayers.end())
        return LogUtil::logError("animation player not found in animation list");
    // Erasing moves later players down by one. With the index at 5 and place 2 removed, it becomes
    // 4 and still points at the same player, who would otherwise miss a turn.
    if (static_cast<std::size_t>(place - animationPlayers.begin()) < nextUpdateIndex)
        --nextUpdateIndex;
    animationPlayers.erase(place);
}

void SkeletonAnimationPlayerManager::clear() {
    animationPlayers.clear();
    // Left as it was, the index could make players added later wait for the next wrap.
    nextUpdateIndex = 0;
}

} // namespace Kelvo::Marchfall::Dungeon
