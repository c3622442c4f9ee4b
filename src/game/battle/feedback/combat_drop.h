#pragma once

#include "core/random.h"
#include "engine/math/curve.h"
#include "engine/render/sprite.h"
#include "framework/economy/fwd.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/world/dungeon_camera.h"

namespace Engine {
class SpriteRenderer;
}

namespace Kelvo::Marchfall::Dungeon {

/// The coins that pop out of a fallen enemy and fly to the leader. They are only a picture: the reward is already paid.
namespace CombatDrop {

struct Request {
    Engine::Vec2 spawnPos{};
    Engine::SpritePtr sprite;
    FollowTarget target;
};

/// One drop for each currency among the rewards, whatever its amount.
void emit(const RewardData& rewardData, const ITarget& spawnTarget);

} // namespace CombatDrop

/// One drop: it rises, and then homes in on its destination.
class CombatDropInstance final : public SimpleRecyclable {
public:
    void setStats(const CombatDrop::Request& request, Random& random);
    /// Answers false once it has arrived, or has nowhere to go.
    bool update(float deltaTime);

    void onCreated() override;

private:
    float spawnPointMinimumOffset = 0;
    float spawnPointMaximumOffset = 1.25f;
    float flyUpDistance = 1.5f;
    // The share of the way, over the seconds of each phase.
    Engine::Curve flyUpAnimationDistanceCurve;
    Engine::Curve flyToPlayerAnimationDistanceCurve;

    Engine::Handle<Engine::SpriteRenderer> spriteRenderer;
    FollowTarget target;
    Engine::Vec2 startPosition{};
    float timer = 0;
    bool isFlyingUp = true;

    ENGINE_FIELDS(SimpleRecyclable, spawnPointMinimumOffset, spawnPointMaximumOffset, flyUpDistance,
                  flyUpAnimationDistanceCurve, flyToPlayerAnimationDistanceCurve)
};

/// Moves and pools the drops.
class CombatDropManager final : public Engine::Component {
public:
    /// Below "Template/".
    static constexpr const char* ASSET_PATH = "Worlds/CombatDrop";

    /// Beside the dungeon manager; null without one.
    static CombatDropManager* instance();

    void preload(PreloadList& futures);
    /// Does nothing until the template is loaded.
    void emitCombatDrop(const CombatDrop::Request& request);
    int dropCount() const { return static_cast<int>(drops.size()); }
    void clear();

    void onFrame() override;

private:
    std::vector<Engine::Handle<CombatDropInstance>> drops;
    Random random{0};
};

} // namespace Kelvo::Marchfall::Dungeon
