#include "engine/world/physics.h"

#include "core/singleton.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

/// A query walks all colliders. For the few hundred of a battle that takes about a microsecond, and unlike a spatial
/// index it cannot miss one whose parent moved or whose layer changed.
struct PhysicsWorld : Singleton<PhysicsWorld> {
    auto placeOf(const CircleCollider& collider) {
        return std::ranges::lower_bound(colliders, collider.instanceId(), {}, &CircleCollider::instanceId);
    }

    std::vector<CircleCollider*> colliders; // oldest first
    bool isFrozen = false;
};

/// A box with rounded corners, which covers both shapes of query.
int overlap(Vec2 center, Vec2 halfSize, float rounding, int layerMask, std::vector<CircleCollider*>& results) {
    results.clear();
    for (CircleCollider* collider : PhysicsWorld::instance().colliders) {
        const SceneObject& object = collider->sceneObject();
        if ((layerMask >> object.layer() & 1) == 0)
            continue;
        const Affine& map = object.transform().localToWorld();
        const Vec2 position = map.apply(collider->offset());
        const float scale = std::sqrt(std::max(map.a * map.a + map.b * map.b, map.c * map.c + map.d * map.d));
        const float reach = rounding + collider->radius() * scale;
        const float dx = std::max(std::abs(position.x - center.x) - halfSize.x, 0.0f);
        const float dy = std::max(std::abs(position.y - center.y) - halfSize.y, 0.0f);
        if (reach >= 0 && dx * dx + dy * dy <= reach * reach)
            results.push_back(collider);
    }
    return static_cast<int>(results.size());
}

} // namespace

void CircleCollider::onEnabled() {
    PhysicsWorld& world = PhysicsWorld::instance();
    world.colliders.insert(world.placeOf(*this), this);
}

void CircleCollider::onDisabled() {
    if (PhysicsWorld::hasInstance())
        std::erase(PhysicsWorld::instance().colliders, this);
}

Vec2 Body::position() const {
    return transform().position();
}

void Body::setPosition(Vec2 position) {
    stepMovedIn = never;
    transform().setPosition(position);
}

void Body::movePosition(Vec2 destination) {
    if (Physics::isFrozen())
        return;
    if (Time::inFixedStep()) {
        if (std::exchange(stepMovedIn, Time::fixedStepCount()) != Time::fixedStepCount())
            stepMove = {};
        stepMove += destination - position();
    }
    transform().setPosition(destination);
}

Vec2 Body::drawOffset() const {
    return stepMovedIn == Time::fixedStepCount() ? stepMove * (Time::fixedStepFraction() - 1) : Vec2(0);
}

int Physics::overlapCircle(Vec2 center, float radius, int layerMask, std::vector<CircleCollider*>& results) {
    return overlap(center, Vec2(0), radius, layerMask, results);
}

int Physics::overlapBox(Vec2 center, Vec2 size, int layerMask, std::vector<CircleCollider*>& results) {
    return overlap(center, glm::abs(size) / 2.0f, 0, layerMask, results);
}

std::vector<CircleCollider*> Physics::overlapCircle(Vec2 center, float radius, int layerMask) {
    std::vector<CircleCollider*> results;
    overlapCircle(center, radius, layerMask, results);
    return results;
}

std::vector<CircleCollider*> Physics::overlapBox(Vec2 center, Vec2 size, int layerMask) {
    std::vector<CircleCollider*> results;
    overlapBox(center, size, layerMask, results);
    return results;
}

bool Physics::isFrozen() {
    return PhysicsWorld::instance().isFrozen;
}

void Physics::setFrozen(bool frozen) {
    PhysicsWorld::instance().isFrozen = frozen;
}

} // namespace Engine
