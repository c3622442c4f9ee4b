#include "app/game.h"
#include "content_check/template_check.h"
#include "engine/content/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/component_type.h"

#include <fmt/core.h>

namespace {

using namespace Kelvo::Marchfall;

std::vector<std::string> findProblems() {
    using Kind = Engine::ContentCheck::Kind;
    Engine::Resources& resources = Engine::Resources::instance();
    registerComponents(Engine::ComponentRegistry::instance());
    const ContentTools::Catalogues catalogues{
        {Kind::Sprite, Engine::Sprite::exists},
        {Kind::Template, [&](const std::string& path) { return resources.hasTemplate(path); }},
    };
    return ContentTools::checkTemplates(resources.list(Engine::Resources::templateExtension), catalogues);
}

} // namespace

/// Checks the packaged content against what only the whole game knows.
int main() {
    std::vector<std::string> problems;
    try {
        problems = findProblems();
    } catch (const std::exception& error) {
        problems = {error.what()};
    }
    endGame();
    for (const std::string& problem : problems)
        fmt::print(stderr, "{}\n", problem);
    return problems.empty() ? 0 : 1;
}
