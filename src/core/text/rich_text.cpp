/*
 * Builds label markup, and splits texts with variables in braces into pieces that can be filled in
 * and joined again. parseVariables reports each variable with the index of its slot, and
 * writeTemplate then concatenates literals and slots in order.
 */
#include "core/text/rich_text.h"

#include "core/numbers/math.h"
#include "core/text/strings.h"

#include <fmt/core.h>

namespace ZuEngine {

std::string RichTextUtils::wrapWithTag(std::string_view text, std::string_view tag) {
    return fmt::format("<{0}>{1}</{0}>", tag, text);
}

std::string RichTextUtils::wrapWithTag(std::string_view text, std::string_view tag, std::string_view value) {
    return fmt::format("<{0}={1}>{2}</{0}>", tag, value, text);
}

// Clamping keeps each channel within two hexadecimal digits: 1.5 gives FF and -1 gives 00.
std::string RichTextUtils::wrapWithColor(std::string_view text, float red, float green, float blue) {
    const auto byte = [](float channel) { return roundToInt(clamp01(channel) * 255); };
    return wrapWithTag(text, "color", fmt::format("#{:02X}{:02X}{:02X}", byte(red), byte(green), byte(blue)));
}

std::string RichTextUtils::sprite(std::string_view name) {
    return fmt::format("<sprite name={}>", name);
}

// "Lv.{level}!" becomes "Lv.", an empty slot with index 1, and "!".
void TextTemplateHelper::parseVariables(std::string_view rawText, std::vector<std::string>& pieces,
                                        const OnVariable& onMatch) {
    pieces.clear();
    std::size_t literalStart = 0;
    for (std::size_t open = 0, close = 0;; open = close) {
        open = rawText.find('{', open);
        // Without a further opening brace, open is npos and this search fails too, so the one test
        // below ends the loop in both cases.
        close = rawText.find('}', open);
        if (close == std::string_view::npos) {
            break;
        }
        if (close == open + 1) {
            // literalStart stays put, so the braces remain part of the literal text.
            continue; // "{}" names nothing
        }
        if (open > literalStart) {
            pieces.emplace_back(rawText.substr(literalStart, open - literalStart));
        }
        pieces.emplace_back();
        onMatch(std::string(rawText.substr(open + 1, close - open - 1)), static_cast<int>(pieces.size()) - 1);
        literalStart = close + 1;
    }
    if (literalStart < rawText.size()) {
        pieces.emplace_back(rawText.substr(literalStart));
    }
}

std::string TextTemplateHelper::writeTemplate(const std::vector<std::string>& pieces) {
    return join(pieces, "");
}

} // namespace ZuEngine
