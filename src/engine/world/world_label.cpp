/*
 * Lays out a line of text and keeps its mesh between frames. A change of text or fields only drops
 * the note of what was built, and the next draw that is large enough to show rebuilds it.
 */
#include "engine/world/world_label.h"

#include <cmath>

namespace Engine {

void WorldLabel::setText(std::string_view value) {
    if (text_ == value)
        return;
    text_ = value;
    built.reset();
}

void WorldLabel::draw(DrawList& list, const Affine& localToPixels, const Paint& paint) {
    const float pixelsPerEm = std::sqrt(std::abs(localToPixels.determinant())) * size;
    // Written as a negation so that a size that is not a number is refused too.
    if (text_.empty() || !(pixelsPerEm >= 1))
        return;
    // Few sizes, so that labels which swell and shrink share their glyphs.
    const float rasterEm = std::exp2(std::ceil(std::log2(std::clamp(pixelsPerEm, 16.0f, 256.0f))));
    // An em of 40 pixels is rastered at 64. Alpha stays out of the look, so that fading rebuilds
    // nothing.
    if (const Look look{paint.tint.withAlpha(1), rasterEm / size}; look != built)
        rebuild(look);

    Paint faded = paint;
    faded.tint = Color::white().withAlpha(paint.tint.a);
    mesh.draw(list, localToPixels, faded);
}

void WorldLabel::rebuild(const Look& look) {
    if (!font)
        font = Font::standard();
    if (const std::pair wanted(text_, font); wanted != shaped) {
        layout.setText(text_, font);
        shaped = wanted;
    }
    layout.arrange({}, {.size = size, .align = align});
    mesh.build(layout, {.color = look.color, .style = style.get(), .pixelsPerUnit = look.pixelsPerUnit});
    built = look;
}

} // namespace Engine
