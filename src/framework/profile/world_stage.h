#pragma once

#include "framework/namespaces.h"

#include <optional>
#include <string>
#include <string_view>

namespace ZuGameEngine {

/// A stage of a world. Its text form is "<worldId>-<stage>"; the world's id may hold "-" itself.
struct WorldStage {
    std::string worldId;
    int stage = 0;

    static std::optional<WorldStage> tryParse(std::string_view text);
    std::string toString() const;
    bool operator==(const WorldStage&) const = default;
};

} // namespace ZuGameEngine
