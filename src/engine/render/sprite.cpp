/*
 * Turns vector shapes into pixels on demand and finds the sprites that own them. A name goes
 * through the index to an atlas, and the atlas's sorted list gives the sprite, whose shapes text
 * is handed to a `SpritePicture`. That picture parses the text on first need and then lets it go,
 * so calls that want the text have to come before the first drawing of a sprite with shapes. Empty
 * shapes mean solid white throughout and skip the parser.
 */
#include "engine/render/sprite.h"

#include "core/hash.h"
#include "core/io/files.h"
#include "core/throw_error.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"

#include <fmt/core.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace Engine {
namespace {

/// Which atlas holds each sprite.
struct SpriteIndex {
    static std::shared_ptr<SpriteIndex> loadAsset(const std::string& file) {
        auto index = std::make_shared<SpriteIndex>();
        // Without the index file the map stays empty, so each lookup reports an unknown sprite
        // instead of failing here.
        if (Resources::instance().exists(file)) {
            const ContentNode document = Resources::instance().readDocument(file);
            for (const ContentNode& entry : document.entries())
                index->atlases.emplace(entry.key(), entry.asString());
        }
        return index;
    }

    std::unordered_map<std::string, std::string> atlases;
};

/// Empty for an unknown sprite.
std::string atlasOf(const std::string& spriteName) {
    const auto index = Resources::instance().load<SpriteIndex>(SpriteAtlas::indexFile);
    const auto found = index->atlases.find(spriteName);
    return found == index->atlases.end() ? "" : found->second;
}

/// Solid white, `margin` pixels in from each side.
Bitmap whiteWithMargin(int width, int height, int margin) {
    Bitmap white(width + 2 * margin, height + 2 * margin);
    // Row by row, as only the pixels within a row are filled in one run: for 4 x 4 with a margin
    // of 1, the bitmap is 6 x 6 and rows 1 to 4 are filled from x = 1 to 4.
    for (int y = margin; y < height + margin; ++y)
        std::fill_n(&white.at(margin, y), width, Rgba8{255, 255, 255, 255});
    return white;
}

} // namespace

SpritePtr Sprite::find(const std::string& name) {
    const std::string atlas = atlasOf(name);
    return atlas.empty() ? nullptr : Resources::instance().load<const SpriteAtlas>(atlas)->find(name);
}

// Answers from the index alone, without loading the atlas.
bool Sprite::exists(const std::string& name) {
    return !atlasOf(name).empty();
}

SpritePtr Sprite::loadAsset(const std::string& name) {
    if (SpritePtr sprite = find(name))
        return sprite;
    throw ContentError(fmt::format("unknown sprite '{}'", name));
}

SpritePtr Sprite::read(const ContentNode& entry) {
    std::array<float, 4> border{};
    entry.at("border").readFloats(border);
    Definition definition{.name = entry.at("name").asString(),
                          .size = entry.at("size").asVec2(),
                          .pivot = entry.at("pivot").asVec2(),
                          .border = {border[0], border[1], border[2], border[3]},
                          .detail = entry.at("detail").asFloat(),
                          .shapes = entry.at("shapes").asString()};
    // Put as a negation so that a NaN size fails too; rasterising divides by both sides.
    if (!(definition.size.x > 0 && definition.size.y > 0))
        entry.fail("a sprite needs a size");
    return std::make_shared<Sprite>(std::move(definition));
}

// `isWhite_` is worked out from the member, as the parameter has been moved from by then, and is
// kept because the text itself goes later.
SpritePicture::SpritePicture(std::string shapes, Vec2 size)
    : shapes_(std::move(shapes)), size_(size), isWhite_(shapes_->empty()) {}

const VectorPicture& SpritePicture::picture() const {
    // If parsing throws, the flag stays unset and the next caller tries again.
    std::call_once(read_, [this] {
        // Read without the lock, as the text changes only here, once it has been read; a read that fails leaves it.
        picture_ = VectorPicture::parse(*shapes_);
        const std::scoped_lock lock(textMutex_);
        shapes_.reset();
    });
    return picture_;
}

std::optional<std::string> SpritePicture::unreadShapes() const {
    const std::scoped_lock lock(textMutex_);
    return shapes_;
}

Bitmap SpritePicture::rasterise(int width, int height, int margin) const {
    margin = std::max(margin, 0);
    if (isWhite_)
        return whiteWithMargin(width, height, margin);
    // Each axis has its own scale: a 50 x 20 sprite at 100 x 60 pixels is scaled by 2 and 3.
    return picture().rasterise(width, height, Affine::scaling({float(width) / size_.x, float(height) / size_.y}),
                               margin);
}

// The order matters: members are initialised as declared, so the hash reads the shapes before
// `std::exchange` empties them, and the definition is stored last, without them. Name, pivot,
// border and detail don't enter the fingerprint.
Sprite::Sprite(Definition definition)
    : fingerprint_(hashOf(definition.shapes, definition.size.x, definition.size.y)),
      picture_(std::make_shared<SpritePicture>(std::exchange(definition.shapes, {}), definition.size)) {
    definition_ = std::make_shared<const Definition>(std::move(definition));
}

Rect Sprite::bounds() const {
    // A 40 x 20 sprite with its pivot at 0.5, 0.5 gives {-20, -10, 40, 20}.
    return {-pivot().x * size().x, -pivot().y * size().y, size().x, size().y};
}

Bitmap Sprite::rasterise(int width, int height) const {
    return picture_->rasterise(width, height);
}

std::string Sprite::shapes() const {
    // One call both checks and copies, as another thread may let the text go between two.
    std::optional<std::string> shapes = picture_->unreadShapes();
    if (!shapes)
        throwError<InvalidOperationException>(
            fmt::format("The shapes text of sprite '{}' went once its picture was read.", name()));
    return std::move(*shapes);
}

std::string Sprite::document(int width, int height) const {
    return document(shapes(), size(), width, height);
}

std::string Sprite::document(std::string_view shapes, Vec2 size, int width, int height) {
    if (shapes.empty())
        return "";
    return fmt::format(R"svg(<svg width="{}" height="{}"><g transform="scale({} {})">{}</g></svg>)svg", width, height,
                       float(width) / size.x, float(height) / size.y, shapes);
}

Bitmap Sprite::rasterise(const std::string& document, int width, int height, int margin) {
    margin = std::max(margin, 0);
    if (document.empty())
        return whiteWithMargin(width, height, margin);
    // No scaling here, as the document carries its own in its `<g>` element.
    return VectorPicture::parse(document).rasterise(width, height, Affine(), margin);
}

std::shared_ptr<const SpriteAtlas> SpriteAtlas::loadAsset(const std::string& path) {
    const std::string name = Paths::fileName(path);
    // A path with folders is loaded again under its last part, so that both spellings lead to the
    // same atlas name.
    if (name != path)
        return Resources::instance().load<const SpriteAtlas>(name);

    const ContentNode document = Resources::instance().readDocument(fileOf(name));
    std::vector<SpritePtr> sprites;
    for (const ContentNode& entry : document.items())
        sprites.push_back(Sprite::read(entry));
    return std::make_shared<SpriteAtlas>(name, std::move(sprites));
}

std::string SpriteAtlas::fileOf(std::string_view name) {
    return fmt::format("atlases/{}.atlas", name);
}

SpriteAtlas::SpriteAtlas(std::string name, std::vector<SpritePtr> sprites)
    : name_(std::move(name)), sprites_(std::move(sprites)) {
    // `find` searches by halves and needs this order; sprites of equal name keep their order, and
    // the first is the one found.
    std::ranges::stable_sort(sprites_, {}, &Sprite::name);
}

SpritePtr SpriteAtlas::find(std::string_view spriteName) const {
    // This gives the first name not less than the one sought, which may be another: "b" among "a"
    // and "c" lands on "c", hence the comparison below.
    const auto found = std::ranges::lower_bound(sprites_, spriteName, std::less(), &Sprite::name);
    return found != sprites_.end() && (*found)->name() == spriteName ? *found : nullptr;
}

} // namespace Engine
