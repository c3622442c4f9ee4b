/*
 * Checks how options are read from the device's preference store, and how changed ones are written
 * back to it. The tests fill the store before they ask for the controller, so that it meets these
 * texts when it reads them. Text that cannot be used gives way to a default, and the store is
 * compared again after a frame has run.
 */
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
    // This text is neither true nor false, so the option takes its default, which is on. The
    // spaces around the true above do no harm.
    store.setString(OptionTypes::SHOW_COMBAT_TEXT, "perhaps");
    store.setString(OptionTypes::FORMATION_SELECTION, "4");
    store.setString(OptionTypes::BGMVOLUME, "0.25");

    OptionsController& options = OptionsController::instance();
    EXPECT_TRUE(options.autoCamera() && options.autoCombat() && options.showCombatText());
    EXPECT_FALSE(store.hasKey(OptionTypes::POWER_SAVING));
    // The stored page 4 lies beyond the two unlocked pages and is brought down to 2.
    options.setUnlockedFormationPages([] { return 2; });
    EXPECT_EQ(options.formationSelection(), 2);
    options.initializeVolumeOptions();
    EXPECT_EQ(options.bgmVolume(), 0.25f);

    options.setAutoCamera(true);
    options.setFavouriteStage({"frost-peak", 7});
    LanguageManager::instance().setLanguage("English");
    runFrames();
    EXPECT_EQ(options.favouriteStage(), (WorldStage{"frost-peak", 7}));
    // The stage's name has a dash of its own, so only the last dash parts the name from the
    // number.
    EXPECT_EQ(store.getString(OptionTypes::FAVOURITE_STAGE), "frost-peak-7");
    EXPECT_EQ(store.getString(OptionTypes::AUTO_CAMERA), "False");
    EXPECT_EQ(store.getString(OptionTypes::LANGUAGE), "English");
}

// "nan" once reached a float-to-int cast and was stored back as -21474836.
TEST_F(Options, ANumberThatIsNotFiniteOrOutOfRangeFallsBackToItsDefaultWithAWarning) {
    auto& store = Engine::PreferenceStore::instance();
    // Two values are not finite, two lie outside the range of a volume, 1e300 is too large for an
    // int, -3 is below the multiplier's range and 2.5 is not whole. Each must cost exactly one
    // warning.
    const std::pair<const char*, const char*> stored[] = {
        {OptionTypes::AUTO_USE_POTION_THRESHOLD, "nan"},
        {OptionTypes::BGMVOLUME, "inf"},
        {OptionTypes::SFXVOLUME, "7"},
        {OptionTypes::MASTERVOLUME, "-0.5"},
        {OptionTypes::FORMATION_SELECTION, "1e300"},
        {OptionTypes::INFLUENCE_LEVEL_UP_MULTIPLIER, "-3"},
        {OptionTypes::REFILL_POTION_SETTING, "2.5"},
    };
    for (const auto& [key, text] : stored)
        store.setString(key, text);

    OptionsController& options = OptionsController::instance();
    options.initializeVolumeOptions();
    EXPECT_EQ(options.autoUsePotionThreshold(), OptionsController::DEFAULT_USE_POTION_HEALTH_THRESHOLD);
    EXPECT_EQ(options.bgmVolume(), OptionsController::DEFAULT_BGM_VOLUME);
    EXPECT_EQ(options.sfxVolume(), OptionsController::DEFAULT_SFX_VOLUME);
    EXPECT_EQ(options.masterVolume(), OptionsController::DEFAULT_MASTER_VOLUME);
    EXPECT_EQ(options.formationSelection(), 1);
    EXPECT_EQ(options.influenceMultiplier(), OptionsController::DEFAULT_INFLUENCE_LEVEL_UP_MULTIPLIER_VALUE);
    EXPECT_EQ(options.refillPotionSetting(), 0);
    EXPECT_EQ(log.warnings.size(), std::size(stored));

    // The same holds for a text set later: each getter answers with the default that its caller
    // passed, here 1 and 0.25.
    options.setPreference(OptionTypes::REFILL_POTION_SETTING, "nan");
    EXPECT_EQ(options.getPreferenceInt(OptionTypes::REFILL_POTION_SETTING, 1), 1);
    EXPECT_EQ(options.getPreferenceFloat(OptionTypes::REFILL_POTION_SETTING, 0.25f), 0.25f);
    log.clear();
}

} // namespace
} // namespace ZuGameEngine
