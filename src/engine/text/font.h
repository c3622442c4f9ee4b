#pragma once

#include "engine/math/color.h"
#include "engine/math/vector.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class FontFace;
struct Font;
using FontPtr = std::shared_ptr<Font>;

/// A named typeface from content/fonts, with those that stand in for characters it lacks.
struct Font {
    std::string name;
    std::shared_ptr<const FontFace> face;
    std::vector<FontPtr> fallbacks;

    /// The first of this font and its fallbacks that has the character; its own face when none has.
    const FontFace& faceFor(char32_t character) const;

    /// The font of a text that names none.
    static FontPtr standard();
    /// By name, "Bold", or by path, "Font/Bold".
    static FontPtr loadAsset(const std::string& path);
};

/// A named look for text, good for any font. Lengths are in ems.
struct TextStyle {
    std::string name;
    float outline = 0;
    Color outlineColor = Color::black();
    /// Down is negative. A shadow has the outline's width too, and is left out when it is not offset.
    Vec2 shadow{};
    Color shadowColor = Color::black();

    /// By name, "Outline", or as a style of a font, "Font/Bold_Outline".
    static std::shared_ptr<TextStyle> loadAsset(const std::string& path);
};
BOOST_DESCRIBE_STRUCT(TextStyle, (), (outline, outlineColor, shadow, shadowColor))

using TextStylePtr = std::shared_ptr<const TextStyle>;

/// Where the packaged content keeps its fonts.
namespace FontFiles {
inline constexpr const char* index = "Font/index.fonts";
std::string faceOf(const std::string& fontName);
} // namespace FontFiles

} // namespace Engine
