/*
 * Checks the texts that the tables use against the catalogues and the command checks.
 * `checkTableUses` reads a document that lists texts under the name of their use, and `checkUse`
 * picks the check for each. A check fails by throwing; the loop turns that into a message with the
 * text's location and goes on, so one run can report many problems.
 */
#include "content_check/table_check.h"

#include "content/tables/table_pass.h"
#include "content_check/command_check.h"
#include "core/enum_names.h"
#include "core/throw_error.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "framework/tables/record_layout.h"
#include "framework/tables/records/localization_info.h"

#include <fmt/core.h>

namespace ContentTools {
namespace {

using namespace ZuGameEngine;
using Kind = Engine::ContentCheck::Kind;

/// Throws when the text cannot serve its use.
void checkUse(TextUse use, const std::string& text, const Catalogues& catalogues) {
    // A kind without a catalogue is not checked. `folder` is put before the text, so the template
    // `Hero` is looked up as `Template/Hero`.
    const auto require = [&](Kind kind, const char* kindName, const char* folder = "") {
        const auto catalogue = catalogues.find(kind);
        if (catalogue != catalogues.end() && !catalogue->second(folder + text)) {
            throwError<KeyNotFoundException>(fmt::format("there is no {} '{}{}'", kindName, folder, text));
        }
    };
    switch (use) {
    case TextUse::textKey: return require(Kind::TextKey, "text");
    case TextUse::sprite: return require(Kind::Sprite, "sprite");
    case TextUse::template_: return require(Kind::Template, "template", "Template/");
    case TextUse::sound: return require(Kind::Sound, "sound");
    case TextUse::item: return checkItem(text);
    case TextUse::drop: return checkDrop(text);
    case TextUse::stageDrop: return checkStageDrop(text);
    case TextUse::condition: return checkCondition(text);
    case TextUse::objective: return checkObjective(text);
    case TextUse::trigger: return checkTrigger(text);
    case TextUse::action: return checkAction(text);
    // A use without a case above passes unchecked.
    default: return;
    }
}

} // namespace

bool isTextKey(const std::string& key) {
    return LocalizationInfo::manager().containsKey(key) || SystemLocalizationInfo::manager().containsKey(key);
}

std::vector<std::string> checkTableUses(const Catalogues& catalogues) {
    std::vector<std::string> problems;
    const Engine::ContentNode uses = Engine::Resources::instance().readDocument(tableUsesFile);
    for (const Engine::ContentNode& texts : uses.entries()) {
        for (const Engine::ContentNode& text : texts.items()) {
            try {
                // The use is parsed inside the `try`, so an unknown one is reported for each of
                // its texts and does not end the run.
                checkUse(parseAsEnum<TextUse>(texts.key()), text.asString(), catalogues);
            } catch (const Exception& error) {
                problems.push_back(Engine::ContentError(text.location(), error.message()).message());
            }
        }
    }
    return problems;
}

} // namespace ContentTools
