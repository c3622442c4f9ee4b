#pragma once

#include <string>
#include <string_view>

namespace Engine::utf8 {

/// Takes the first character off `text`, which must not be empty. A malformed byte reads as U+FFFD.
char32_t take(std::string_view& text);

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view characters);

} // namespace Engine::utf8
