#pragma once

#include "engine/math/color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A text with its tags taken out. `<color=#RRGGBB>` (or `#RRGGBBAA`) to `</color>` colours characters and nests;
/// `<sprite name=X>` is one character that shows a picture. Anything else in angle brackets is ordinary text.
struct RichText {
    static constexpr char32_t spriteCharacter = 0xFFFC;

    struct InlineSprite {
        int character;
        std::string name;
    };

    std::u32string characters;
    std::vector<std::optional<Color>> colors; // one per character
    std::vector<InlineSprite> sprites;

    /// Replaces the content, keeping the storage.
    void parse(std::string_view text, bool readTags);
};

} // namespace Engine
