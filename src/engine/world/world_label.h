#pragma once

#include "engine/text/text_mesh.h"
#include "engine/world/world_renderer.h"

namespace Engine {

/// A line of rich text in the world, aligned on its object: a damage number, a name. Its colour is that of the
/// letters, and spares the outline.
class WorldLabel final : public WorldRenderer {
public:
    WorldLabel() { setSortingLayer(SortingLayer::Overlay); }

    const std::string& text() const { return text_; }
    void setText(std::string_view value);

    void draw(DrawList& list, const Affine& localToPixels, const Paint& paint) override;

private:
    /// What the mesh was built with, besides the text.
    struct Look {
        Color color;
        float pixelsPerUnit;

        bool operator==(const Look&) const = default;
    };

    void onFieldsChanged() override { built.reset(); }
    void rebuild(const Look& look);

    std::string text_;
    FontPtr font;
    TextStylePtr style;
    float size = 2.5f; ///< in world units
    Alignment align = Alignment::Center;

    TextLayout layout;
    TextMesh mesh;
    std::optional<std::pair<std::string, FontPtr>> shaped;
    std::optional<Look> built;

    ENGINE_FIELDS(WorldRenderer, text_, font, style, size, align)
};

} // namespace Engine
