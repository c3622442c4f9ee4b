/*
 * Converts a WorldStage to text and back, splitting at the last dash, so that "ice-cave-3" gives
 * the world "ice-cave" and the stage 3.
 */
#include "framework/profile/world_stage.h"

#include "core/text/parse.h"

namespace ZuGameEngine {

std::optional<WorldStage> WorldStage::tryParse(std::string_view text) {
    const std::size_t dash = text.rfind('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> stage = tryParseInt(text.substr(dash + 1));
    if (!stage)
        return std::nullopt;
    return WorldStage{std::string(text.substr(0, dash)), *stage};
}

std::string WorldStage::toString() const {
    return worldId + "-" + std::to_string(stage);
}

} // namespace ZuGameEngine
