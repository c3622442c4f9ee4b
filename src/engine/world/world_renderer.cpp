/*
 * Keeps the list of enabled renderers and works out their sort keys, places and paints. Each
 * renderer remembers its slot in the list, so that leaving takes no search. The body and the group
 * are looked up on enabling, on a change of parent and when a group regroups, and drawing uses
 * what was found then.
 */
#include "engine/world/world_renderer.h"

#include "core/singleton.h"
#include "engine/scene/scene_object.h"
#include "engine/world/physics.h"

#include <cmath>

namespace Engine {
namespace {

constexpr float ordersPerUnit = 10;

struct EnabledRenderers : Singleton<EnabledRenderers> {
    std::vector<WorldRenderer*> list;
};

} // namespace

Sortable::Key Sortable::sortKey() const {
    // A y of 2.5 takes 25 from the order. The clamp keeps the cast to int within range, and also
    // for a height that is not a number.
    const float byHeight = ySort ? std::fmin(std::fmax(-ordersPerUnit * transform().position().y, -1e8f), 1e8f) : 0;
    return {sortingLayer_, sortingOrder_ + static_cast<int>(byHeight), instanceId()};
}

void SortingGroup::regroup() {
    for (WorldRenderer* renderer : getComponentsInChildren<WorldRenderer>())
        renderer->findOwners();
}

std::span<WorldRenderer* const> WorldRenderer::all() {
    return EnabledRenderers::instance().list;
}

Affine WorldRenderer::drawnTransform() const {
    const Affine& placed = transform().localToWorld();
    return body ? Affine::translation(body->drawOffset()) * placed : placed;
}

Paint WorldRenderer::paint() const {
    return {.tint = group_ ? color() * group_->color() : color(),
            .blend = additive ? BlendMode::Additive : BlendMode::Normal,
            .flash = flash};
}

void WorldRenderer::onEnabled() {
    std::vector<WorldRenderer*>& list = EnabledRenderers::instance().list;
    indexInList = list.size();
    list.push_back(this);
    findOwners();
}

void WorldRenderer::onDisabled() {
    // The list may be gone before the last renderer, which then has nothing to leave.
    if (!EnabledRenderers::hasInstance())
        return;
    std::vector<WorldRenderer*>& list = EnabledRenderers::instance().list;
    // The last renderer moves into the freed slot and must learn its new index.
    list[indexInList] = list.back();
    list[indexInList]->indexInList = indexInList;
    list.pop_back();
}

void WorldRenderer::findOwners() {
    body = getComponentInParent<Body>();
    group_ = nullptr;
    // The walk goes on to the root, so an outer enabled group replaces an inner one.
    for (const SceneObject* object = &sceneObject(); object; object = object->parent()) {
        if (auto* found = object->getComponent<SortingGroup>(); found && found->enabled())
            group_ = found;
    }
}

} // namespace Engine
