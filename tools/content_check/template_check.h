#pragma once

#include "engine/content/content_check.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ContentTools {

/// For each kind of thing that components call by name: whether there is one of that name.
using Catalogues = std::map<Engine::ContentCheck::Kind, std::function<bool(const std::string& name)>>;

/// Loads each template with the registered components, and lets every component check itself. Answers all problems,
/// each as "file:line: reason". Names of a kind that has no catalogue pass.
std::vector<std::string> checkTemplates(const std::vector<std::string>& paths, const Catalogues& catalogues);

} // namespace ContentTools
