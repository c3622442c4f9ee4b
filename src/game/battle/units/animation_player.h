#pragma once

#include "engine/world/world_renderer.h"
#include "game/battle/effects/target.h"
#include "ui/core/animation_complete_mode.h"

#include <memory>
#include <optional>
#include <vector>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Engine {
class SkeletonRenderer;
struct SkeletonClip;
} // namespace Engine

namespace Kelvo::Marchfall::Dungeon {

/// What states ask of a unit's animation.
class AnimationPlayer : public Engine::Component {
public:
    /// The clip that is already playing in the same mode goes on, at the new speed.
    virtual void playAnimation(const std::string& animationName, AnimationCompleteMode completeMode, float timeScale,
                               bool isQueue = false) = 0;
    virtual void playDefaultAnimation(float timeScale) = 0;
    /// Both warn and answer 0 for a name that is not known.
    virtual float getAnimationDuration(const std::string& animationName) = 0;
    virtual float getAnimationEventTime(const std::string& animationName, const std::string& eventName) = 0;
    virtual void setEnableRenderer(bool enable) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    /// Stops whatever is playing.
    virtual void reset() = 0;

protected:
    std::string defaultAnimation;

    ENGINE_FIELDS(Engine::Component, defaultAnimation)
};

/// What a unit asks of whatever draws it.
class IUnitVisual {
public:
    virtual void setEnableRenderer(bool enable) = 0;
    virtual void updateHorizontalFacing(HorizontalFacingDirection facingDirection) = 0;
    virtual void setSortingOrder(int order) = 0;
    virtual void setSortingLayer(Engine::SortingLayer layer) = 0;
    /// Shows that the unit was hit.
    virtual void flash() = 0;
    virtual void initialize() = 0;
    virtual void clear() = 0;

protected:
    ~IUnitVisual() = default;
};

/// Animates the skeleton on or below its object. In a formation of more units than `limitFrameThreshold` it leaves the
/// pace to the `SkeletonAnimationPlayerManager`, and saves up the time between its turns.
class SkeletonAnimationPlayer final : public AnimationPlayer, public IUnitVisual {
public:
    SkeletonAnimationPlayer();
    ~SkeletonAnimationPlayer() override;

    void playAnimation(const std::string& animationName, AnimationCompleteMode completeMode, float timeScale,
                       bool isQueue = false) override;
    void playDefaultAnimation(float timeScale) override;
    float getAnimationDuration(const std::string& animationName) override;
    float getAnimationEventTime(const std::string& animationName, const std::string& eventName) override;
    void setEnableRenderer(bool enable) override;
    void pause() override;
    void resume() override;
    void reset() override;

    void updateHorizontalFacing(HorizontalFacingDirection facingDirection) override;
    void setSortingOrder(int order) override;
    void setSortingLayer(Engine::SortingLayer layer) override;
    void flash() override;
    void initialize() override;
    void clear() override;

    /// Plays the time saved up since the last turn.
    void updateAnimation();

private:
    void onCreated() override;
    void onFrame() override;
    void onAnimationStateStart(const std::string& animationName);
    Engine::SkeletonRenderer* renderer();
    const Engine::SkeletonClip* getAnimation(const std::string& animationName);
    void showFlash(float secondsLeft);
    void leaveRotation();

    Engine::Handle<Engine::SkeletonRenderer> skeletonAnimation;
    HorizontalFacingDirection defaultHorizontalFacingDirection = HorizontalFacingDirection::Right;
    std::optional<int> limitFrameThreshold;

    float lastUpdateDeltaTime = 0;
    float flashLeft = 0;
    bool isPaused = false;
    std::unique_ptr<Registration> startWatch; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(AnimationPlayer, skeletonAnimation, defaultHorizontalFacingDirection, limitFrameThreshold)
};

/// Advances the registered players in rotation, a limited number of them in each frame. It lives in the battle scene.
class SkeletonAnimationPlayerManager final : public Engine::Component {
public:
    /// Null while there is no battle scene.
    static SkeletonAnimationPlayerManager* instance();

    /// Ignores a player that is already registered.
    void add(SkeletonAnimationPlayer& player);
    void remove(SkeletonAnimationPlayer& player);
    void clear();
    /// Reads the limit from the game's settings.
    void onChangeDungeonFps();

private:
    void onCreated() override;
    void onFrame() override;

    std::vector<Engine::Handle<SkeletonAnimationPlayer>> animationPlayers;
    std::optional<int> maxUpdateCountPerFrame;
    std::size_t nextUpdateIndex = 0;
};

} // namespace Kelvo::Marchfall::Dungeon
