/*
 * Runs the content checks as a program: it sets up components and tables, gathers the catalogues
 * of known names, checks first the templates and then the texts used by the tables, prints each
 * problem to the error stream and returns 1 if there was one.
 */
#include "app/game.h"
#include "content_check/table_check.h"
#include "content_check/template_check.h"
#include "engine/content/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/component_type.h"
#include "game/audio/audio_settings.h"
#include "game/info/client_tables.h"

#include <fmt/core.h>
#include <set>

namespace {

using namespace Kelvo::Marchfall;

/// Every event that one of the audio settings assets names.
std::set<std::string> soundEvents(Engine::Resources& resources) {
    std::set<std::string> events;
    for (const std::string& path : resources.list(Engine::Resources::dataExtension))
        if (path.starts_with("Audio/"))
            for (const auto& event : resources.load<ZuGameEngine::AudioEventSettingsAsset>(path)->eventSettingsList)
                events.insert(event.eventName);
    return events;
}

std::vector<std::string> findProblems() {
    using Kind = Engine::ContentCheck::Kind;
    Engine::Resources& resources = Engine::Resources::instance();
    registerComponents(Engine::ComponentRegistry::instance());
    // The tables must be loaded before the checks below, which look up text keys and rows in them.
    loadShippedTables();
    // The sound events are gathered once and kept in the lambda, so the assets are not loaded
    // again for each name.
    const ContentTools::Catalogues catalogues{
        {Kind::TextKey, ContentTools::isTextKey},
        {Kind::Sound, [events = soundEvents(resources)](const std::string& name) { return events.contains(name); }},
        {Kind::Sprite, Engine::Sprite::exists},
        {Kind::Template, [&](const std::string& path) { return resources.hasTemplate(path); }},
    };
    auto problems = ContentTools::checkTemplates(resources.list(Engine::Resources::templateExtension), catalogues);
    std::ranges::move(ContentTools::checkTableUses(catalogues), std::back_inserter(problems));
    return problems;
}

} // namespace

/// Checks the packaged content against what only the whole game knows.
int main() {
    std::vector<std::string> problems;
    try {
        problems = findProblems();
    } catch (const std::exception& error) {
        // The exception ends the checks, so its message stands alone.
        problems = {error.what()};
    }
    endGame();
    for (const std::string& problem : problems)
        fmt::print(stderr, "{}\n", problem);
    return problems.empty() ? 0 : 1;
}
