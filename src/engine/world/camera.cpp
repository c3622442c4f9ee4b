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

void Camera::drawView(DrawList& list) {
    const Affine view = worldToPixels(list.size());
    items.clear();
    for (WorldRenderer* renderer : WorldRenderer::all()) {
        if (!renderer->isVisible() || (cullingMask_ >> renderer->sceneObject().layer() & 1) == 0)
            continue;
        const Affine toPixels = view * renderer->drawnTransform();
        if (const auto bounds = renderer->localBounds(); bounds && !list.isVisible(toPixels.bounds(*bounds)))
            continue;
        const Sortable::Key key = renderer->sortKey();
        items.push_back({renderer->group() ? renderer->group()->sortKey() : key, key, renderer, toPixels});
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.outer != b.outer ? a.outer < b.outer : a.inner < b.inner; });
    for (const Item& item : items)
        item.renderer->draw(list, item.toPixels, item.renderer->paint());
}

} // namespace Engine
