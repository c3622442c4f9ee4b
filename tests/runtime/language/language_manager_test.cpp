/*
 * Drives the language manager with a loader whose promises the tests settle by hand, so that the
 * moment and order of each load are under control. The listeners write what they hear before and
 * after a change into one list, which shows the order of the whole exchange.
 */
#include "runtime/language/language_manager.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime {
namespace {

using testing::ElementsAre;

struct LanguageTest : RuntimeTest {
    LanguageTest() {
        addDataAsset("ZuLanguageSettings", R"(settings: [{key: English, suffix: _en}, {key: German, equivalent: de},
                                                         {key: Brazilian, equivalent: pt-BR}])");
        // Each call adds one promise, so an index into loads is the order in which loads were
        // requested.
        LanguageManager::setLanguageLoader([this](const ZuLanguage&) { return loads.emplace_back().future(); });
        // Reading the current language inside the callback shows that the old one is still in
        // place at that moment.
        tokens += manager.registerPreLanguageChange([this] { heard.push_back("leaving " + current()); });
        tokens += manager.registerOnLanguageChange([this](const ZuLanguage& to) { heard.push_back(to.key); });
    }

    std::string current() const { return manager.currentLanguage().key; }

    LanguageManager& manager = LanguageManager::instance();
    std::vector<Promise<>> loads;
    std::vector<std::string> heard;
    // Declared last and so destroyed first, ahead of the lists the callbacks write to.
    RegistrationGroup tokens;
};

TEST_F(LanguageTest, DeviceLanguagesMapToSupportedOnes) {
    for (const auto& [tag, key] :
         {std::pair{"de-AT", "German"}, {"pt-BR", "Brazilian"}, {"fr", "English"}, {"", "English"}})
        EXPECT_EQ(ZuLanguageSettings::convertToSupportedLanguage(tag).key, key);
}

TEST_F(LanguageTest, AChangeWaitsForItsLoadAndHappensEvenIfThatFails) {
    manager.setStartUpLanguage("German");
    // No entry has this key, so the request turns into one for English, which becomes current once
    // its load settles.
    manager.setLanguage("Klingon");
    EXPECT_EQ(current(), "German");
    loads[0].reject("no font");
    EXPECT_THAT(heard, ElementsAre("leaving German", "English"));
    EXPECT_THAT(std::exchange(log.exceptions, {}), ElementsAre("no font"));
    EXPECT_EQ(manager.future(), loads[0].future());
}

TEST_F(LanguageTest, TheLastRequestWinsAlsoWhenItIsForTheCurrentLanguage) {
    manager.setLanguage("Brazilian");
    manager.setLanguage("German");
    loads[1].resolve();
    // The load for Brazilian ends after the newer request has won, and changes nothing.
    loads[0].resolve();
    manager.setLanguage("English");
    // German is already current: this starts no fourth load but withdraws the pending request for
    // English, so resolving loads[2] is not heard.
    manager.setLanguage("German");
    loads[2].resolve();
    EXPECT_THAT(heard, ElementsAre("leaving English", "German"));
    EXPECT_EQ(loads.size(), 3u);
}

} // namespace
} // namespace ZuRuntime
