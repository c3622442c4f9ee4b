/*
 * Shows currency rewards as sprites that rise from a target and fly to the formation target.
 * emit() turns rewards into requests, and the manager takes a pooled instance for each and moves
 * them all once a frame. An instance reports when it is done, and the manager then recycles it and
 * forgets it.
 */
#include "game/battle/feedback/combat_drop.h"

#include "engine/scene/component_class.h"
#include "engine/world/sprite_renderer.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/reward_data.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/world/dungeon_manager.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

void CombatDrop::emit(const RewardData& rewardData, const ITarget& spawnTarget) {
    const DungeonCamera* camera = DungeonManager::getCamera();
    Engine::Transform* destination = camera ? camera->getFormationTarget() : nullptr;
    if (!destination)
        return;
    for (const GameItemPtr& item : rewardData) {
        const auto currency = tryItemAs<ICurrencyItem>(item);
        // Items that are not currency, and currencies whose icon is not found, are passed over.
        if (Engine::SpritePtr sprite = currency ? Engine::Sprite::find(currency->iconName()) : nullptr)
            CombatDropManager::instance()->emitCombatDrop({spawnTarget.targetingPosition(), sprite, destination});
    }
}

void CombatDropInstance::setStats(const CombatDrop::Request& request, Random& random) {
    target = request.target;
    if (spriteRenderer)
        spriteRenderer->setSprite(request.sprite);
    // Instances are reused, so the timer and phase of the last flight must be reset.
    timer = 0;
    isFlyingUp = true;

    const float angle = random.range(0.f, 360.f);
    // The square root spreads the points evenly over the disc: a draw of 0.25 gives radius 0.5,
    // and a quarter of the area lies within it.
    const Vec2 inCircle = Engine::rotated({std::sqrt(random.value()), 0}, angle);
    const Vec2 side(inCircle.x >= 0 ? 1 : -1, inCircle.y >= 0 ? 1 : -1);
    // The minimum offset pushes along both axes by sign, and the disc fills the rest. With offsets
    // 0.5 and 1.25, (0.6, -0.8) becomes (0.95, -1.1).
    startPosition = request.spawnPos + side * spawnPointMinimumOffset +
                    inCircle * (spawnPointMaximumOffset - spawnPointMinimumOffset);
    transform().setPosition(startPosition);
}

bool CombatDropInstance::update(float deltaTime) {
    const Engine::Transform* destination = target.get();
    // The end is tested before moving, so a drop whose time is up, or whose destination is gone,
    // is not moved again.
    if (!destination || (!isFlyingUp && timer >= flyToPlayerAnimationDistanceCurve.duration()))
        return false;

    const Vec2 top = startPosition + Vec2(0, flyUpDistance);
    const Engine::Curve& curve = isFlyingUp ? flyUpAnimationDistanceCurve : flyToPlayerAnimationDistanceCurve;
    const float share = Engine::clamp01(curve.evaluate(timer));
    // The second phase reads the destination's position anew each frame, so the drop follows it
    // while it moves.
    transform().setPosition(isFlyingUp ? glm::mix(startPosition, top, share)
                                       : glm::mix(top, destination->position(), share));
    timer += deltaTime;
    // The second phase starts its own curve from zero; time left over from the rise is dropped.
    if (isFlyingUp && timer > curve.duration()) {
        isFlyingUp = false;
        timer = 0;
    }
    return true;
}

void CombatDropInstance::onCreated() {
    spriteRenderer = getComponentInChildren<Engine::SpriteRenderer>();
}

// The component is added to the dungeon manager's object on first use, so callers need no setup,
// only a null check.
CombatDropManager* CombatDropManager::instance() {
    DungeonManager* manager = DungeonManager::instance();
    return manager ? &manager->sceneObject().getOrAddComponent<CombatDropManager>() : nullptr;
}

void CombatDropManager::preload(PreloadList& futures) {
    futures.addPool<CombatDropInstance>(TemplatePoolManager::instance(), ASSET_PATH, 10, false);
}

void CombatDropManager::emitCombatDrop(const CombatDrop::Request& request) {
    if (TemplatePool* pool = TemplatePoolManager::instance().tryGetPool(ASSET_PATH)) {
        drops.push_back(&pool->getTemplateInstance<CombatDropInstance>());
        drops.back()->setStats(request, random);
    }
}

void CombatDropManager::clear() {
    // The list is emptied before anything is recycled. A handle may be empty if its drop is
    // already gone.
    for (const auto& drop : std::exchange(drops, {})) {
        if (drop)
            drop->recycle();
    }
}

void CombatDropManager::onFrame() {
    const float deltaTime = DungeonManager::context().clock().deltaTime();
    // A drop that has vanished is simply removed, while a finished one is recycled first.
    std::erase_if(drops, [deltaTime](const Engine::Handle<CombatDropInstance>& drop) {
        if (drop && drop->update(deltaTime))
            return false;
        if (drop)
            drop->recycle();
        return true;
    });
}

} // namespace Kelvo::Marchfall::Dungeon
