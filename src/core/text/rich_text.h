#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ZuEngine {

/// The markup that labels understand.
namespace RichTextUtils {

std::string wrapWithTag(std::string_view text, std::string_view tag);
std::string wrapWithTag(std::string_view text, std::string_view tag, std::string_view value);

/// Channels run from 0 to 1.
std::string wrapWithColor(std::string_view text, float red, float green, float blue);

template <class Color>
requires std::floating_point<decltype(Color::r)> std::string wrapWithColor(std::string_view text, const Color& color) {
    return wrapWithColor(text, color.r, color.g, color.b);
}

/// A picture within the line.
std::string sprite(std::string_view name);

} // namespace RichTextUtils

/// Texts with variables, such as "Lv.{level}", as lists of literal pieces and slots for the variables' values.
namespace TextTemplateHelper {

using OnVariable = std::function<void(const std::string& variableName, int slotIndex)>;

/// Refills `pieces`. `onMatch` is called as soon as a variable's empty slot has been added, and may fill it.
void parseVariables(std::string_view rawText, std::vector<std::string>& pieces, const OnVariable& onMatch);
std::string writeTemplate(const std::vector<std::string>& pieces);

} // namespace TextTemplateHelper
} // namespace ZuEngine
