/*
 * Places, sorts and tints the scenery: barriers once, as they are created, and the rest again in
 * each late frame, from where the camera then stands.
 */
#include "game/battle/world/scenery.h"

#include "engine/scene/scene_object.h"
#include "engine/world/world_renderer.h"
#include "game/battle/feedback/unit_overlays.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/dungeon_manager.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

float heightAboveCamera(const Engine::Component& scenery) {
    // Without a camera the height is 0, so a billboard gets order -1 and an occluder stays visible
    // in `backgroundColor`.
    const DungeonCamera* camera = DungeonManager::getCamera();
    return camera ? scenery.transform().position().y - camera->transform().position().y : 0;
}

} // namespace

void WorldBackground::onCreated() {
    baseOffset = transform().localPosition();
}

void WorldBackground::updateBackgroundPosition() {
    // Reckoned from the base each time, so the drift does not add up: at a speed of 50, a camera
    // at x = 10 shifts the layer by 5.
    if (const DungeonCamera* camera = DungeonManager::getCamera())
        transform().setLocalPosition(baseOffset + camera->transform().position() * scrollSpeed * 0.01f);
}

void WorldStaticBarrier::onCreated() {
    if (auto* renderer = getComponent<Engine::WorldRenderer>())
        renderer->setSortingOrder(sortingOrderAt(transform().position().y));
}

void BillboardVisual::onLateFrame() {
    if (isBackground && renderer)
        renderer->setSortingOrder(heightAboveCamera(*this) <= 230 ? -1 : -3);
}

void OccluderVisual::onLateFrame() {
    const float height = heightAboveCamera(*this);
    renderer->setVisible(height <= 220);
    renderer->setColor(height > 100 ? occluderColor : backgroundColor);
}

} // namespace Kelvo::Marchfall::Dungeon
