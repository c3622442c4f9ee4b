#include "engine/world/still_layer.h"

#include "engine/render/texture.h"

#include <cmath>

namespace Engine {
namespace {

/// Whether, placed by `toPixels`, it fills all of `area` with opaque colour, so that what lay below no longer shows.
bool covers(const StillLayer::Item& item, const Affine& toPixels, const Rect& area) {
    const std::optional<Rect> rect = item.renderer->plainRect();
    const Paint paint = item.renderer->paint();
    if (!rect || toPixels.b != 0 || toPixels.c != 0 || paint.blend != BlendMode::Normal || paint.tint.a < 1)
        return false;
    const Rect covered = toPixels.bounds(*rect);
    return covered.x <= area.x && covered.y <= area.y && covered.xMax() >= area.xMax() && covered.yMax() >= area.yMax();
}

bool isWithin(Vec2i shift, int margin) {
    return std::abs(shift.x) <= margin && std::abs(shift.y) <= margin;
}

} // namespace

bool StillLayer::Look::operator==(const Look& other) const {
    return renderer == other.renderer && outer == other.outer && inner == other.inner && toView == other.toView &&
           paint.tint == other.paint.tint && paint.blend == other.paint.blend && paint.isGrey == other.paint.isGrey &&
           paint.flash == other.paint.flash && changes == other.changes;
}

StillLayer::~StillLayer() {
    release();
}

Rect StillLayer::areaOf(Vec2i origin, Vec2i size, int margin) {
    return Rect::fromMinMax(Vec2(-margin - origin), Vec2(size + margin - origin));
}

void StillLayer::lookWithin(const Layer& layer, const Rect& area, std::vector<Look>& into) {
    into.clear();
    for (const Look& look : layer.looks) {
        if (!look.bounds || look.bounds->overlaps(area))
            into.push_back(look);
    }
}

bool StillLayer::showsWithin(const Layer& layer, const Rect& area, const std::vector<Look>& looks) {
    auto next = looks.begin();
    for (const Look& look : layer.looks) {
        if (look.bounds && !look.bounds->overlaps(area))
            continue;
        if (next == looks.end() || !(*next == look))
            return false;
        ++next;
    }
    return next == looks.end();
}

std::size_t StillLayer::prepare(std::vector<Item>& frameItems, Vec2i size, Vec2 translation) {
    items = &frameItems;
    const bool isAfterHidden = std::exchange(wasHidden, false);
    std::swap(previous, current);
    current.looks.clear();
    current.size = {};
    count = 0;
    isShown = false;
    isRedrawn = false;
    if (frameItems.empty() || size.x <= 0 || size.y <= 0)
        return 0;
    // The picture starts from clear, and the camera's target does not. Over an opaque cover of all that the picture
    // holds the two give the same pixels; elsewhere translucent shapes over each other would round differently.
    const Vec2i origin(glm::round(translation));
    const Affine toOrigin = Affine::translation(Vec2(origin));
    const Item& front = frameItems.front();
    if (!covers(front, front.toView, areaOf(origin, size, 0)))
        return 0;

    // The layer stands at whole pixels, so that its picture, moved by whole pixels, has the pixels of drawing it.
    const SortingLayer lowest = front.outer.layer;
    bool isStill = true;
    for (; count < frameItems.size() && frameItems[count].outer.layer == lowest; ++count) {
        Item& item = frameItems[count];
        item.toPixels = toOrigin * item.toView;
        isStill = isStill && item.renderer->isStill(); // or the layer changes by itself
        const std::optional<Rect> bounds = item.renderer->localBounds();
        current.looks.push_back({item.renderer, item.outer, item.inner, item.toView, item.renderer->paint(),
                                 item.renderer->changeCount(),
                                 bounds ? std::optional(item.toView.bounds(*bounds)) : std::nullopt});
    }
    if (!isStill) {
        current.looks.clear();
        count = 0;
        return 0;
    }
    current.origin = origin;
    current.size = size;

    // The picture is shown while it holds what the layer looks like, its cover among it, and is moved by no more
    // than its margin.
    const bool isPictured = pictureSize == size && isWithin(origin - pictureOrigin, pictureMargin) &&
                            showsWithin(current, areaOf(pictureOrigin, pictureSize, pictureMargin), pictured);
    if (!isPictured) {
        // A new one is made around the view once the layer has stood still for a frame. Where the view only moved
        // past the margin, the new one reaches further on the side that it moved to, as it is likely to go on. What
        // the camera collected in the frame before reaches over all that it holds if the view moved by no more than
        // the margin.
        const int margin = marginFor(size);
        Vec2i placed = origin;
        if (pictureSize == size && pictureMargin == margin) {
            const Vec2i shift = origin - pictureOrigin;
            for (int axis = 0; axis < 2; ++axis) {
                if (std::abs(shift[axis]) > margin)
                    placed[axis] += (shift[axis] > 0 ? 1 : -1) * (margin / 2);
            }
        }
        int usedMargin = margin;
        if (!covers(front, front.toView, areaOf(placed, size, margin))) {
            placed = origin;
            usedMargin = covers(front, front.toView, areaOf(origin, size, margin)) ? margin : 0;
        }
        const Rect area = areaOf(placed, size, usedMargin);
        lookWithin(current, area, pictured);
        // What the layer looked like while the camera was hidden is not known: it is taken to have stood still,
        // as it was all but always seen to, so that the frame that shows it again shows the picture.
        const bool hasStoodStill =
            isAfterHidden || (previous.size == size && isWithin(origin - previous.origin, margin) &&
                              showsWithin(previous, area, pictured));
        if (!hasStoodStill) {
            pictured.clear();
            pictureSize = {};
            count = 0;
            return 0;
        }
        pictureOrigin = placed;
        pictureSize = size;
        pictureMargin = usedMargin;
        isRedrawn = true;
    }
    const Vec2i textureSize = size + 2 * pictureMargin;
    if (!texture || texture->width() != textureSize.x || texture->height() != textureSize.y)
        texture = Texture::createRenderTarget(textureSize.x, textureSize.y);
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
    // The picture's pixels meet the screen's one for one, and over its opaque cover it hides what is under it.
    const Vec2 corner(current.origin - pictureOrigin - pictureMargin);
    Mesh quad;
    quad.addQuad({corner.x, corner.y, float(texture->width()), float(texture->height())}, Color::white().toBytes());
    list.drawOpaque(true);
    list.draw(quad, texture, Affine());
    list.drawOpaque(false);
}

void StillLayer::release() {
    if (isAdded)
        Renderer::remove(*this);
    isAdded = false;
    texture.reset();
    items = nullptr;
    count = 0;
    isShown = false;
    isRedrawn = false;
    wasHidden = false;
    current = {};
    previous = {};
    pictured.clear();
    pictureSize = {};
}

void StillLayer::hide() {
    wasHidden = true;
    items = nullptr;
    count = 0;
    isShown = false;
    isRedrawn = false;
}

void StillLayer::drawView(DrawList& list) {
    if (!items || !isShown) {
        // Drawn again while not shown, as when its sprites were still to come, or while the camera is hidden: it no
        // longer holds the layer.
        pictured.clear();
        pictureSize = {};
        return;
    }
    const Affine toPicture = Affine::translation(Vec2(pictureOrigin + pictureMargin));
    const Rect area = areaOf(pictureOrigin, pictureSize, pictureMargin);
    for (std::size_t i = 0; i < count; ++i) {
        const Item& item = (*items)[i];
        const Look& look = current.looks[i];
        if (!look.bounds || look.bounds->overlaps(area))
            item.renderer->draw(list, toPicture * item.toView, item.renderer->paint());
    }
}

} // namespace Engine
