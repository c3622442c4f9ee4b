/*
 * Checks the font and style definitions of all documents, writes a face file for each font and
 * ends with an index of both. The two maps are shared by the documents, so a name may be used only
 * once across them. Each definition is attempted by itself: a bad one becomes an error and stays
 * out of the index, while the others go on.
 */
#include "content/fonts.h"

#include "content/build.h"
#include "core/exception.h"
#include "core/io/files.h"
#include "engine/text/font.h"
#include "engine/text/font_face.h"

namespace ContentTools {
namespace {

/// A material path joins a font's and a style's name with an underscore, so neither may hold one.
void checkName(const ContentNode& definition, const ContentNode& earlier) {
    if (definition.key().find_first_of("_/.") != std::string::npos)
        definition.fail("the name '" + definition.key() + "' must not contain '_', '/' or '.'");
    if (earlier.find(definition.key()))
        definition.fail("'" + definition.key() + "' is defined twice");
}

std::string readFace(const ContentNode& file) {
    const std::string& path = file.asString();
    try {
        std::string bytes = ZuEngine::Files::readText(path);
        // Constructed only to see whether the face opens; the bytes are packaged unchanged.
        const Engine::FontFace mustOpen(bytes);
        return bytes;
    } catch (const ZuEngine::Exception& error) {
        file.fail("cannot use the font '" + path + "': " + error.what());
    }
}

void addFont(Build& build, const ContentNode& font, ContentNode& fonts) {
    checkName(font, fonts);
    font.allowKeys({"file", "fallbacks"});
    for (const ContentNode& fallback : font["fallbacks"].items()) {
        // `fonts` holds only the fonts accepted so far, so fallbacks cannot form a circle or name
        // the font itself.
        if (!fonts.find(fallback.asString()))
            fallback.fail("no font '" + fallback.asString() + "' is listed before this one");
    }
    build.write(Engine::FontFiles::faceOf(font.key()), readFace(font.at("file")));
    // Comes last, so a font whose face failed cannot serve as a fallback.
    fonts.set(font.key(), font);
}

void addStyle(const ContentNode& style, ContentNode& styles) {
    checkName(style, styles);
    style.allowKeys({"outline", "outlineColor", "shadow", "shadowColor"});
    // The values are read only so that a malformed one throws here; the style is stored as it was
    // written.
    for (const ContentNode& entry : style.entries()) {
        if (entry.key() == "outline")
            entry.asFloat();
        else if (entry.key() == "shadow")
            entry.asVec2();
        else
            entry.asColor();
    }
    styles.set(style.key(), style);
}

} // namespace

void compileFonts(Build& build) {
    ContentNode fonts = ContentNode::map();
    ContentNode styles = ContentNode::map();
    for (const SourceFile& file : build.sources("fonts", ".yaml")) {
        const ContentNode document = file.readYaml();
        document.allowKeys({"fonts", "styles"});
        for (const ContentNode& font : document["fonts"].entries())
            build.attempt([&] { addFont(build, font, fonts); });
        for (const ContentNode& style : document["styles"].entries())
            build.attempt([&] { addStyle(style, styles); });
    }
    ContentNode index = ContentNode::map();
    index.set("fonts", fonts);
    index.set("styles", styles);
    build.write(Engine::FontFiles::index, index);
}

} // namespace ContentTools
