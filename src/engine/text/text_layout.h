#pragma once

#include "engine/math/alignment.h"
#include "engine/math/rect.h"
#include "engine/text/font.h"
#include "engine/text/font_face.h"
#include "engine/text/rich_text.h"

#include <limits>
#include <span>

namespace Engine {

class Sprite;

/// How a text is fitted into its box.
struct TextFormat {
    float size = 36;
    /// When above zero, a text that does not fit shrinks as far as this.
    float minSize = 0;
    Alignment align = Alignment::Center;
    bool wrap = false;
    float lineSpacing = 1;

    bool operator==(const TextFormat&) const = default;
};

/// Turns a text into placed glyphs, for canvases and the world alike. `setText` shapes once, for every size;
/// `measure` and `arrange` only break lines. The storage is reused, so a label may change every frame.
class TextLayout {
public:
    static constexpr float unlimited = std::numeric_limits<float>::infinity();

    /// A glyph or an inline picture.
    struct Item {
        ShapedGlyph glyph;
        const FontFace* face = nullptr;       // none for a picture or a control character
        std::shared_ptr<const Sprite> sprite; // set for a picture
        Vec2 pen{};                           // on the baseline; set by `arrange`
    };

    /// The height of an inline picture, in ems.
    static constexpr float spriteHeight = 1.1f;

    void setText(std::string_view text, const FontPtr& font, bool readTags = true);

    /// The size of the text when wrapped at `maxWidth`.
    Vec2 measure(float size, float lineSpacing = 1, float maxWidth = unlimited) const;
    /// Places the items in `box`, whose y points up. A text that is too large overflows as it is aligned.
    /// A box without width or height sets no limit on that axis.
    void arrange(const Rect& box, const TextFormat& format);

    /// Characters are counted without the tags; a picture is one.
    int characterCount() const { return int(text.characters.size()); }
    const std::u32string& characters() const { return text.characters; }
    const std::optional<Color>& colorOf(int character) const { return text.colors[character]; }
    std::span<const Item> items() const { return items_; }
    /// The height of a capital letter, in ems.
    float capHeight() const;

    // The results of the last `arrange`.
    float size() const { return size_; }
    int lineCount() const { return lineCount_; }
    /// The place on the baseline just before `character`; the end of the text for `characterCount()`.
    Vec2 caretPosition(int character) const;

private:
    struct Line {
        int begin; // items
        int end;
        float width; // in ems, without trailing spaces
        bool splitsWord;
    };

    void shapeRun(int begin, int end, const FontFace* face);
    void addSprite(const RichText::InlineSprite& inlineSprite);
    Line nextLine(int begin, float maxWidth) const;
    template <class Visit>
    void forEachLine(float maxWidth, Visit visit) const;
    float heightOf(int lines, float lineSpacing) const;
    bool fits(const Rect& box, const TextFormat& format, float size) const;
    float fittingSize(const Rect& box, const TextFormat& format) const;

    FontPtr font;
    RichText text;
    std::vector<char> breaks; // what may happen after each character
    std::vector<ShapedGlyph> shaped;
    std::vector<Item> items_;
    float size_ = 0;
    int lineCount_ = 0;
    Vec2 end{};
};

} // namespace Engine
