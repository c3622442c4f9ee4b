#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/text/text_layout.h"

#include <functional>
#include <limits>
#include <span>

namespace Engine {

/// How an arranged text is coloured and how finely it is rasterised.
struct TextPaint {
    /// Of untagged characters. Its alpha fades everything.
    Color color{};
    const TextStyle* style = nullptr;
    /// Screen pixels to one unit of the layout. The mesh is sharpest with its origin on a whole pixel.
    float pixelsPerUnit = 1;
    int visibleCharacters = std::numeric_limits<int>::max();
    /// By character; those beyond its end are opaque.
    std::span<const float> alphas;
    /// In a coarse frame that has no time left for new glyphs, build an empty mesh rather than wait for them; it is
    /// then not complete, and is built again later.
    bool mayLackGlyphs = false;
};

/// The triangles of an arranged text: shadows, then outlines, then letters and pictures.
///
///     layout.setText("1.84k", Font::standard());
///     layout.arrange({}, {.size = 3});                   // an empty box is a point to align on
///     mesh.build(layout, {.color = gold, .style = outline.get(), .pixelsPerUnit = zoom});
///     mesh.draw(list, toPixels, {});                     // every frame
class TextMesh {
public:
    void build(const TextLayout& layout, const TextPaint& paint);
    /// Visits the meshes of the letters themselves.
    void modifyLetters(const std::function<void(Mesh&)>& modify);
    void draw(DrawList& list, const Affine& toPixels, const Paint& paint) const;

    const Rect& bounds() const { return bounds_; }
    /// False when the last build went without glyphs that were not made in time, and drew nothing.
    bool isComplete() const { return complete; }

private:
    enum class Layer { Shadow, Outline, Letters };

    struct Part {
        Layer layer;
        std::shared_ptr<Texture> page;
        SpritePtr sprite;
        Mesh mesh;
    };

    void addLayer(Layer layer, const TextLayout& layout, const TextPaint& paint);
    Mesh& meshFor(Layer layer, const std::shared_ptr<Texture>& page, const SpritePtr& sprite);
    void addQuad(Mesh& mesh, const Rect& rect, const Color& color, Vec2 uvTopLeft, Vec2 uvBottomRight);

    std::vector<Part> parts; // those from `partCount` on only keep their storage
    std::size_t partCount = 0;
    Rect bounds_;
    bool complete = true;
};

} // namespace Engine
