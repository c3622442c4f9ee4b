#pragma once

#include "engine/math/affine.h"
#include "engine/math/color.h"
#include "engine/render/bitmap.h"

#include <string_view>
#include <vector>

namespace Engine {

/// Vector art read once from SVG text, which can then be rasterised at any size without reading the text again.
/// Everything the shapes inherit from their groups (paint, opacities, stroke style, transforms) is settled as it is
/// read, so a shape holds all that drawing it needs. What the reader does not know it skips; a malformed number ends
/// the path or list it is in, keeping what came before.
class VectorPicture {
public:
    enum class Join : std::uint8_t { Miter, Round, Bevel };
    enum class Cap : std::uint8_t { Butt, Round, Square };
    enum class Spread : std::uint8_t { Pad, Reflect, Repeat };

    struct Stop {
        float offset = 0;
        Color color = Color::black(); ///< its alpha is the stop's opacity
    };

    /// A gradient's measures are fractions of the shape's box unless `inUserSpace`, when they are in the shape's own
    /// units.
    struct Gradient {
        bool isRadial = false;
        bool inUserSpace = false;
        Spread spread = Spread::Pad;
        Affine transform;
        Vec2 start{0, 0}, end{1, 0}; ///< of a linear one
        Vec2 center{0.5f}, focus{0.5f};
        float radius = 0.5f;
        std::vector<Stop> stops;
    };

    struct Paint {
        enum class Kind : std::uint8_t { None, Solid, Gradient };
        Kind kind = Kind::None;
        Color color = Color::black();
        int gradient = -1; ///< into `gradients()`
    };

    /// One run of cubic curves: `points[first]` is where it starts, then each curve adds two controls and an end.
    struct Subpath {
        int first = 0;
        int curves = 0;
        bool isClosed = false;
    };

    struct Shape {
        std::vector<Vec2> points; ///< in picture units, the shape's transform applied
        std::vector<Subpath> subpaths;
        Affine transform; ///< from the shape's own units to the picture's
        Rect ownBounds;   ///< of the path in its own units, which a gradient's fractions measure
        Paint fill, stroke;
        float fillOpacity = 1, strokeOpacity = 1; ///< with the shape's opacity in them
        float strokeWidth = 1;                    ///< in the shape's own units
        float miterLimit = 4;
        std::vector<float> dashes; ///< in the shape's own units; none for a solid line
        float dashOffset = 0;
        // The small fields last, beside the offset, so that they fill its padding: a picture keeps thousands of shapes.
        Join join = Join::Miter;
        Cap cap = Cap::Butt;
        bool isEvenOdd = false;
    };

    /// Reads a whole document, or shapes alone with no `svg` element around them. It never throws.
    static VectorPicture parse(std::string_view text);

    /// The width and height the document gives itself; zero for shapes alone.
    Vec2 size() const { return size_; }
    const std::vector<Shape>& shapes() const { return shapes_; }
    const std::vector<Gradient>& gradients() const { return gradients_; }
    bool isEmpty() const { return shapes_.empty(); }

    /// Draws it over `width` x `height` pixels, `toPixels` taking picture units to pixels from the top left, in a
    /// bitmap larger by `margin` transparent pixels to each side. Nothing is drawn outside the `width` x `height`.
    /// It touches nothing shared, so any thread may call it, several at once.
    Bitmap rasterise(int width, int height, const Affine& toPixels, int margin = 0) const;
    /// At the size the document gives itself, up to `largestSide` pixels each way.
    Bitmap rasterise(int margin = 0) const;

    static constexpr int largestSide = 16384;

private:
    friend class VectorReader;

    Vec2 size_{0};
    Affine toSize_; ///< from the document's view box to its size
    std::vector<Shape> shapes_;
    std::vector<Gradient> gradients_;
};

} // namespace Engine
