#include "engine/world/still_layer.h"

#include "engine/render/texture.h"

namespace Engine {
namespace {

/// Whether it fills the whole target with opaque colour, so that what lay below no longer shows.
bool coversAll(const StillLayer::Item& item, Vec2 size) {
    const std::optional<Rect> rect = item.renderer->plainRect();
    const Paint paint = item.renderer->paint();
    const Affine& toPixels = item.toPixels;
    if (!rect || toPixels.b != 0 || toPixels.c != 0 || paint.blend != BlendMode::Normal || paint.tint.a < 1)
        return false;
    const Rect covered = toPixels.bounds(*rect);
    return covered.x <= 0 && covered.y <= 0 && covered.xMax() >= size.x && covered.yMax() >= size.y;
}

} // namespace

bool StillLayer::Look::operator==(const Look& other) const {
    return renderer == other.renderer && outer == other.outer && inner == other.inner && toPixels == other.toPixels &&
           paint.tint == other.paint.tint && paint.blend == other.paint.blend && paint.isGrey == other.paint.isGrey &&
           paint.flash == other.paint.flash && changes == other.changes;
}

StillLayer::~StillLayer() {
    release();
}

std::size_t StillLayer::prepare(const std::vector<Item>& frameItems, Vec2i size) {
    items = &frameItems;
    previous.swap(current);
    current.clear();
    count = 0;
    isShown = false;
    if (frameItems.empty() || size.x <= 0 || size.y <= 0)
        return 0;
    // The picture starts from clear, and the camera's target does not. Over an opaque cover of the whole target the two
    // give the same pixels; elsewhere translucent shapes over each other would round differently.
    if (!coversAll(frameItems.front(), Vec2(size)))
        return 0;
    const SortingLayer lowest = frameItems.front().outer.layer;
    while (count < frameItems.size() && frameItems[count].outer.layer == lowest) {
        const Item& item = frameItems[count];
        if (!item.renderer->isStill()) { // the layer changes by itself
            current.clear();
            count = 0;
            return 0;
        }
        current.push_back({item.renderer, item.outer, item.inner, item.toPixels, item.renderer->paint(),
                           item.renderer->changeCount()});
        ++count;
    }

    // A picture is made once the layer has stood still for a frame, and shown while it is what the layer looks like.
    const bool isPictured = pictureSize == size && pictured == current;
    if (!isPictured && current != previous)
        return 0;
    if (!texture || texture->width() != size.x || texture->height() != size.y) {
        texture = Texture::createRenderTarget(size.x, size.y);
        pictureSize = {};
    }
    if (!isAdded) {
        Renderer::instance().add(*this);
        isAdded = true;
    }
    isShown = true;
    return count;
}

void StillLayer::draw(DrawList& list) const {
    if (!isShown || !texture)
        return;
    Mesh quad;
    quad.addQuad({0, 0, list.size().x, list.size().y}, Color::white().toBytes());
    list.draw(quad, texture, Affine());
}

void StillLayer::release() {
    if (isAdded)
        Renderer::remove(*this);
    isAdded = false;
    texture.reset();
    items = nullptr;
    count = 0;
    isShown = false;
    current.clear();
    previous.clear();
    pictured.clear();
    pictureSize = {};
}

void StillLayer::drawView(DrawList& list) {
    pictured = current;
    pictureSize = texture ? Vec2i(texture->width(), texture->height()) : Vec2i{};
    if (!items)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const Item& item = (*items)[i];
        item.renderer->draw(list, item.toPixels, item.renderer->paint());
    }
}

} // namespace Engine
