#include "engine/world/camera.h"

#include "engine/application.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

namespace Engine {

float Camera::aspect() const {
    const Vec2 pixels = pixelSize();
    return pixels.x / pixels.y;
}

Rect Camera::visibleArea() const {
    return Rect::fromCenter(transform().position(), Vec2(aspect(), 1) * (2 * orthographicSize_));
}

const std::shared_ptr<Texture>& Camera::targetTexture() const {
    if (!target && targetSize.x > 0 && targetSize.y > 0)
        target = Texture::createRenderTarget(targetSize.x, targetSize.y);
    return target;
}

Vec2 Camera::pixelSize() const {
    const auto& texture = targetTexture();
    return glm::max(texture ? Vec2i(texture->width(), texture->height()) : Application::instance().screenSize(), 1);
}

Affine Camera::worldToPixels(Vec2 pixels) const {
    const float pixelsPerUnit = pixels.y / (2 * std::max(orthographicSize_, 0.001f));
    return Affine::translation(pixels / 2.0f) * Affine::scaling(Vec2(pixelsPerUnit)) *
           Affine::translation(-transform().position());
}

void Camera::onDisabled() {
    Renderer::remove(*this);
    still.release();
    stillCount = 0;
}

void Camera::prepareView(Vec2i screenSize) {
    stillCount = 0;
    if (targetTexture()) { // a camera that draws into a texture draws all it shows
        still.release();
        return;
    }
    collect(glm::max(screenSize, 1));
    stillCount = still.prepare(items, Vec2i(itemsPixels));
}

void Camera::drawView(DrawList& list) {
    if (itemsPixels != list.size()) { // not prepared for this list
        stillCount = 0;
        collect(list.size());
    }
    still.draw(list);
    for (std::size_t i = stillCount; i < items.size(); ++i)
        items[i].renderer->draw(list, items[i].toPixels, items[i].renderer->paint());
    itemsPixels = {};
}

void Camera::collect(Vec2 pixels) {
    const Affine view = worldToPixels(pixels);
    const Rect shown = Rect::fromMinMax(Vec2(0), pixels);
    itemsPixels = pixels;
    items.clear();
    for (WorldRenderer* renderer : WorldRenderer::all()) {
        if (!renderer->isVisible() || (cullingMask_ >> renderer->sceneObject().layer() & 1) == 0)
            continue;
        const Affine toPixels = view * renderer->drawnTransform();
        if (const auto bounds = renderer->localBounds(); bounds && !shown.overlaps(toPixels.bounds(*bounds)))
            continue;
        const Sortable::Key key = renderer->sortKey();
        items.push_back({renderer->group() ? renderer->group()->sortKey() : key, key, renderer, toPixels});
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.outer != b.outer ? a.outer < b.outer : a.inner < b.inner; });
}

} // namespace Engine
