#include "engine/device/preference_store.h"
#include "framework/options/options_controller.h"
#include "runtime/language/language_manager.h"
#include "runtime/support/runtime_test.h"

namespace ZuGameEngine {
namespace {

using Options = RuntimeTest;

TEST_F(Options, StartFromTheStoreAndGoBackToIt) {
    auto& store = Engine::PreferenceStore::instance();
    store.setString(OptionTypes::AUTO_CAMERA, "False");
    store.setString(OptionTypes::AUTO_COMBAT, " true ");
    store.setString(OptionTypes::SHOW_COMBAT_TEXT, "perhaps");
    store.setString(OptionTypes::FORMATION_SELECTION, "4");
    store.setString(OptionTypes::BGMVOLUME, "0.25");

    OptionsController& options = OptionsController::instance();
    EXPECT_TRUE(options.autoCamera() && options.autoCombat() && options.showCombatText());
    EXPECT_FALSE(store.hasKey(OptionTypes::POWER_SAVING));
    options.setUnlockedFormationPages([] { return 2; });
    EXPECT_EQ(options.formationSelection(), 2);
    options.initializeVolumeOptions();
    EXPECT_EQ(options.bgmVolume(), 0.25f);

    options.setAutoCamera(true);
    options.setFavouriteStage({"frost-peak", 7});
    LanguageManager::instance().setLanguage("English");
    runFrames();
    EXPECT_EQ(options.favouriteStage(), (WorldStage{"frost-peak", 7}));
    EXPECT_EQ(store.getString(OptionTypes::FAVOURITE_STAGE), "frost-peak-7");
    EXPECT_EQ(store.getString(OptionTypes::AUTO_CAMERA), "False");
    EXPECT_EQ(store.getString(OptionTypes::LANGUAGE), "English");
}

} // namespace
} // namespace ZuGameEngine
