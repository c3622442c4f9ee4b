#pragma once

#include "engine/text/text_mesh.h"
#include "engine/ui/graphic.h"

namespace Engine {

/// A label. It is shaped when its text changes, arranged when its rectangle does, and rasterised at the size it has on
/// screen. By default it is one centred line that shrinks to fit and lets the pointer through.
class Text : public Graphic, public ILayoutElement {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    virtual void setText(std::string_view value);
    const FontPtr& font();
    void setFont(FontPtr value);
    /// Null for plain letters.
    const TextStylePtr& style() const { return style_; }
    void setStyle(TextStylePtr value);
    float fontSize() const { return size; }
    void setFontSize(float value);
    void setMinFontSize(float value);
    void setAlignment(Alignment value);
    void setWrap(bool value);
    void setRichText(bool value);

    /// Without the tags; a picture counts as one.
    int characterCount() { return shaped().characterCount(); }
    /// Hides the characters from `count` on without moving the others. A negative count shows all.
    void setVisibleCharacters(int count);
    int visibleCharacters() const { return visibleCharacters_; }
    /// Lasts until the text changes.
    void setCharacterAlpha(int character, float alpha);
    float characterAlpha(int character) const;

    /// Up to date with the text and the rectangle.
    const TextLayout& layout();
    /// The size the text wants when wrapped at `width`.
    Vec2 preferredSize(float width = TextLayout::unlimited);

    LayoutSizes layoutSizes(int axis) override;
    std::optional<Rect> prepare(const CanvasState& state) override;
    void draw(DrawList& list, const CanvasState& state) override;
    bool drawsGlyphs() const override { return true; }
    void onFieldsChanged() override;
    void checkContent(ContentCheck& check) const override;

private:
    /// What the mesh was built with, besides the layout.
    struct Look {
        Color color;
        float pixelsPerUnit = 0;

        bool operator==(const Look&) const = default;
    };

    TextLayout& shaped();
    void setShapeDirty();
    Look lookFor(const CanvasState& state) const;

    std::string text_;
    FontPtr font_;
    TextStylePtr style_;
    float size = 36;
    float minSize = 26;
    Alignment align = Alignment::Center;
    bool wrap = false;
    float lineSpacing = 1;
    bool richText = true;
    int visibleCharacters_ = -1;

    std::vector<float> alphas;
    TextLayout layout_;
    bool shapeDirty = true;
    std::optional<std::pair<Rect, TextFormat>> arranged;
    TextMesh mesh;
    Look built;

    ENGINE_FIELDS(Graphic, text_, font_, style_, size, minSize, align, wrap, lineSpacing, richText, visibleCharacters_)
};

} // namespace Engine
