/*
 * Resolves `$name` colours in drawing text to hex values. A Palette is a stack of colour maps
 * searched from the front, and a PaletteBook owns the named maps that such stacks begin with.
 * Applying a palette looks up each name it meets, which may lead through aliases to other names or
 * derive a shade from a base colour. Palettes hold pointers, so the book and other colour nodes
 * must outlive them.
 */
#include "content/art/palette.h"

#include "core/text/strings.h"
#include "engine/content/content_error.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

namespace ContentTools {
namespace {

using Engine::Color;

// Eight aliases in a row are followed and a ninth fails, which also ends a loop.
constexpr int deepestAlias = 8;

/// Highlights lean towards sunlight and shades towards plum, which keeps them from looking grey.
std::optional<Color> shadeOf(const Color& color, std::string_view shade) {
    constexpr Color sunlight = Color::rgb(0xfffbee);
    constexpr Color shadow = Color::rgb(0x2b1438);
    if (shade == "light" || shade == "lighter")
        return lerp(color, sunlight, shade == "light" ? 0.32f : 0.6f);
    if (shade == "dark" || shade == "darker")
        return lerp(color, shadow, shade == "dark" ? 0.24f : 0.46f);
    return std::nullopt;
}

// Takes an unsigned char because isalnum is undefined for the negative values a plain char can
// hold.
bool isNameCharacter(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '.';
}

} // namespace

Palette Palette::with(const ContentNode& colors) const {
    Palette result = *this;
    // Goes to the front, so the colours added last win.
    result.layers.insert(result.layers.begin(), &colors);
    return result;
}

std::string Palette::apply(std::string_view text, const SourceLocation& where, std::string_view user) const {
    std::string result;
    for (std::size_t sign; (sign = text.find('$')) != text.npos;) {
        result += text.substr(0, sign);
        text.remove_prefix(sign + 1);
        const std::string name(text.begin(), std::ranges::find_if_not(text, isNameCharacter));
        const std::optional<Color> color = find(name, 0);
        if (!color)
            throw ContentError(where, fmt::format("no palette gives '{}' the colour '${}'", user, name));
        result += '#' + color->toHex();
        text.remove_prefix(name.size());
    }
    return result += text;
}

std::optional<Color> Palette::find(const std::string& name, int depth) const {
    const std::string base = ZuEngine::before(name, '.');
    // Within a layer the exact name is tried first, but a layer's plain `skin` wins over a deeper
    // layer's `skin.dark`. Overriding `skin` alone therefore shifts its shades too.
    for (const ContentNode* layer : layers) {
        if (const ContentNode* entry = layer->find(name))
            return valueOf(*entry, depth);
        if (const ContentNode* entry = layer->find(base))
            return shadeOf(valueOf(*entry, depth), ZuEngine::after(name, '.'));
    }
    return std::nullopt;
}

Color Palette::valueOf(const ContentNode& entry, int depth) const {
    if (!entry.asString().starts_with('$'))
        return entry.asColor();
    // Starts again from the front layer, so an alias follows overrides made above it.
    const auto color = depth < deepestAlias ? find(entry.asString().substr(1), depth + 1) : std::nullopt;
    if (!color)
        entry.fail(fmt::format("'{}' does not lead to a colour", entry.asString()));
    return *color;
}

void PaletteBook::add(const ContentNode& document) {
    for (const ContentNode& palette : document.entries()) {
        ContentNode& colors = palettes[palette.key()];
        for (const ContentNode& color : palette.entries()) {
            // Several documents may add to one palette, but not the same colour twice.
            if (const ContentNode* earlier = colors.find(color.key()))
                color.fail(fmt::format("'{}' is already defined at {}", color.key(), earlier->location().toString()));
            colors.set(color.key(), color);
        }
    }
}

Palette PaletteBook::find(const std::string& name, const SourceLocation& where) const {
    // `default` lies under any named palette and has to exist, since at() throws without it.
    Palette base = Palette().with(palettes.at("default"));
    if (name.empty())
        return base;
    if (!palettes.contains(name))
        throw ContentError(where, fmt::format("unknown palette '{}'", name));
    return base.with(palettes.at(name));
}

} // namespace ContentTools
