#include "engine/ui/graphic.h"

#include "core/singleton.h"
#include "core/threading/main_thread.h"
#include "engine/namespaces.h"
#include "engine/render/picture_workers.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Engine {
namespace {

constexpr Color32 white{};

Rect boundsOf(const Mesh& mesh) {
    if (mesh.isEmpty())
        return {};
    Vec2 low = mesh.vertices.front().position;
    Vec2 high = low;
    for (const Vertex& vertex : mesh.vertices) {
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
    }
    return Rect::fromMinMax(low, high);
}

/// Cuts a mesh of upright quads down to `area`.
void cutQuads(Mesh& mesh, const Rect& area) {
    Mesh cut;
    for (std::size_t i = 0; i + 3 < mesh.vertices.size(); i += 4) {
        const Vertex& low = mesh.vertices[i];
        const Vertex& high = mesh.vertices[i + 2];
        const Rect part = Rect::fromMinMax(low.position, high.position).intersection(area);
        const auto uvAt = [&](Vec2 point) {
            return glm::mix(low.uv, high.uv, (point - low.position) / (high.position - low.position));
        };
        if (!part.isEmpty())
            cut.addQuad(part, white, uvAt({part.x, part.yMax()}), uvAt({part.xMax(), part.y}));
    }
    mesh = std::move(cut);
}

/// A fan round the middle of `rect`, from the top; `turn` is 1 for clockwise and -1 for the other way.
void addSector(Mesh& mesh, const Rect& rect, float amount, float turn) {
    const auto addVertex = [&](Vec2 offset) { // from -1 to 1 on both axes
        mesh.vertices.push_back(
            {rect.center() + offset * rect.size() / 2.0f, white, Vec2(1 + offset.x, 1 - offset.y) / 2.0f});
    };
    addVertex({0, 0});
    addVertex({0, 1});
    for (int eighth = 1; float(eighth - 1) < amount * 8; ++eighth) {
        const float angle = std::min(float(eighth) / 8, amount) * 2 * pi;
        const Vec2 direction(turn * std::sin(angle), std::cos(angle));
        addVertex(direction / std::max(std::abs(direction.x), std::abs(direction.y)));
        mesh.addTriangle(0, eighth, eighth + 1);
    }
}

/// How many sprites have been found to be opaque throughout.
std::uint64_t opacityChangeCount = 0;
/// How many sprites have been rasterised to find that.
std::uint64_t opacityRasterisationCount = 0;

enum class Opacity : std::uint8_t { Asked, Opaque, Translucent };

/// What has been found of each sprite, by fingerprint. It ends with the game: an answer still on its way then never
/// comes, and must not leave a sprite asked for good in a game after.
struct KnownOpacities {
    std::unordered_map<std::uint64_t, Opacity> bySprite;
};

std::unordered_map<std::uint64_t, Opacity>& knownOpacities() {
    return Singletons::get<KnownOpacities>().bySprite;
}

void learnOpacity(std::uint64_t key, bool isOpaque) {
    knownOpacities()[key] = isOpaque ? Opacity::Opaque : Opacity::Translucent;
    if (isOpaque) {
        ++opacityChangeCount;
        CanvasSystem::noteDrawingChange(); // a still screen that it covers is drawn again, without what it hides
    }
}

/// Whether every pixel of the sprite is opaque, found once for each sprite. It is rasterised at its own size, at
/// most a few hundred pixels across, where any gap that would show at a larger size leaves a pixel less than opaque.
/// That is done on a picture worker, as a screen's first frame may ask it of dozens of sprites: until the answer is
/// in, a sprite counts as not opaque, which only leaves what it covers to be filled as before; then the canvases
/// draw again. But the sprite cache rasterises nearly every sprite to draw it, mostly at no more pixels than this: a
/// gap that shows there shows at this size too, and one made at this very size answers either way, so the sprite is
/// rasterised again only where the cache's rasters do not tell. They are looked at once the frame that asks has drawn,
/// which orders them.
bool isWhollyOpaque(const SpritePtr& sprite) {
    if (sprite->isWhite())
        return true; // plain white
    const std::uint64_t key = sprite->fingerprint();
    const auto [found, isNew] = knownOpacities().try_emplace(key, Opacity::Asked);
    if (!isNew)
        return found->second == Opacity::Opaque;
    constexpr float largest = 256;
    const Vec2 size = sprite->size() * std::min(1.0f, largest / std::max(sprite->size().x, sprite->size().y));
    const int width = std::max(1, static_cast<int>(std::ceil(size.x)));
    const int height = std::max(1, static_cast<int>(std::ceil(size.y)));
    const auto answer = [key, width, height, weakSprite = std::weak_ptr(sprite)](std::optional<bool> isOpaque) {
        if (isOpaque) {
            learnOpacity(key, *isOpaque);
            return;
        }
        const SpritePtr held = weakSprite.lock();
        if (!held) { // gone meanwhile: asked again if one like it is shown
            knownOpacities().erase(key);
            return;
        }
        ++opacityRasterisationCount;
        auto job = [picture = held->picture(), width, height] { return picture->rasterise(width, height); };
        auto learn = [key](const Bitmap& pixels) {
            if (!Singletons::find<KnownOpacities>())
                return; // it went with the game that asked
            // One that could not be rasterised (it was logged) covers nothing.
            learnOpacity(key, !pixels.pixels().empty() && std::ranges::all_of(pixels.pixels(), [](const Rgba8& pixel) {
                             return pixel.a == 255;
                         }));
        };
        PictureWorkers::instance().submit(std::move(job), std::move(learn));
    };
    // A sprite is asked as it is collected, before the cache orders its pixels for the frame.
    MainThreadUtils::post([key, width, height, answer] {
        SpriteCache::whenOpacityKnown(key, {width, height}, answer);
    });
    return false;
}

Rect filledPart(Rect rect, FillMethod method, float amount) {
    if (method == FillMethod::Left)
        rect.x += rect.width * (1 - amount);
    if (method == FillMethod::Down)
        rect.y += rect.height * (1 - amount);
    (method == FillMethod::Right || method == FillMethod::Left ? rect.width : rect.height) *= amount;
    return rect;
}

} // namespace

std::uint64_t Graphic::opacityChanges() {
    return opacityChangeCount;
}

std::uint64_t Graphic::opacityRasterisations() {
    return opacityRasterisationCount;
}

void Graphic::noteOwnChange() {
    if (isSeen()) {
        CanvasSystem::noteDrawingChange();
        changedAt_ = CanvasSystem::changeCount();
        return;
    }
    // Out of sight, or hidden under a cover, nothing is drawn again for it now; but a drawing that meets it again draws
    // it afresh rather than copy what an older drawing made of it, even one that comes before any other change is
    // noted.
    changedAt_ = CanvasSystem::changeCount() + 1;
}

void Graphic::notePresenceChange() {
    CanvasSystem::noteChange();
    changedAt_ = CanvasSystem::changeCount();
}

void Graphic::setColor(const Color& value) {
    if (std::exchange(color_, value) != value)
        noteOwnChange();
}

void Graphic::setAlpha(float alpha) {
    setColor(color_.withAlpha(alpha));
}

void Graphic::setGrey(bool value) {
    if (std::exchange(grey_, value) != value)
        noteOwnChange();
}

void Graphic::setAdditive(bool value) {
    if (std::exchange(additive_, value) != value)
        noteOwnChange();
}

Canvas* Graphic::canvas() const {
    return getComponentInParent<Canvas>(Search::IncludeInactive);
}

void Graphic::setVerticesDirty() {
    verticesDirty = true;
    noteOwnChange();
}

void Graphic::setAllDirty() {
    setVerticesDirty();
    setLayoutDirty();
}

bool Graphic::isHit(Vec2 point) const {
    return raycastTarget && raycastPadding.inset(rectTransform().rect()).contains(point);
}

void Graphic::onEnabled() {
    LayoutComponent::onEnabled();
    if (!std::exchange(watching, true))
        transform().addWatcher(*this);
    notePresenceChange();
}

void Graphic::onDisabled() {
    LayoutComponent::onDisabled();
    if (std::exchange(watching, false))
        transform().removeWatcher(*this);
    notePresenceChange();
}

void Graphic::onRectSizeChanged() {
    LayoutComponent::onRectSizeChanged();
    noteOwnChange();
}

void Graphic::onParentChanged() {
    LayoutComponent::onParentChanged();
    notePresenceChange();
}

void Graphic::onFieldsChanged() {
    setAllDirty();
}

void Graphic::onTransformInvalidated() {
    if (isSeen())
        CanvasSystem::noteDrawingChange();
}

bool Graphic::isSeen() const {
    return isMet() && !CanvasSystem::takesHiddenChange(*this);
}

Paint Graphic::paintFor(const CanvasState& state) const {
    Paint paint = state.paint;
    paint.tint = paint.tint * color_;
    paint.isGrey |= grey_;
    if (additive_)
        paint.blend = BlendMode::Additive;
    if (paint.isGrey)
        paint.tint = greyOf(paint.tint);
    return paint;
}

Color Graphic::greyOf(const Color& color) {
    const float lightness = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    return {lightness, lightness, lightness, color.a};
}

bool Graphic::takeVerticesDirty() {
    const Rect rect = rectTransform().rect();
    const bool resized = std::exchange(builtRect, rect) != rect;
    return std::exchange(verticesDirty, false) || resized;
}

void Graphic::applyModifiers(Mesh& mesh) const {
    for (MeshModifier* modifier : getComponents<MeshModifier>()) {
        if (modifier->enabled())
            modifier->modifyMesh(mesh);
    }
}

const Mesh& MeshGraphic::mesh() {
    if (takeVerticesDirty()) {
        mesh_.clear();
        if (!rectTransform().rect().isEmpty())
            populateMesh(mesh_);
        applyModifiers(mesh_);
        bounds = boundsOf(mesh_);
    }
    return mesh_;
}

std::optional<Rect> MeshGraphic::prepare(const CanvasState&) {
    mesh();
    return bounds;
}

void MeshGraphic::draw(DrawList& list, const CanvasState& state) {
    if (const Sprite* sprite = mainSprite())
        list.draw(mesh_, *sprite, state.toPixels(transform()), paintFor(state));
    else
        list.drawSolid(mesh_, state.toPixels(transform()), paintFor(state));
}

bool MeshGraphic::fillsBounds() const {
    if (mesh_.isEmpty() || bounds.isEmpty() ||
        std::ranges::any_of(mesh_.vertices, [](const Vertex& vertex) { return vertex.color.a < 255; }))
        return false;
    // Triangles that do not overlap, as those of quads and slices do not, fill their bounds when their areas add up
    // to it.
    double area = 0;
    for (std::size_t i = 0; i + 2 < mesh_.indices.size(); i += 3) {
        const Vec2 a = mesh_.vertices[mesh_.indices[i]].position;
        const Vec2 b = mesh_.vertices[mesh_.indices[i + 1]].position;
        const Vec2 c = mesh_.vertices[mesh_.indices[i + 2]].position;
        area += std::abs(double(b.x - a.x) * double(c.y - a.y) - double(c.x - a.x) * double(b.y - a.y)) / 2;
    }
    const double whole = double(bounds.width) * double(bounds.height);
    return std::abs(area - whole) <= whole * 1e-5;
}

void MeshGraphic::populateMesh(Mesh& mesh) {
    mesh.addQuad(rectTransform().rect(), white);
}

void Image::setSprite(SpritePtr value) {
    if (std::exchange(sprite_, value) != value)
        setAllDirty();
}

ImageType Image::type() const {
    if (type_ != ImageType::Auto)
        return type_;
    if (fill)
        return ImageType::Filled;
    return sprite_ && sprite_->hasBorder() ? ImageType::Sliced : ImageType::Simple;
}

void Image::setType(ImageType value) {
    type_ = value;
    setAllDirty();
}

void Image::setFillMethod(FillMethod value) {
    fill = value;
    setVerticesDirty();
}

void Image::setFillAmount(float value) {
    value = value > 0 ? std::min(value, 1.0f) : 0;
    if (std::exchange(fillAmount_, value) != value)
        setVerticesDirty();
}

void Image::setPreserveAspect(bool value) {
    preserveAspect_ = value;
    setVerticesDirty();
}

void Image::setPixelsPerUnitMultiplier(float value) {
    pixelsPerUnitMultiplier_ = value;
    setVerticesDirty();
}

bool Image::isOpaque() const {
    return !additive() && color().a >= 1 && fillsBounds() && (!sprite_ || isWhollyOpaque(sprite_));
}

bool Image::isPlain() const {
    return !sprite_ || sprite_->isWhite();
}

void Image::setNativeSize() {
    if (sprite_)
        rectTransform().setSize(sprite_->size());
}

LayoutSizes Image::layoutSizes(int axis) {
    if (!sprite_ || type() == ImageType::Tiled)
        return {};
    if (type() != ImageType::Sliced)
        return {.preferred = sprite_->size()[axis]};
    const Border& border = sprite_->border();
    return {.preferred = (axis == 0 ? border.left + border.right : border.top + border.bottom) * borderScale()};
}

float Image::borderScale() const {
    return 1 / std::max(pixelsPerUnitMultiplier_, 0.01f);
}

Rect Image::drawingRect() const {
    const Rect rect = rectTransform().rect();
    if (!preserveAspect_ || !sprite_)
        return rect;
    const Vec2 scales = rect.size() / sprite_->size();
    const Vec2 size = sprite_->size() * std::min(scales.x, scales.y);
    return Rect::fromCenter(rect.center(), size);
}

void Image::populateMesh(Mesh& mesh) {
    if (type() == ImageType::Filled)
        populateFilled(mesh);
    else if (sprite_ && type() == ImageType::Sliced)
        mesh.addSliced(*sprite_, rectTransform().rect(), white, borderScale(), fillCenter);
    else if (sprite_ && type() == ImageType::Tiled)
        mesh.addTiled(sprite_->size() * borderScale(), rectTransform().rect(), white);
    else
        mesh.addQuad(drawingRect(), white);
}

void Image::populateFilled(Mesh& mesh) const {
    const float amount = std::min(fillAmount_, 1.0f);
    const FillMethod method = fillMethod();
    const Rect rect = drawingRect();
    if (!(amount > 0))
        return;
    if (method == FillMethod::Clockwise || method == FillMethod::CounterClockwise)
        return addSector(mesh, rect, amount, method == FillMethod::Clockwise ? 1 : -1);

    const Rect filled = filledPart(rect, method, amount);
    if (sprite_ && sprite_->hasBorder())
        mesh.addSliced(*sprite_, preserveBorder ? filled : rect, white, borderScale(), fillCenter);
    else
        mesh.addQuad(rect, white);
    cutQuads(mesh, filled);
}

void RawImage::setTexture(std::shared_ptr<Texture> value) {
    if (value == texture_)
        return;
    texture_ = std::move(value);
    noteOwnChange();
}

void RawImage::setUvRect(const Rect& value) {
    uvRect_ = value;
    setVerticesDirty();
}

void RawImage::populateMesh(Mesh& mesh) {
    mesh.addQuad(rectTransform().rect(), white, {uvRect_.x, 1 - uvRect_.yMax()}, {uvRect_.xMax(), 1 - uvRect_.y});
}

void RawImage::draw(DrawList& list, const CanvasState& state) {
    if (texture_)
        list.draw(mesh(), texture_, state.toPixels(transform()), paintFor(state));
}

void MeshModifier::setVerticesDirty() {
    if (Graphic* graphic = getComponent<Graphic>())
        graphic->setVerticesDirty();
}

void Gradient::modifyMesh(Mesh& mesh) {
    const Rect bounds = boundsOf(mesh);
    for (Vertex& vertex : mesh.vertices) {
        const float t = horizontal ? inverseLerp(bounds.x, bounds.xMax(), vertex.position.x)
                                   : inverseLerp(bounds.yMax(), bounds.y, vertex.position.y);
        vertex.color = (Color::from(vertex.color) * lerp(from, to, t)).toBytes();
    }
}

} // namespace Engine
