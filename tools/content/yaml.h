#pragma once

#include "engine/content/content_node.h"

#include <string>

namespace Engine {
class ContentError;
}

namespace ContentTools {

using Engine::ContentError;
using Engine::ContentNode;
using Engine::SourceLocation;

/// Parses one YAML document, whose nodes will name `fileName` as their source. Anchors, aliases and `<<` merges are
/// resolved. Malformed text and a key given twice throw a `ContentError`.
ContentNode parseYaml(const std::string& text, const std::string& fileName);

} // namespace ContentTools
