#include "framework/options/options_controller.h"

#include "core/numbers/math.h"
#include "core/observable/mutable_map.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/device/preference_store.h"
#include "runtime/language/language_manager.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

using namespace OptionTypes;

std::string storedText(const std::string& key) {
    return Engine::PreferenceStore::instance().getString(key);
}

void store(const std::string& key, const std::string& text) {
    if (key == AUTO_CAMERA) // every run starts with the camera following
        return;
    Engine::PreferenceStore::instance().setString(key, text);
    Engine::PreferenceStore::instance().save();
}

} // namespace

OptionsController::OptionsController() : values(MutableMap<std::string, std::string>::create()) {
    loadPreferences();
    regs += values->registerNewValue(
        [](const std::string& key, const std::string& text, const std::string&) { store(key, text); });
    regs += LanguageManager::instance().registerOnLanguageChange(
        [this](const ZuLanguage& language) { setLanguage(language.key); });
}

void OptionsController::loadPreferences() {
    setLanguage(storedText(LANGUAGE));
    loadPreferenceInt(FORMATION_SELECTION, 1);
    setAutoCamera(DEFAULT_AUTO_CAMERA_VALUE);
    loadPreferenceBool(AUTO_COMBAT, DEFAULT_AUTO_COMBAT_VALUE);
    loadPreferenceBool(AUTO_BOSS_COMBAT, false);
    loadPreferenceBool(RETRY_BOSS_COMBAT_ON_FAIL, false);
    loadPreferenceInt(INFLUENCE_LEVEL_UP_MULTIPLIER, DEFAULT_INFLUENCE_LEVEL_UP_MULTIPLIER_VALUE);
    if (const std::string stage = storedText(FAVOURITE_STAGE); !isBlank(stage))
        setPreference(FAVOURITE_STAGE, stage);
    loadPreferenceBool(MOBILE_NOTIFICATION, DEFAULT_MOBILE_NOTIFICATION_VALUE);
    loadPreferenceBool(POWER_SAVING, DEFAULT_POWER_SAVING);
    loadPreferenceBool(SHOW_COMBAT_TEXT, DEFAULT_SHOW_COMBAT_TEXT);
    loadPreferenceBool(SHOW_COMBAT_EFFECT, DEFAULT_SHOW_COMBAT_EFFECT);
    setUsingPotionId(storedText(USING_POTION_ID));
    loadPreferenceBool(AUTO_USE_POTION, DEFAULT_AUTO_USE_POTION);
    loadPreferenceBool(ONLY_USE_POTION_IN_BOSS_BATTLE, DEFAULT_ONLY_USE_POTION_IN_BOSS_BATTLE);
    loadPreferenceFloat(AUTO_USE_POTION_THRESHOLD, DEFAULT_USE_POTION_HEALTH_THRESHOLD);
    loadPreferenceInt(REFILL_POTION_SETTING, 0);
    loadPreferenceBool(GACHA_SKIP_ANIMATION, false);
}

void OptionsController::initializeVolumeOptions() {
    const auto loadChannel = [this](const char* volumeKey, float defaultVolume, const char* muteKey) {
        loadPreferenceFloat(volumeKey, defaultVolume);
        loadPreferenceBool(muteKey, false);
    };
    loadChannel(MASTERVOLUME, DEFAULT_MASTER_VOLUME, MASTERMUTE);
    loadChannel(BGMVOLUME, DEFAULT_BGM_VOLUME, BGMVMUTE);
    loadChannel(SFXVOLUME, DEFAULT_SFX_VOLUME, SFXMUTE);
    loadChannel(UIVOLUME, DEFAULT_UI_VOLUME, UIMUTE);
    loadChannel(VOVOLUME, DEFAULT_VO_VOLUME, VOMUTE);
}

void OptionsController::loadPreferenceInt(const std::string& key, int fallback) {
    setPreference(key, tryParseInt(storedText(key)).value_or(fallback));
}

void OptionsController::loadPreferenceBool(const std::string& key, bool fallback) {
    setPreference(key, tryParseBool(storedText(key)).value_or(fallback));
}

void OptionsController::loadPreferenceFloat(const std::string& key, float fallback) {
    setPreference(key, tryParseFloat(storedText(key)).value_or(fallback));
}

MapPtr<std::string, std::string> OptionsController::preferences() const {
    return values;
}

std::string OptionsController::getPreference(const std::string& key) const {
    return values->at(key);
}

float OptionsController::getPreferenceFloat(const std::string& key, float fallback) const {
    return tryParseFloat(values->valueOr(key)).value_or(fallback);
}

int OptionsController::getPreferenceInt(const std::string& key, int fallback) const {
    const std::optional<double> number = tryParseDouble(values->valueOr(key));
    return number ? checkedCast<int>(roundToLong(*number)) : fallback;
}

bool OptionsController::getPreferenceBool(const std::string& key, bool fallback) const {
    return tryParseBool(values->valueOr(key)).value_or(fallback);
}

void OptionsController::setPreference(const std::string& key, const std::string& text) {
    values->upsert(key, text);
}

void OptionsController::setPreference(const std::string& key, float value) {
    setPreference(key, fmt::format("{}", value));
}

void OptionsController::setPreference(const std::string& key, int value) {
    setPreference(key, std::to_string(value));
}

void OptionsController::setPreference(const std::string& key, bool value) {
    setPreference(key, value ? "True" : "False");
}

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

} // namespace ZuGameEngine
