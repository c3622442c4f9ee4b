/*
 * Turns names into fonts and styles, and picks the face that can draw a character. Both loaders
 * cut a path down to a bare name and look that up in the index document. A font then reads its
 * face file and its fallbacks, while a style takes its values straight from its definition.
 */
#include "engine/text/font.h"

#include "core/errors.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/text/font_face.h"

namespace Engine {
namespace {

std::string after(const std::string& text, char separator) {
    // Without a separator `rfind` gives `npos`, and adding 1 wraps to 0, so the whole text comes
    // back: "Font/Bold" gives "Bold", and "Bold" stays as it is.
    return text.substr(text.rfind(separator) + 1);
}

ContentNode definitionOf(const std::string& kind, const std::string& name) {
    const ContentNode index = Resources::instance().readDocument(FontFiles::index);
    if (const ContentNode* definition = index[kind + "s"].find(name))
        return *definition;
    throw ContentError("unknown " + kind + " '" + name + "'");
}

} // namespace

std::string FontFiles::faceOf(const std::string& fontName) {
    return "Font/" + fontName + ".face";
}

const FontFace& Font::faceFor(char32_t character) const {
    if (!face->has(character)) {
        // The search goes one level deep: a fallback's own fallbacks are not tried.
        for (const FontPtr& fallback : fallbacks) {
            if (fallback->face->has(character))
                return *fallback->face;
        }
    }
    return *face;
}

FontPtr Font::standard() {
    return Resources::instance().load<Font>("Black");
}

FontPtr Font::loadAsset(const std::string& path) {
    Resources& resources = Resources::instance();
    const std::string name = after(path, '/');
    if (name != path)
        return resources.load<Font>(name);

    const ContentNode definition = definitionOf("font", name);
    auto font = std::make_shared<Font>(Font{name});
    try {
        font->face = std::make_shared<FontFace>(resources.readBytes(FontFiles::faceOf(name)));
    } catch (const FormatException&) {
        throw ContentError(SourceLocation::in(FontFiles::faceOf(name)), "the font is damaged");
    }
    readValue(font->fallbacks, definition["fallbacks"]);
    return font;
}

std::shared_ptr<TextStyle> TextStyle::loadAsset(const std::string& path) {
    // The slash is cut first, then the underscore: "Font/Bold_Outline" becomes "Bold_Outline",
    // then "Outline".
    auto style = std::make_shared<TextStyle>(TextStyle{after(after(path, '/'), '_')});
    readValue(*style, definitionOf("style", style->name));
    return style;
}

} // namespace Engine
