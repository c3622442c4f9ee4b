/*
 * Checks how localization keys become shown texts: lookup in the game's table and then the
 * system's, token replacement, the keeping of resolved texts, and the change of language. The
 * fixture installs the same small tables for each test. A $G token leads from the Title text to
 * the glossary row Rare, and from there through the key Term to the word in the current language.
 * Warnings in the log are part of the expected outcome.
 */
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/text/localization_key.h"
#include "engine/support/engine_test.h"
#include "framework/support/tables.h"
#include "framework/tables/byte_config_info_source.h"
#include "framework/tables/packed_binary_serializer.h"
#include "framework/tables/records/localization_info.h"
#include "runtime/language/language_manager.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using testing::ElementsAre;

class Texts : public Engine::EngineTest {
protected:
    Texts() {
        // The suffix selects the entry in extraData: _en goes with value_en and _fr with value_fr,
        // so a language shows texts only where rows carry its suffix.
        addDataAsset("ZuLanguageSettings", "settings: [{key: English, suffix: _en}, {key: French, suffix: _fr}]");
        installYaml<LocalizationInfo>(R"(
            - {key: Title, extraData: {value_en: "A $G{Rare} hero", value_fr: "Un héros $GRaw{Rare}"}}
            - {key: Term, extraData: {value_en: rare, value_fr: précieux}}
            - {key: Both, extraData: {value_en: game}})");
        installYaml<SystemLocalizationInfo>(R"(
            - {key: Both, extraData: {value_en: system}}
            - {key: Loading, extraData: {value_en: "$G{Rare}"}})");
        installRows<GlossaryInfo>({{.key = "Rare", .localizationKey = "Term", .color = "4aa8ff"}});
    }
};

TEST_F(Texts, AKeyIsLookedUpInTheGamesTextsAndThenTheSystems) {
    // The key matches without regard to case. $G{Rare} finds the glossary row, whose Term text is
    // "rare", and wraps it in the row's color.
    EXPECT_EQ(LocalizationKey("TITLE").localized(), "A <color=#4aa8ff>rare</color> hero");
    EXPECT_EQ(LocalizationKey("Both").localized(), "game");
    // A text from the system table comes back as written, with its token unresolved, although the
    // glossary has the term.
    EXPECT_EQ(LocalizationKey("loading").localized(), "$G{Rare}");

    std::string text;
    // A failed lookup still fills the text: an unknown key gives a visible error, a blank key an
    // empty string. Only the return value tells failure apart.
    EXPECT_FALSE(LocalizationInfo::manager().tryGetString("Nope", text));
    EXPECT_EQ(text, "ERR: Nope");
    EXPECT_FALSE(LocalizationInfo::manager().tryGetString(" ", text));
    EXPECT_EQ(text, "");
    EXPECT_THAT(log.warnings, ElementsAre("Localization Key not found: Nope", "Localization Key is Null"));
}

TEST_F(Texts, TokensAreReplacedOnceAndUnknownOnesStay) {
    // $G already has a resolver, and this second one does not replace it, as the first case below
    // shows.
    LocalizationInfo::Manager::addLocalizationResolver("$G", [](auto&) { return "ignored"; });
    LocalizationInfo::Manager::addLocalizationResolver("$Echo",
                                                       [](auto& argument) { return "$GRaw{" + argument + "}"; });
    // A token's id runs from the dollar sign to the next brace, so the third case reads "$5 for "
    // as an unknown id and leaves it in place. An unclosed token keeps only its argument. $Echo
    // returns text that looks like a token, and it is not resolved a second time.
    const StringPair cases[] = {
        {"$G{Rare} and $GRaw{rare}!", "<color=#4aa8ff>rare</color> and rare!"},
        {"costs $5", "costs $5"},
        {"$5 for {0} $GRaw{Rare}", "$5 for {0} rare"},
        {"$G{Rare", "Rare"},
        {"$Echo{$G{Rare}}", "$GRaw{$G{Rare}}"},
    };
    for (const auto& [written, shown] : cases) {
        EXPECT_EQ(LocalizationInfo::Manager::resolveString(written), shown);
    }
    EXPECT_THAT(
        log.warnings,
        ElementsAre("Unregistered token id found in localization - id:$5 for , string: $5 for {0} $GRaw{Rare}"));
}

TEST_F(Texts, ResolvedTextsAreKeptUntilTheLanguageChanges) {
    // The resolver counts its own calls, so the shown number tells a kept text from one resolved
    // anew.
    int calls = 0;
    LocalizationInfo::Manager::addLocalizationResolver("$N", [&](auto&) { return std::to_string(++calls); });
    addTexts({{"Counted", "$N{}"}});
    EXPECT_EQ(LocalizationKey("Counted").localized(), "1");
    EXPECT_EQ(LocalizationKey("Counted").localized(), "1");

    // A second load keeps the texts installed, and its completion forgets what was resolved as the first load's did.
    ByteConfigInfoSource source(nullptr);
    // The row in this file has no text at all, so if the second load took effect, Counted would
    // lose the one added above.
    const Bytes file = PackedBinarySerializer().serialize(LocalizationInfo::layout(),
                                                          *readRows(LocalizationInfo::layout(), "[{key: Counted}]"));
    EXPECT_TRUE(LocalizationInfo::manager()
                    .loadConfig(source, GetByteConfigInfoParam("p", ByteConfigInfoLocation::Local, "f", file))
                    .value());
    EXPECT_THAT(log.errors, ElementsAre("Info manager already initialized: Manager"));
    log.clear();
    EXPECT_EQ(LocalizationKey("Counted").localized(), "2");

    std::string shown = LocalizationKey("Title").localized();
    // The callback looks the key up while the change is being announced, so the new language must
    // be in force and the kept texts forgotten before listeners run.
    const Registration screen =
        LanguageManager::instance().registerOnLanguageChange([&] { shown = LocalizationKey("Title").localized(); });
    LanguageManager::instance().setLanguage("French");
    EXPECT_EQ(shown, "Un héros précieux");
}

} // namespace
} // namespace ZuGameEngine
