#pragma once

#include "content/art/drawing.h"

namespace ContentTools {

using DrawingsByName = std::map<std::string, Drawing>;

/// A skeleton ready for the game, and the sprites cut from it.
struct CompiledFigure {
    ContentNode skeleton;
    std::vector<ContentNode> portraits;
};

/// Compiles skeletons: merges what each extends, paints its parts for every skin, and cuts its portraits.
class FigureCompiler {
public:
    FigureCompiler(const DrawingsByName& drawings, const PaletteBook& palettes)
        : drawings(drawings), palettes(palettes) {}

    /// A map of skeletons by name.
    void add(ContentNode document);
    /// Of those that are not abstract.
    std::vector<std::string> names() const;
    CompiledFigure compile(const std::string& name) const;

private:
    void mergeWithBases(ContentNode& figure, const ContentNode& source, std::vector<std::string>& trail) const;
    ContentNode paintSkin(const ContentNode& figure, const ContentNode& skin) const;
    ContentNode paintPart(const ContentNode& part, const Palette& palette) const;

    const DrawingsByName& drawings;
    const PaletteBook& palettes;
    std::map<std::string, ContentNode> sources;
};

} // namespace ContentTools
