/*
 * Shapes a text once into items measured in ems, then breaks them into lines for whatever size is
 * asked. `setText` fills the items and the permitted breaks; measuring, the search for a size that
 * fits and `arrange` all walk lines through `forEachLine`, with the width divided by the size.
 * `arrange` has to run again after `setText`, as new items have no pens yet.
 */
#include "engine/text/text_layout.h"

#include "engine/render/sprite.h"

#include <linebreak.h>

#include <algorithm>

namespace Engine {
namespace {

constexpr float spriteGap = 0.08f;  // ems, shared between both sides of a picture
constexpr float tolerance = 0.001f; // ems; a text must fit a box that was sized from its own measure
constexpr int autoSizeSearchSteps = 7;

bool isControl(char32_t character) {
    return character < ' ' || character == 0x7F;
}

bool isBlank(char32_t character) {
    return character == ' ' || isControl(character);
}

float wrapWidth(const Rect& box, const TextFormat& format, float size) {
    return format.wrap && box.width > 0 ? box.width / size : TextLayout::unlimited;
}

} // namespace

void TextLayout::setText(std::string_view source, const FontPtr& newFont, bool readTags) {
    font = newFont;
    text.parse(source, readTags);
    items_.clear();
    if (!font)
        return;

    const std::u32string& characters = text.characters;
    const int count = characterCount();
    breaks.resize(count);
    if (count > 0)
        set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(characters.data()), count, "en", breaks.data());

    auto sprite = text.sprites.begin();
    const auto isSprite = [&](int i) { return sprite != text.sprites.end() && sprite->character == i; };
    const auto faceAt = [&](int i) { return isControl(characters[i]) ? nullptr : &font->faceFor(characters[i]); };
    // Pictures are listed in character order, so one iterator keeps pace with the loop. A run ends
    // at a picture, a control character or a change of face; a control character is a run of its
    // own.
    for (int begin = 0, runEnd = 0; begin < count; begin = runEnd) {
        runEnd = begin + 1;
        if (isSprite(begin)) {
            addSprite(*sprite++);
            continue;
        }
        const FontFace* face = faceAt(begin);
        while (face && runEnd < count && !isSprite(runEnd) && faceAt(runEnd) == face)
            ++runEnd;
        shapeRun(begin, runEnd, face);
    }
}

void TextLayout::shapeRun(int begin, int runEnd, const FontFace* face) {
    if (!face) {
        // A tab is one em wide; other control characters take no room but keep an item, so that
        // `nextLine` meets the newlines.
        items_.push_back({{.character = begin, .advance = text.characters[begin] == '\t' ? 1.0f : 0.0f}});
        return;
    }
    shaped.clear();
    face->shape(text.characters, begin, runEnd, shaped);
    for (const ShapedGlyph& glyph : shaped)
        items_.push_back({glyph, face});
}

void TextLayout::addSprite(const RichText::InlineSprite& inlineSprite) {
    Item item{{.character = inlineSprite.character, .offsetX = spriteGap / 2}};
    item.sprite = Sprite::find(inlineSprite.name);
    // A picture of 200 by 100 advances 1.1 * 2 + 0.08 = 2.28 ems, half of the gap before it and
    // half after. One that is not found stays as an item without width.
    if (item.sprite)
        item.glyph.advance = spriteHeight * item.sprite->size().x / item.sprite->size().y + spriteGap;
    items_.push_back(std::move(item));
}

// Adds up advances from `begin` until an item would pass `maxWidth`, then goes back to the last
// permitted break, or splits the word if there was none. It takes at least one item however narrow
// the width, or `forEachLine` would never end.
TextLayout::Line TextLayout::nextLine(int begin, float maxWidth) const {
    const int count = int(items_.size());
    std::optional<Line> lastBreak;
    float pen = 0;
    float width = 0;
    for (int i = begin; i < count; ++i) {
        const ShapedGlyph& glyph = items_[i].glyph;
        const char32_t character = text.characters[glyph.character];
        if (character == '\n')
            return {begin, i + 1, width, false};

        // Glyphs that share a character are never parted.
        if (i > begin && glyph.character != items_[i - 1].glyph.character) {
            if (breaks[glyph.character - 1] <= LINEBREAK_ALLOWBREAK)
                lastBreak = Line{begin, i, width, false};
            // A blank may hang over the edge, and counts in `width` only once something follows
            // it: after "ab " the width is still that of "ab".
            if (!isBlank(character) && pen + glyph.advance > maxWidth + tolerance)
                return lastBreak.value_or(Line{begin, i, width, true});
        }
        pen += glyph.advance;
        if (!isBlank(character))
            width = pen;
    }
    return {begin, count, width, false};
}

template <class Visit>
void TextLayout::forEachLine(float maxWidth, Visit visit) const {
    for (int begin = 0; begin < int(items_.size());) {
        const Line line = nextLine(begin, maxWidth);
        visit(line);
        begin = line.end;
    }
}

float TextLayout::capHeight() const {
    return font ? font->face->capHeight() : 0;
}

float TextLayout::heightOf(int lines, float lineSpacing) const {
    return lines == 0 || !font ? 0 : font->face->lineHeight() * (1 + float(lines - 1) * lineSpacing);
}

Vec2 TextLayout::measure(float size, float lineSpacing, float maxWidth) const {
    if (size <= 0)
        return {};
    int lines = 0;
    float width = 0;
    forEachLine(maxWidth / size, [&](const Line& line) {
        ++lines;
        width = std::max(width, line.width);
    });
    return Vec2(width, heightOf(lines, lineSpacing)) * size;
}

bool TextLayout::fits(const Rect& box, const TextFormat& format, float size) const {
    int lines = 0;
    bool linesFit = true;
    forEachLine(wrapWidth(box, format, size), [&](const Line& line) {
        ++lines;
        linesFit = linesFit && !line.splitsWord && (box.width <= 0 || line.width <= box.width / size + tolerance);
    });
    // A line's box is well over its ink, so a single line only has to fit by its em.
    const float height = lines == 1 ? 1 : heightOf(lines, format.lineSpacing);
    return linesFit && (box.height <= 0 || height <= box.height / size + tolerance);
}

float TextLayout::fittingSize(const Rect& box, const TextFormat& format) const {
    if (format.minSize <= 0 || format.minSize >= format.size || fits(box, format, format.size))
        return format.size;
    float small = format.minSize;
    float large = format.size;
    // Seven halvings narrow a range of 18 to 36 down to 18 / 128, about 0.14. `small` moves only
    // to sizes that fit, so if none does, the minimum comes back and the text overflows.
    for (int step = 0; step < autoSizeSearchSteps; ++step) {
        const float middle = (small + large) / 2;
        (fits(box, format, middle) ? small : large) = middle;
    }
    return small;
}

void TextLayout::arrange(const Rect& box, const TextFormat& format) {
    // Kept above zero, as widths are divided by it.
    size_ = std::max(fittingSize(box, format), std::numeric_limits<float>::min());
    const float maxWidth = wrapWidth(box, format, size_);
    lineCount_ = 0;
    forEachLine(maxWidth, [&](const Line&) { ++lineCount_; });

    // Capitals sit in the middle of their line, which makes a centred label look centred.
    const Vec2 share = alignmentShare(format.align);
    const float lineHeight = heightOf(1, 1) * size_;
    const float freeHeight = box.height - heightOf(std::max(lineCount_, 1), format.lineSpacing) * size_;
    // With a line height of 40, capitals of 28, a box 100 high from y 0 and a share of 0.5, one
    // line has its baseline at 100 - 30 - 34 = 36. Its capitals reach from 36 to 64, round the
    // box's middle.
    float baseline = box.y + box.height - freeHeight * share.y - (lineHeight + capHeight() * size_) / 2;

    end = {box.x + box.width * share.x, baseline};
    forEachLine(maxWidth, [&](const Line& line) {
        end = {box.x + (box.width - line.width * size_) * share.x, baseline};
        for (int i = line.begin; i < line.end; ++i) {
            items_[i].pen = end;
            end.x += items_[i].glyph.advance * size_;
        }
        baseline -= lineHeight * format.lineSpacing;
    });
}

Vec2 TextLayout::caretPosition(int character) const {
    // A character without an item of its own, as inside a ligature, gets the pen of the next item.
    const auto item = std::ranges::find_if(items_, [&](const Item& i) { return i.glyph.character >= character; });
    return item == items_.end() ? end : item->pen;
}

} // namespace Engine
