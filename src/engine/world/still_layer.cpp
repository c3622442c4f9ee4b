#include "engine/world/still_layer.h"

#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"
#include "engine/text/glyph_cache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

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

Rect moved(const Rect& rect, Vec2 by) {
    return {rect.x + by.x, rect.y + by.y, rect.width, rect.height};
}

bool isWithin(Vec2i shift, int margin) {
    return std::abs(shift.x) <= margin && std::abs(shift.y) <= margin;
}

/// A stretch of whole pixels along an axis, and what takes it to the texels of a picture that wraps around.
struct Stretch {
    int from = 0, to = 0;
    int shift = 0;
};

/// The one or two stretches of [from, to) that each reach the texels of a picture `length` texels long without
/// wrapping around, where `shift` takes a pixel to its texel once wrapped.
std::array<Stretch, 2> wrapped(int from, int to, int shift, int length, int& count) {
    const int first = ((from + shift) % length + length) % length;
    const int end = std::min(to, from + length - first);
    count = end < to ? 2 : 1;
    return {Stretch{from, end, first - from}, Stretch{end, to, first - from - length}};
}

Rect roundedOut(const Rect& rect) {
    return Rect::fromMinMax(glm::floor(rect.min()), glm::ceil(rect.max()));
}

/// Gathers the parts of a picture that are to be drawn again into a few rectangles that do not overlap: a grid of
/// cells lies over the picture, each cell takes the rectangle around what was noted within it, those of a row that meet
/// at the same height are taken as one, as the bands that a moved picture draws are, and so are those of rows that meet
/// across the same columns.
class Cells {
public:
    /// Of a picture of whole pixels.
    explicit Cells(const Rect& area)
        : area(area), cell(std::ceil(area.width / float(across)), std::ceil(area.height / float(across))) {}

    void add(const Rect& part) {
        const Rect within = part.intersection(area);
        if (within.isEmpty())
            return;
        const auto column = [&](float x) { return std::clamp(int((x - area.x) / cell.x), 0, across - 1); };
        const auto row = [&](float y) { return std::clamp(int((y - area.y) / cell.y), 0, across - 1); };
        for (int y = row(within.y); y <= row(within.yMax() - 1); ++y) {
            for (int x = column(within.x); x <= column(within.xMax() - 1); ++x) {
                const Rect box =
                    within.intersection({area.x + float(x) * cell.x, area.y + float(y) * cell.y, cell.x, cell.y});
                if (box.isEmpty())
                    continue;
                Rect& held = boxes[indexOf(x, y)];
                held = held.isEmpty() ? box : held.united(box);
            }
        }
    }

    void gather(std::vector<Rect>& into) const {
        into.clear();
        for (int y = 0; y < across; ++y) {
            const std::size_t rowStart = into.size();
            for (int x = 0; x < across; ++x) {
                const Rect& box = boxes[indexOf(x, y)];
                if (box.isEmpty())
                    continue;
                if (into.size() > rowStart && into.back().xMax() == box.x && into.back().y == box.y &&
                    into.back().height == box.height)
                    into.back().width += box.width;
                else
                    into.push_back(box);
            }
            // Each of the row's that meets one above across the same columns is taken into it.
            for (std::size_t i = rowStart; i < into.size();) {
                const Rect& below = into[i];
                const auto above =
                    std::find_if(into.begin(), into.begin() + std::ptrdiff_t(rowStart), [&](const Rect& each) {
                        return each.x == below.x && each.width == below.width && each.yMax() == below.y;
                    });
                if (above == into.begin() + std::ptrdiff_t(rowStart)) {
                    ++i;
                    continue;
                }
                above->height += below.height;
                into.erase(into.begin() + std::ptrdiff_t(i));
            }
        }
    }

private:
    static constexpr int across = 8;
    static std::size_t indexOf(int x, int y) { return std::size_t(y) * std::size_t(across) + std::size_t(x); }
    Rect area;
    Vec2 cell;
    std::array<Rect, std::size_t{across} * across> boxes{};
};

} // namespace

template <typename Visit>
void StillLayer::forEachPiece(const Rect& area, const Visit& piece) const {
    const Vec2i low(glm::round(area.min()));
    const Vec2i high(glm::round(area.max()));
    const Vec2i length(texture->width(), texture->height());
    int across = 0, down = 0;
    const auto columns = wrapped(low.x, high.x, ringShift.x, length.x, across);
    const auto rows = wrapped(low.y, high.y, ringShift.y, length.y, down);
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column) {
            const Stretch& x = columns[std::size_t(column)];
            const Stretch& y = rows[std::size_t(row)];
            if (x.from < x.to && y.from < y.to)
                piece(Rect::fromMinMax(Vec2(float(x.from), float(y.from)), Vec2(float(x.to), float(y.to))),
                      Vec2i(x.shift, y.shift));
        }
    }
}

void StillLayer::redraw(const Rect& area) {
    forEachPiece(area, [&](const Rect& piece, Vec2i shift) {
        pieces.push_back({piece, shift});
        // Of the texture's pixels from its top left, as a device takes them.
        const Rect texels = moved(piece, Vec2(shift));
        redrawn.push_back(
            {int(texels.x), texture->height() - int(texels.yMax()), int(texels.width), int(texels.height)});
    });
}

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
    const auto isWithin = [&](const Look& look) { return !look.bounds || look.bounds->overlaps(area); };
    auto next = std::ranges::find_if(looks, isWithin);
    for (const Look& look : layer.looks) {
        if (!isWithin(look))
            continue;
        if (next == looks.end() || !(*next == look))
            return false;
        next = std::find_if(next + 1, looks.end(), isWithin);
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
    // than its margin. A device that did not draw it, as a screenshot's does not, is given the last drawing, which
    // holds the whole picture unless the picture was last drawn in part, and shows what the layer looks like only
    // while its sprites are where they were drawn from. Pixels drawn while sprites stood in, or moved on their page,
    // are drawn again where the device holds the rest, and all of it is where it does not.
    const Rect pictureArea = areaOf(pictureOrigin, pictureSize, pictureMargin);
    const Renderer::Held held = texture ? Renderer::instance().drawingHeld(*texture) : Renderer::Held::Nothing;
    const bool isHeld = held == Renderer::Held::Whole;
    // What the device holds looks as the layer did but where `standingIn` says.
    const bool holdsLook = held != Renderer::Held::Nothing && (!standingIn.empty() || (isHeld && drawnSprites.isWhole));
    const bool isPictured = pictureSize == size && isWithin(origin - pictureOrigin, pictureMargin) &&
                            showsWithin(current, pictureArea, pictured);
    const bool isDrawnAsItLooks = drawnSprites.isWhole && (isHeld || (redrawn.empty() && drawnSprites.isAsNew()));
    if (!isPictured || !isDrawnAsItLooks) {
        // A new one is made around the view once the layer has stood still for a frame. Where the view only moved
        // past the margin, the new one reaches further on the side that it moved to, as it is likely to go on. What
        // the camera collected in the frame before reaches over all that it holds if the view moved by no more than
        // the margin. One whose pixels alone are missing is drawn again where it is, where sprites stood in alone if
        // the device holds the rest.
        const int margin = marginFor(size);
        Vec2i placed = isPictured ? pictureOrigin : origin;
        int usedMargin = isPictured ? pictureMargin : margin;
        if (!isPictured && pictureSize == size && pictureMargin == margin) {
            const Vec2i shift = origin - pictureOrigin;
            for (int axis = 0; axis < 2; ++axis) {
                if (std::abs(shift[axis]) > margin)
                    placed[axis] += (shift[axis] > 0 ? 1 : -1) * (margin / 2);
            }
        }
        if (!isPictured && !covers(front, front.toView, areaOf(placed, size, margin))) {
            placed = origin;
            usedMargin = covers(front, front.toView, areaOf(origin, size, margin)) ? margin : 0;
        }
        const Rect area = areaOf(placed, size, usedMargin);
        // Where the texture holds what the layer still looks like there, that part of it stays, and only what the new
        // picture reaches beyond it is drawn: the picture wraps around its texture, so that a pixel of the view has
        // the same texel in both. Only the part that stays need look the same: after a long move, as while the camera
        // was hidden, the far side of the old picture lies beyond what the camera collects, and what is missing there
        // is not drawn anyway. Where sprites stood in or moved as it was drawn, the part that stays is drawn again.
        const bool keepsPart = holdsLook && pictureSize == size && pictureMargin == usedMargin &&
                               area.overlaps(pictureArea) &&
                               (isPictured || showsWithin(current, area.intersection(pictureArea), pictured));
        lookWithin(current, area, pictured);
        // What the layer looked like while the camera was hidden is not known: it is taken to have stood still,
        // as it was all but always seen to, so that the frame that shows it again shows the picture.
        const bool hasStoodStill = isPictured || isAfterHidden ||
                                   (previous.size == size && isWithin(origin - previous.origin, margin) &&
                                    showsWithin(previous, area, pictured));
        if (!hasStoodStill) {
            pictured.clear();
            pictureSize = {};
            count = 0;
            return 0;
        }
        // What it reaches beyond the old one: a band across for the columns that come, and one along for the rows
        // that come, beside those; and where sprites stood in within what stays.
        std::vector<Rect> parts;
        if (keepsPart) {
            const Rect kept = area.intersection(pictureArea);
            if (area.x < kept.x || area.xMax() > kept.xMax()) {
                const float from = area.x < kept.x ? area.x : kept.xMax();
                const float to = area.x < kept.x ? kept.x : area.xMax();
                parts.push_back(Rect::fromMinMax({from, area.y}, {to, area.yMax()}));
            }
            if (area.y < kept.y || area.yMax() > kept.yMax()) {
                const float from = area.y < kept.y ? area.y : kept.yMax();
                const float to = area.y < kept.y ? kept.y : area.yMax();
                parts.push_back(Rect::fromMinMax({kept.x, from}, {kept.xMax(), to}));
            }
            for (const Rect& part : standingIn) {
                if (const Rect within = part.intersection(kept); !within.isEmpty())
                    parts.push_back(within);
            }
        }
        if (!keepsPart || (parts.empty() && !isDrawnAsItLooks)) {
            // A new picture starts at the texture's corner. One drawn again where it lies, for a device that does not
            // hold the last drawing, keeps where it wraps around: each pixel of the view is then drawn with the same
            // offset as in the bands that the other device drew, and rounds alike.
            const Vec2i textureSize = size + 2 * usedMargin;
            const bool isNew = !texture || texture->width() != textureSize.x || texture->height() != textureSize.y;
            if (isNew)
                texture = Texture::createRenderTarget(textureSize.x, textureSize.y);
            if (isNew || !isPictured)
                ringShift = placed + usedMargin;
            pieces.clear();
            redraw(area);
            redrawn.clear();
            isRedrawn = true;
        } else if (!parts.empty()) {
            pieces.clear();
            redrawn.clear();
            for (const Rect& part : parts)
                redraw(part);
            isRedrawn = true;
        }
        pictureOrigin = placed;
        pictureSize = size;
        pictureMargin = usedMargin;
    }
    if (!isAdded) {
        Renderer::instance().add(*this);
        isAdded = true;
    }
    isShown = true;
    for (const DrawList::SpriteTaken& each : rastersShown)
        each.cache->markUsed({each.key, each.level});
    return count;
}

void StillLayer::draw(DrawList& list) const {
    if (!isShown || !texture)
        return;
    // The picture's pixels meet the screen's one for one, and over its opaque cover it hides what is under it. The
    // screen shows it in up to four pieces, where it wraps around its texture.
    const Vec2 origin(current.origin);
    const Vec2 texels(float(texture->width()), float(texture->height()));
    Mesh quad;
    forEachPiece(Rect::fromMinMax(-origin, Vec2(current.size) - origin), [&](const Rect& piece, Vec2i shift) {
        const Rect from = moved(piece, Vec2(shift));
        quad.addQuad(moved(piece, origin), Color::white().toBytes(), {from.x / texels.x, 1 - from.yMax() / texels.y},
                     {from.xMax() / texels.x, 1 - from.y / texels.y});
    });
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
    pieces.clear();
    redrawn.clear();
    drawnSprites = {};
    rastersShown.clear();
    standingIn.clear();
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
        pieces.clear();
        redrawn.clear();
        drawnSprites = {};
        rastersShown.clear();
        standingIn.clear();
        return;
    }
    const GlyphCache& glyphs = GlyphCache::instance();
    Cells standIns(areaOf(pictureOrigin, pictureSize, pictureMargin));
    const DrawList::Mark start = list.mark();
    for (const Piece& piece : pieces) {
        const Affine toPicture = Affine::translation(Vec2(piece.shift));
        list.pushClip(moved(piece.area, Vec2(piece.shift)));
        for (std::size_t i = 0; i < count; ++i) {
            const Item& item = (*items)[i];
            const Look& look = current.looks[i];
            if (look.bounds && !look.bounds->overlaps(piece.area))
                continue;
            const DrawList::Mark before = list.mark();
            const int missing = glyphs.missesThisFrame();
            item.renderer->draw(list, toPicture * item.toView, item.renderer->paint());
            // What it fills lies within its bounds, and what stood in there is drawn again with all that lies there.
            if (glyphs.missesThisFrame() != missing || !list.spritesDrawn(before, list.mark()).isWhole)
                standIns.add(look.bounds ? roundedOut(*look.bounds).intersection(piece.area) : piece.area);
        }
        list.popClip();
    }
    drawnSprites = list.spritesDrawn(start, list.mark());
    noteRastersShown(list.spritesTakenWithin(start, list.mark()), redrawn.empty());
    if (drawnSprites.cache && drawnSprites.cache->placesVersion() == drawnSprites.places) {
        standIns.gather(standingIn);
    } else {
        // Rasters moved while it drew: what was drawn before the move points where they no longer are.
        standingIn.clear();
        for (const Piece& piece : pieces)
            standingIn.push_back(piece.area);
    }
}

void StillLayer::noteRastersShown(std::span<const DrawList::SpriteTaken> taken, bool isWhole) {
    // A drawing of parts leaves the rest of the texture as the drawings before made it.
    if (isWhole)
        rastersShown.clear();
    for (const DrawList::SpriteTaken& each : taken) {
        if (each.cache && each.key != 0)
            rastersShown.push_back(each);
    }
    const auto identity = [](const DrawList::SpriteTaken& each) {
        return std::tuple(each.cache, each.key, each.level);
    };
    std::sort(rastersShown.begin(), rastersShown.end(),
              [&](const auto& a, const auto& b) { return identity(a) < identity(b); });
    rastersShown.erase(std::unique(rastersShown.begin(), rastersShown.end(),
                                   [&](const auto& a, const auto& b) { return identity(a) == identity(b); }),
                       rastersShown.end());
}

} // namespace Engine
