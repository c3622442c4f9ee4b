/*
 * Setters only mark what a change invalidates, and the work waits until a size, the layout or a
 * frame asks for it. Shaping reads the string and font, arranging fits the result to the
 * rectangle, and prepare() builds the mesh that draw() submits. Each stage pulls the one before
 * it, so the setters can be called in any order, but a change reaches the screen only through a
 * prepare() ahead of draw().
 */
#include "engine/ui/text.h"

#include "engine/content/content_check.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Text::setText(std::string_view value) {
    if (text_ == value)
        return;
    text_ = value;
    // Alphas are indexed by character and would land on the wrong letters of the new text.
    alphas.clear();
    setShapeDirty();
}

const FontPtr& Text::font() {
    // The fallback is stored on first use, so setting a null font goes back to the standard one.
    if (!font_)
        font_ = Font::standard();
    return font_;
}

void Text::setFont(FontPtr value) {
    font_ = std::move(value);
    setShapeDirty();
}

void Text::setStyle(TextStylePtr value) {
    style_ = std::move(value);
    setVerticesDirty();
}

void Text::setFontSize(float value) {
    size = value;
    setAllDirty();
}

void Text::setMinFontSize(float value) {
    minSize = value;
    // The minimum does not enter preferredSize(), and layout() notices it by itself because the
    // format differs from the last one arranged.
    setVerticesDirty();
}

void Text::setAlignment(Alignment value) {
    align = value;
    setVerticesDirty();
}

void Text::setWrap(bool value) {
    wrap = value;
    setAllDirty();
}

void Text::setRichText(bool value) {
    richText = value;
    setShapeDirty();
}

void Text::setVisibleCharacters(int count) {
    if (std::exchange(visibleCharacters_, count) != count)
        setVerticesDirty();
}

void Text::setCharacterAlpha(int character, float alpha) {
    // characterCount() shapes pending text first, so the index is checked against the current
    // string.
    if (character < 0 || character >= characterCount() || characterAlpha(character) == alpha)
        return;
    alphas.resize(characterCount(), 1);
    alphas[character] = alpha;
    setVerticesDirty();
}

float Text::characterAlpha(int character) const {
    return character >= 0 && character < std::ssize(alphas) ? alphas[character] : 1;
}

void Text::setShapeDirty() {
    shapeDirty = true;
    setAllDirty();
}

void Text::onFieldsChanged() {
    setShapeDirty();
}

TextLayout& Text::shaped() {
    if (std::exchange(shapeDirty, false)) {
        // Forgetting the arrangement makes layout() arrange the new text even when rectangle and
        // format are unchanged.
        arranged.reset();
        layout_.setText(text_, font(), richText);
    }
    return layout_;
}

const TextLayout& Text::layout() {
    shaped();
    const std::pair wanted(rectTransform().rect(), TextFormat{size, minSize, align, wrap, lineSpacing});
    if (std::exchange(arranged, wanted) != wanted)
        layout_.arrange(wanted.first, wanted.second);
    return layout_;
}

Vec2 Text::preferredSize(float width) {
    return shaped().measure(size, lineSpacing, width);
}

LayoutSizes Text::layoutSizes(int axis) {
    const float width = rectTransform().size().x;
    // Only the height of wrapped text depends on a width, and it uses the one the rectangle has at
    // this moment.
    return {.preferred = preferredSize(axis == 1 && wrap && width > 0 ? width : TextLayout::unlimited)[axis]};
}

Text::Look Text::lookFor(const CanvasState& state) const {
    // An object's own scale counts in steps, so that a popup springing in does not rasterise at every size on the way.
    const float ownScale = std::sqrt(std::abs(transform().localToWorld().determinant())) / state.scaleFactor;
    // Half steps of a power of two: an own scale of 1.5 gives log2 0.58, doubled and rounded to
    // step 1, hence a factor of 1.41. The clamp keeps steps within -4 to 4.
    const float step = std::round(std::log2(std::clamp(ownScale, 0.25f, 4.0f)) * 2);
    // Opacity is left out so that a fade leaves the look equal; draw() takes it from the paint.
    const Color letters = (grey() || state.paint.isGrey ? greyOf(color()) : color()).withAlpha(1);
    return {letters, state.scaleFactor * std::exp2(step / 2)};
}

std::optional<Rect> Text::prepare(const CanvasState& state) {
    const Look look = lookFor(state);
    // A mesh that went without glyphs not made in time is built again until they are all there.
    if (takeVerticesDirty() || look != built || !mesh.isComplete()) {
        built = look;
        const int visible = visibleCharacters_ < 0 ? characterCount() : visibleCharacters_;
        mesh.build(layout(), {.color = look.color,
                              .style = style_.get(),
                              .pixelsPerUnit = look.pixelsPerUnit,
                              .visibleCharacters = visible,
                              .alphas = alphas,
                              .mayLackGlyphs = true});
        // Modifiers run only straight after a build, so a mesh that is kept does not have them
        // applied twice.
        mesh.modifyLetters([this](Mesh& letters) { applyModifiers(letters); });
    }
    return mesh.bounds();
}

void Text::draw(DrawList& list, const CanvasState& state) {
    Affine toPixels = state.toPixels(transform());
    // Only the translation is rounded, to put the letters on whole pixels; scale and rotation stay
    // exact.
    toPixels.tx = std::round(toPixels.tx);
    toPixels.ty = std::round(toPixels.ty);
    Paint paint = paintFor(state);
    paint.tint = state.paint.tint.withAlpha(paint.tint.a); // the colour is in the letters, and spares the outline
    mesh.draw(list, toPixels, paint);
}

void Text::checkContent(ContentCheck& check) const {
    RichText parsed;
    parsed.parse(text_, richText);
    for (const RichText::InlineSprite& sprite : parsed.sprites)
        check.require(ContentCheck::Kind::Sprite, sprite.name);
}

} // namespace Engine
