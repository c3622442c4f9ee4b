/*
 * Walks UTF-8 text once from the front and splits it into characters, a colour for each and a list
 * of pictures. At each '<' the loop tries the known tags; a match is cut off whole, and otherwise
 * the '<' goes through as a character.
 */
#include "engine/text/rich_text.h"

#include "engine/text/utf8.h"

namespace Engine {
namespace {

/// What stands between `opening` and the next '>', without quotation marks.
struct Tag {
    std::string_view value;
    std::size_t length;
};

std::optional<Tag> readTag(std::string_view text, std::string_view opening) {
    if (!text.starts_with(opening))
        return std::nullopt;
    // A '<' met before any '>' means no tag, so in "<color=a <b>" the first '<' is plain text. For
    // `<sprite name="coin">` the value is coin and the length 20.
    const std::size_t end = text.find_first_of("<>", opening.size());
    if (end == text.npos || text[end] != '>')
        return std::nullopt;
    std::string_view value = text.substr(opening.size(), end - opening.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return Tag{value, end + 1};
}

} // namespace

void RichText::parse(std::string_view text, bool readTags) {
    characters.clear();
    colors.clear();
    sprites.clear();
    std::vector<Color> openColors;

    const auto append = [&](char32_t character) {
        characters += character;
        colors.push_back(openColors.empty() ? std::nullopt : std::optional(openColors.back()));
    };
    const auto applyTag = [&]() -> std::size_t {
        if (const auto tag = readTag(text, "<color=")) {
            const std::optional<Color> color = Color::parse(tag->value);
            if (color)
                openColors.push_back(*color);
            // Zero leaves a tag whose colour cannot be read in the text, as written.
            return color ? tag->length : 0;
        }
        if (const auto tag = readTag(text, "</color"); tag && tag->value.empty()) {
            // A closing tag with no colour open still vanishes from the text.
            if (!openColors.empty())
                openColors.pop_back();
            return tag->length;
        }
        if (const auto tag = readTag(text, "<sprite name=")) {
            sprites.push_back({int(characters.size()), std::string(tag->value)});
            append(spriteCharacter);
            return tag->length;
        }
        return 0;
    };

    while (!text.empty()) {
        if (const std::size_t length = readTags && text.front() == '<' ? applyTag() : 0)
            text.remove_prefix(length);
        else
            append(utf8::take(text));
    }
}

} // namespace Engine
