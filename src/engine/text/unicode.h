#pragma once

namespace Engine {

/// Whether the character is a letter or a decimal digit of any script.
bool isLetterOrDigit(char32_t codePoint);

} // namespace Engine
