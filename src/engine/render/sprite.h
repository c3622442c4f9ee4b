#pragma once

#include "engine/math/rect.h"
#include "engine/render/bitmap.h"
#include "engine/render/vector_picture.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ContentNode;

/// How many pixels of art make one unit of the world.
inline constexpr float artPixelsPerUnit = 20;

/// The widths of a sprite's edges that nine-slicing leaves unstretched.
struct Border {
    float left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const Border&) const = default;
};

/// A sprite's shapes, read once, on the first thread that draws them, and drawn at any size from then on. It may
/// outlive its sprite, so that a picture worker can draw it whatever becomes of the sprite meanwhile.
class SpritePicture {
public:
    /// `shapes` lie between (0, 0) and `size`; none for solid white. The text is held only until it is read.
    SpritePicture(std::string shapes, Vec2 size);

    /// `width` x `height` pixels, `margin` pixels in from each side of the bitmap, the margin left transparent. Any
    /// thread may call it, several at once.
    Bitmap rasterise(int width, int height, int margin = 0) const;
    /// Reads the shapes if no one has yet.
    const VectorPicture& picture() const;
    /// Whether it has no shapes, and so is solid white.
    bool isWhite() const { return isWhite_; }
    /// The shapes text, until they are read; none from then on, as it is let go of. Any thread.
    std::optional<std::string> unreadShapes() const;

private:
    mutable std::once_flag read_;
    mutable std::mutex textMutex_;
    mutable std::optional<std::string> shapes_; ///< until they are read
    mutable VectorPicture picture_;
    Vec2 size_;
    bool isWhite_;
};

/// A small piece of vector art. It has no pixels of its own: drawing rasterises it at the size it is shown at.
/// Its measures are in art pixels, which are canvas units.
class Sprite {
public:
    struct Definition {
        std::string name;
        Vec2 size{1};
        Vec2 pivot{0.5f}; ///< a fraction of the size, from the bottom left
        Border border;
        float detail = 0; ///< the most screen pixels worth spending on an art pixel; 0 for no limit
        /// SVG elements that lie between (0, 0) and `size`; none for solid white. A sprite made from it hands them to
        /// its picture, which lets the text go once it has read them (`Sprite::shapes`).
        std::string shapes;
    };

    /// Any compiled sprite, whatever its atlas; null if there is none of that name.
    static std::shared_ptr<const Sprite> find(const std::string& name);
    static bool exists(const std::string& name);
    /// As `find`, but throws. This makes `SpritePtr` a field type.
    static std::shared_ptr<const Sprite> loadAsset(const std::string& name);
    /// From its entry in a compiled atlas or skeleton.
    static std::shared_ptr<const Sprite> read(const ContentNode& entry);

    explicit Sprite(Definition definition);

    const std::string& name() const { return definition_->name; }
    Vec2 size() const { return definition_->size; }
    Vec2 pivot() const { return definition_->pivot; }
    const Border& border() const { return definition_->border; }
    bool hasBorder() const { return border() != Border{}; }
    /// What it was made from, but for its shapes, which its picture holds (`shapes`, `isWhite`).
    const Definition& definition() const { return *definition_; }
    /// Whether it has no shapes, and so is solid white.
    bool isWhite() const { return picture_->isWhite(); }
    /// The rectangle it covers when its pivot is at the origin.
    Rect bounds() const;
    /// Equal for sprites that look the same.
    std::uint64_t fingerprint() const { return fingerprint_; }

    Bitmap rasterise(int width, int height) const;
    /// Its shapes, read once and drawn at any size; a worker that holds it needs not the sprite.
    const std::shared_ptr<const SpritePicture>& picture() const { return picture_; }
    /// Its shapes text, until its picture has read them: the text goes then, and what needs it later reads it from
    /// where the sprite came, such as its atlas. Throws once it has gone.
    std::string shapes() const;
    /// The SVG document that draws it at that many pixels, or empty for solid white, for what takes text: as `shapes`,
    /// only until its picture has been read.
    std::string document(int width, int height) const;
    /// The SVG document that draws shapes that lie between (0, 0) and `size` at that many pixels, or empty for none.
    static std::string document(std::string_view shapes, Vec2 size, int width, int height);
    /// Reads a document, as `document` makes one, and rasterises it `margin` pixels in from each side of the bitmap,
    /// the margin left transparent. Empty for solid white.
    static Bitmap rasterise(const std::string& document, int width, int height, int margin = 0);

private:
    /// Without its shapes, which are its picture's.
    std::shared_ptr<const Definition> definition_;
    std::uint64_t fingerprint_;
    std::shared_ptr<const SpritePicture> picture_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

/// A named set of sprites that load together.
class SpriteAtlas {
public:
    /// The last part of the path is the atlas's name.
    static std::shared_ptr<const SpriteAtlas> loadAsset(const std::string& path);
    static std::string fileOf(std::string_view name);
    /// The compiled file that tells each sprite's atlas.
    static constexpr const char* indexFile = "atlases/sprites.index";

    SpriteAtlas(std::string name, std::vector<SpritePtr> sprites);

    const std::string& name() const { return name_; }
    /// Ordered by name.
    const std::vector<SpritePtr>& sprites() const { return sprites_; }
    /// Null if it has none of that name.
    SpritePtr find(std::string_view spriteName) const;

private:
    std::string name_;
    std::vector<SpritePtr> sprites_;
};

} // namespace Engine
