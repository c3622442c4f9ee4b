#pragma once

#include "content/yaml.h"

#include <map>
#include <optional>

namespace ContentTools {

/// Gives the `$name` colours of art their values, from several maps of which the last added counts first.
/// It refers to the maps, which must outlive it.
class Palette {
public:
    Palette with(const ContentNode& colors) const;

    /// Replaces each `$name` and `$name.shade`. A name without a value is an error of `user`, which is at `where`.
    std::string apply(std::string_view text, const SourceLocation& where, std::string_view user) const;

private:
    std::optional<Engine::Color> find(const std::string& name, int depth) const;
    Engine::Color valueOf(const ContentNode& entry, int depth) const;

    std::vector<const ContentNode*> layers;
};

/// The named palettes.
class PaletteBook {
public:
    /// A map of palettes by name. Several may add to one palette, but not define a colour twice.
    void add(const ContentNode& document);

    /// That palette over the default one; the default one alone for the empty name.
    Palette find(const std::string& name, const SourceLocation& where) const;

private:
    std::map<std::string, ContentNode> palettes{{"default", ContentNode::map()}};
};

} // namespace ContentTools
