#pragma once

#include "content/art/palette.h"
#include "engine/render/sprite.h"

namespace ContentTools {

struct SourceFile;

/// A symbol of an SVG file, made self-contained and reduced to what the game's rasteriser understands. Its colours
/// are still open.
struct Drawing {
    /// The compiled sprite that `palette` makes of it. A missing colour is an error at `where`.
    ContentNode paint(const std::string& spriteName, const Palette& palette, const SourceLocation& where) const;

    Engine::Sprite::Definition sprite;
    std::string palette;
    std::vector<std::string> variantPalettes;
    SourceLocation location;
};

/// The symbols of an SVG file, or the whole of it if it has none.
std::vector<Drawing> readDrawings(const SourceFile& file);

/// The form that `Engine::Sprite::read` takes.
ContentNode compiledSprite(const Engine::Sprite::Definition& sprite);

} // namespace ContentTools
