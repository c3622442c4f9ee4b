/*
 * Keeps the player's preferences as text in one observable map and mirrors them to the device's
 * preference store. The constructor fills the map from the store and only then registers the
 * listener that writes new values back. From then on each setter puts its value into the map as
 * text, and that listener stores it. The typed getters parse the text on every call and give their
 * fallback where it cannot be read.
 */
#include "framework/options/options_controller.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/observable/mutable_map.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/device/preference_store.h"
#include "runtime/language/language_manager.h"

#include <cmath>
#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

using namespace OptionTypes;

std::string storedText(const std::string& key) {
    return Engine::PreferenceStore::instance().getString(key);
}

/// The stored number, when there is one and it lies within the bounds; otherwise the fallback, with a warning.
template <class T>
T storedNumber(const std::string& key, T fallback, T minimum, T maximum) {
    const std::string text = storedText(key);
    if (isBlank(text))
        return fallback;
    const std::optional<double> number = tryParseDouble(text);
    // The bounds are checked on the double, before the cast, because casting a value that does not
    // fit an int is undefined. Whole-number types also refuse fractions: with a minimum of 1,
    // "2.0" loads as 2, while "2.5" and "0" give the fallback.
    if (number && std::isfinite(*number) && *number >= minimum && *number <= maximum &&
        (std::is_floating_point_v<T> || *number == std::trunc(*number)))
        return static_cast<T>(*number);
    LogUtil::logWarning(fmt::format("The preference {} is '{}', which is not a number from {} to {}; it is {} again",
                                    key, text, minimum, maximum, fallback));
    return fallback;
}

void store(const std::string& key, const std::string& text) {
    if (key == AUTO_CAMERA) // every run starts with the camera following
        return;
    Engine::PreferenceStore::instance().setString(key, text);
    Engine::PreferenceStore::instance().save();
}

} // namespace

// The loading comes before the registrations, so the storing listener does not exist yet while the
// map is first filled. A later change in the language manager arrives through setLanguage() and is
// stored like any other choice.
OptionsController::OptionsController()
    : values(MutableMap<std::string, std::string>::create()), regs(std::make_unique<RegistrationGroup>()) {
    loadPreferences();
    *regs += values->registerNewValue(
        [](const std::string& key, const std::string& text, const std::string&) { store(key, text); });
    *regs += LanguageManager::instance().registerOnLanguageChange(
        [this](const ZuLanguage& language) { setLanguage(language.key); });
}

// Defined here because the header only forward-declares RegistrationGroup, and unique_ptr needs
// the complete type to delete it.
OptionsController::~OptionsController() = default;

void OptionsController::loadPreferences() {
    // Set even when the stored text is blank, so that language(), which throws for a missing key,
    // finds an entry. The potion id below is treated alike.
    setLanguage(storedText(LANGUAGE));
    loadPreferenceInt(FORMATION_SELECTION, 1, 1);
    // Taken from the default and not from the store, to match store(), which skips this key.
    setAutoCamera(DEFAULT_AUTO_CAMERA_VALUE);
    loadPreferenceBool(AUTO_COMBAT, DEFAULT_AUTO_COMBAT_VALUE);
    loadPreferenceBool(AUTO_BOSS_COMBAT, false);
    loadPreferenceBool(RETRY_BOSS_COMBAT_ON_FAIL, false);
    loadPreferenceInt(INFLUENCE_LEVEL_UP_MULTIPLIER, DEFAULT_INFLUENCE_LEVEL_UP_MULTIPLIER_VALUE, 1);
    if (const std::string stage = storedText(FAVOURITE_STAGE); !isBlank(stage))
        setPreference(FAVOURITE_STAGE, stage);
    loadPreferenceBool(MOBILE_NOTIFICATION, DEFAULT_MOBILE_NOTIFICATION_VALUE);
    loadPreferenceBool(POWER_SAVING, DEFAULT_POWER_SAVING);
    loadPreferenceBool(SHOW_COMBAT_TEXT, DEFAULT_SHOW_COMBAT_TEXT);
    loadPreferenceBool(SHOW_COMBAT_EFFECT, DEFAULT_SHOW_COMBAT_EFFECT);
    setUsingPotionId(storedText(USING_POTION_ID));
    loadPreferenceBool(AUTO_USE_POTION, DEFAULT_AUTO_USE_POTION);
    loadPreferenceBool(ONLY_USE_POTION_IN_BOSS_BATTLE, DEFAULT_ONLY_USE_POTION_IN_BOSS_BATTLE);
    loadPreferenceFraction(AUTO_USE_POTION_THRESHOLD, DEFAULT_USE_POTION_HEALTH_THRESHOLD);
    loadPreferenceInt(REFILL_POTION_SETTING, 0);
    loadPreferenceBool(GACHA_SKIP_ANIMATION, false);
}

// Runs after construction, when the storing listener is in place, so each loaded value is also
// written back to the device: a stored volume of 1.5 is replaced there by the default. Until a
// volume is in the map, its getter gives the default.
void OptionsController::initializeVolumeOptions() {
    const auto loadChannel = [this](const char* volumeKey, float defaultVolume, const char* muteKey) {
        loadPreferenceFraction(volumeKey, defaultVolume);
        loadPreferenceBool(muteKey, false);
    };
    loadChannel(MASTERVOLUME, DEFAULT_MASTER_VOLUME, MASTERMUTE);
    loadChannel(BGMVOLUME, DEFAULT_BGM_VOLUME, BGMVMUTE);
    loadChannel(SFXVOLUME, DEFAULT_SFX_VOLUME, SFXMUTE);
    loadChannel(UIVOLUME, DEFAULT_UI_VOLUME, UIMUTE);
    loadChannel(VOVOLUME, DEFAULT_VO_VOLUME, VOMUTE);
}

void OptionsController::loadPreferenceInt(const std::string& key, int fallback, int minimum, int maximum) {
    setPreference(key, storedNumber(key, fallback, minimum, maximum));
}

void OptionsController::loadPreferenceBool(const std::string& key, bool fallback) {
    setPreference(key, tryParseBool(storedText(key)).value_or(fallback));
}

void OptionsController::loadPreferenceFraction(const std::string& key, float fallback) {
    setPreference(key, storedNumber(key, fallback, 0.0f, 1.0f));
}

MapPtr<std::string, std::string> OptionsController::preferences() const {
    return values;
}

std::string OptionsController::getPreference(const std::string& key) const {
    return values->at(key);
}

float OptionsController::getPreferenceFloat(const std::string& key, float fallback) const {
    const std::optional<float> number = tryParseFloat(values->valueOr(key));
    return number && std::isfinite(*number) ? *number : fallback;
}

int OptionsController::getPreferenceInt(const std::string& key, int fallback) const {
    const std::optional<double> number = tryParseDouble(values->valueOr(key));
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    // The limits are whole numbers, so rounding a value that lies between them cannot leave the
    // int range. Unlike loading, reading accepts a fraction: "2.6" gives 3.
    if (!number || !std::isfinite(*number) || *number < lowest || *number > highest)
        return fallback;
    return checkedCast<int>(roundToLong(*number));
}

bool OptionsController::getPreferenceBool(const std::string& key, bool fallback) const {
    return tryParseBool(values->valueOr(key)).value_or(fallback);
}

// The other overloads all end here, so this is the one place where a value enters the map and its
// listeners hear of it.
void OptionsController::setPreference(const std::string& key, const std::string& text) {
    values->upsert(key, text);
}

void OptionsController::setPreference(const std::string& key, float value) {
    setPreference(key, fmt::format("{}", value));
}

void OptionsController::setPreference(const std::string& key, int value) {
    setPreference(key, std::to_string(value));
}

// A string literal converts to bool in preference to std::string, so the const char* overload in
// the header must stay beside this one.
void OptionsController::setPreference(const std::string& key, bool value) {
    setPreference(key, value ? "True" : "False");
}

// The cap applies to the result only, and the chosen page stays stored: with page 5 chosen and 3
// unlocked this gives 3, and 5 again once 5 are unlocked. With no count function set, the page is
// not capped.
int OptionsController::formationSelection() const {
    const int page = getPreferenceInt(FORMATION_SELECTION, 1);
    return unlockedFormationPages ? std::min(page, unlockedFormationPages()) : page;
}

WorldStage OptionsController::favouriteStage() const {
    return WorldStage::tryParse(values->valueOr(FAVOURITE_STAGE)).value_or(WorldStage());
}

void OptionsController::setFavouriteStage(const WorldStage& stage) {
    setPreference(FAVOURITE_STAGE, isBlank(stage.worldId) ? "" : stage.toString());
}

ZU_SINGLETON_ACCESSORS(OptionsController)

} // namespace ZuGameEngine
