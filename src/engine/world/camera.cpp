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

void Camera::onCreated() {
    if (targetSize.x <= 0 || targetSize.y <= 0)
        return;
    Renderer::instance().expectTarget(targetTexture());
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
    const Vec2i pixels = glm::max(screenSize, 1);
    collect(Vec2(pixels), StillLayer::reach(pixels));
    stillCount = still.prepare(items, pixels, worldToPixels(itemsPixels).origin());
}

void Camera::prepareHidden() {
    // Nothing is collected, and the picture of the lowest layer is kept for when the camera shows again.
    stillCount = 0;
    items.clear();
    itemsPixels = {};
    still.hide();
}

void Camera::drawView(DrawList& list) {
    if (itemsPixels != list.size()) { // not prepared for this list
        stillCount = 0;
        collect(list.size(), 0);
    }
    if (stillCount > 0)
        still.draw(list);
    for (std::size_t i = stillCount; i < items.size(); ++i) {
        if (items[i].isOnScreen)
            items[i].renderer->draw(list, items[i].toPixels, items[i].renderer->paint());
    }
    itemsPixels = {};
}

void Camera::collect(Vec2 pixels, int reach) {
    const Affine view = worldToPixels(pixels);
    const Affine toView = Affine::scaling(Vec2(view.a, view.d));
    // What is collected beyond the screen is for the picture of the lowest layer alone. That layer may stand up to
    // half a pixel off the view, so a pixel more counts as on the screen.
    const Rect screen = Rect::fromMinMax(Vec2(-1), pixels + 1.0f);
    const Rect collected = Rect::fromMinMax(Vec2(float(-reach)), pixels + float(reach));
    itemsPixels = pixels;
    items.clear();
    for (WorldRenderer* renderer : WorldRenderer::all()) {
        if (!renderer->isVisible() || (cullingMask_ >> renderer->sceneObject().layer() & 1) == 0)
            continue;
        const Affine drawn = renderer->drawnTransform();
        const Affine toPixels = view * drawn;
        bool isOnScreen = true;
        if (const auto bounds = renderer->localBounds()) {
            const Rect shown = toPixels.bounds(*bounds);
            if (!collected.overlaps(shown))
                continue;
            isOnScreen = screen.overlaps(shown);
        }
        const Sortable::Key key = renderer->sortKey();
        items.push_back({renderer->group() ? renderer->group()->sortKey() : key, key, renderer, toPixels,
                         toView * drawn, isOnScreen});
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.outer != b.outer ? a.outer < b.outer : a.inner < b.inner; });
}

} // namespace Engine
