#pragma once

#include "framework/profile/world_stage.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace ZuEngine {
class RegistrationGroup;
template <class K, class V>
class Map;
template <class K, class V>
class MutableMap;
} // namespace ZuEngine

namespace ZuGameEngine {

/// The keys of the preferences, as they are stored on the device.
namespace OptionTypes {
inline constexpr const char* LANGUAGE = "PREFERENCE_LANGUAGE";
inline constexpr const char* MASTERVOLUME = "PREFERENCE_MASTERVOLUME";
inline constexpr const char* MASTERMUTE = "PREFERENCE_MASTERMUTE";
inline constexpr const char* BGMVOLUME = "PREFERENCE_BGMVOLUME";
inline constexpr const char* BGMVMUTE = "PREFERENCE_BGMVMUTE";
inline constexpr const char* SFXVOLUME = "PREFERENCE_SFXVOLUME";
inline constexpr const char* SFXMUTE = "PREFERENCE_SFXMUTE";
inline constexpr const char* UIVOLUME = "PREFERENCE_UIVOLUME";
inline constexpr const char* UIMUTE = "PREFERENCE_UIMUTE";
inline constexpr const char* VOVOLUME = "PREFERENCE_VOVOLUME";
inline constexpr const char* VOMUTE = "PREFERENCE_VOMUTE";
inline constexpr const char* FORMATION_SELECTION = "PREFERENCE_FORMATION_SELECTION";
inline constexpr const char* FAVOURITE_STAGE = "PREFERENCE_FAVOURITE_STAGE";
inline constexpr const char* MOBILE_NOTIFICATION = "PREFERENCE_MOBILE_NOTIFICATION";
inline constexpr const char* AUTO_CAMERA = "PREFERENCE_AUTO_CAMERA";
inline constexpr const char* AUTO_COMBAT = "PREFERENCE_AUTO_COMBAT";
inline constexpr const char* AUTO_BOSS_COMBAT = "PREFERENCE_AUTO_BOSS_COMBAT";
inline constexpr const char* RETRY_BOSS_COMBAT_ON_FAIL = "PREFERENCE_RETRY_BOSS_COMBAT_ON_FAIL";
inline constexpr const char* INFLUENCE_LEVEL_UP_MULTIPLIER = "PREFERENCE_INFLUENCE_LEVEL_UP_MULTIPLIER";
inline constexpr const char* POWER_SAVING = "PREFERENCE_POWER_SAVING";
inline constexpr const char* SHOW_COMBAT_TEXT = "PREFERENCE_SHOW_COMBAT_TEXT";
inline constexpr const char* SHOW_COMBAT_EFFECT = "PREFERENCE_SHOW_COMBAT_EFFECT";
inline constexpr const char* USING_POTION_ID = "PREFERENCE_USING_POTION_ID";
inline constexpr const char* AUTO_USE_POTION = "PREFERENCE_AUTO_USE_POTION";
inline constexpr const char* ONLY_USE_POTION_IN_BOSS_BATTLE = "PREFERENCE_ONLY_USE_POTION_IN_BOSS_BATTLE";
inline constexpr const char* AUTO_USE_POTION_THRESHOLD = "PREFERENCE_AUTO_USE_POTION_THRESHOLD";
inline constexpr const char* REFILL_POTION_SETTING = "PREFERENCE_REFILL_POTION_SETTING";
inline constexpr const char* GACHA_SKIP_ANIMATION = "PREFERENCE_GACHA_SKIP_ANIMATION";
} // namespace OptionTypes

/// The player's choices on this device. They are no part of the save and outlast a soft restart. Each is held as text
/// and stored the moment it is set; whatever it governs, such as the audio, watches `preferences()`.
class OptionsController {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static OptionsController& instance();
    static bool hasInstance();

    OptionsController(const OptionsController&) = delete;
    OptionsController& operator=(const OptionsController&) = delete;

    static constexpr float DEFAULT_MASTER_VOLUME = 1;
    static constexpr float DEFAULT_BGM_VOLUME = 0.5f;
    static constexpr float DEFAULT_SFX_VOLUME = 0.5f;
    static constexpr float DEFAULT_UI_VOLUME = 1;
    static constexpr float DEFAULT_VO_VOLUME = 1;
    static constexpr float DEFAULT_USE_POTION_HEALTH_THRESHOLD = 0.5f;
    static constexpr int DEFAULT_INFLUENCE_LEVEL_UP_MULTIPLIER_VALUE = 1;
    static constexpr bool DEFAULT_MOBILE_NOTIFICATION_VALUE = true;
    static constexpr bool DEFAULT_AUTO_CAMERA_VALUE = true;
    static constexpr bool DEFAULT_AUTO_COMBAT_VALUE = false;
    static constexpr bool DEFAULT_POWER_SAVING = false;
    static constexpr bool DEFAULT_SHOW_COMBAT_TEXT = true;
    static constexpr bool DEFAULT_SHOW_COMBAT_EFFECT = true;
    static constexpr bool DEFAULT_AUTO_USE_POTION = false;
    static constexpr bool DEFAULT_ONLY_USE_POTION_IN_BOSS_BATTLE = false;

    OptionsController();
    ~OptionsController();

    /// Announces every write, also that of an equal value.
    std::shared_ptr<Map<std::string, std::string>> preferences() const;

    /// Throws for a key that was never set.
    std::string getPreference(const std::string& key) const;
    /// The fallback stands in for an absent or unreadable text, and for one that is not a finite number or does not
    /// fit.
    float getPreferenceFloat(const std::string& key, float fallback = 0) const;
    int getPreferenceInt(const std::string& key, int fallback = 0) const;
    bool getPreferenceBool(const std::string& key, bool fallback = false) const;

    void setPreference(const std::string& key, const std::string& text);
    void setPreference(const std::string& key, const char* text) { setPreference(key, std::string(text)); }
    void setPreference(const std::string& key, float value);
    void setPreference(const std::string& key, int value);
    void setPreference(const std::string& key, bool value);

    /// Takes a further preference over from the store, such as a side dungeon's formation page. A stored value outside
    /// the bounds gives way to the fallback, with a warning.
    void loadPreferenceInt(const std::string& key, int fallback, int minimum = 0,
                           int maximum = std::numeric_limits<int>::max());
    /// Announces every volume and mute, as stored or by default. Call it once the audio is listening.
    void initializeVolumeOptions();

    std::string language() const { return getPreference(OptionTypes::LANGUAGE); }
    void setLanguage(const std::string& value) { setPreference(OptionTypes::LANGUAGE, value); }
    float masterVolume() const { return getPreferenceFloat(OptionTypes::MASTERVOLUME, DEFAULT_MASTER_VOLUME); }
    void setMasterVolume(float value) { setPreference(OptionTypes::MASTERVOLUME, value); }
    float bgmVolume() const { return getPreferenceFloat(OptionTypes::BGMVOLUME, DEFAULT_BGM_VOLUME); }
    void setBgmVolume(float value) { setPreference(OptionTypes::BGMVOLUME, value); }
    float sfxVolume() const { return getPreferenceFloat(OptionTypes::SFXVOLUME, DEFAULT_SFX_VOLUME); }
    void setSfxVolume(float value) { setPreference(OptionTypes::SFXVOLUME, value); }
    float uiVolume() const { return getPreferenceFloat(OptionTypes::UIVOLUME, DEFAULT_UI_VOLUME); }
    void setUiVolume(float value) { setPreference(OptionTypes::UIVOLUME, value); }
    float voVolume() const { return getPreferenceFloat(OptionTypes::VOVOLUME, DEFAULT_VO_VOLUME); }
    void setVoVolume(float value) { setPreference(OptionTypes::VOVOLUME, value); }
    bool allowMobileNotification() const { return getPreferenceBool(OptionTypes::MOBILE_NOTIFICATION); }
    void setAllowMobileNotification(bool value) { setPreference(OptionTypes::MOBILE_NOTIFICATION, value); }
    bool autoCamera() const { return getPreferenceBool(OptionTypes::AUTO_CAMERA, DEFAULT_AUTO_CAMERA_VALUE); }
    void setAutoCamera(bool value) { setPreference(OptionTypes::AUTO_CAMERA, value); }
    bool autoCombat() const { return getPreferenceBool(OptionTypes::AUTO_COMBAT); }
    void setAutoCombat(bool value) { setPreference(OptionTypes::AUTO_COMBAT, value); }
    bool autoBossCombat() const { return getPreferenceBool(OptionTypes::AUTO_BOSS_COMBAT); }
    void setAutoBossCombat(bool value) { setPreference(OptionTypes::AUTO_BOSS_COMBAT, value); }
    bool retryBossCombatOnFail() const { return getPreferenceBool(OptionTypes::RETRY_BOSS_COMBAT_ON_FAIL); }
    void setRetryBossCombatOnFail(bool value) { setPreference(OptionTypes::RETRY_BOSS_COMBAT_ON_FAIL, value); }
    int influenceMultiplier() const {
        return getPreferenceInt(OptionTypes::INFLUENCE_LEVEL_UP_MULTIPLIER,
                                DEFAULT_INFLUENCE_LEVEL_UP_MULTIPLIER_VALUE);
    }
    void setInfluenceMultiplier(int value) { setPreference(OptionTypes::INFLUENCE_LEVEL_UP_MULTIPLIER, value); }
    bool powerSaving() const { return getPreferenceBool(OptionTypes::POWER_SAVING); }
    void setPowerSaving(bool value) { setPreference(OptionTypes::POWER_SAVING, value); }
    bool showCombatText() const { return getPreferenceBool(OptionTypes::SHOW_COMBAT_TEXT, DEFAULT_SHOW_COMBAT_TEXT); }
    void setShowCombatText(bool value) { setPreference(OptionTypes::SHOW_COMBAT_TEXT, value); }
    bool showCombatEffect() const {
        return getPreferenceBool(OptionTypes::SHOW_COMBAT_EFFECT, DEFAULT_SHOW_COMBAT_EFFECT);
    }
    void setShowCombatEffect(bool value) { setPreference(OptionTypes::SHOW_COMBAT_EFFECT, value); }
    std::string usingPotionId() const { return getPreference(OptionTypes::USING_POTION_ID); }
    void setUsingPotionId(const std::string& value) { setPreference(OptionTypes::USING_POTION_ID, value); }
    bool autoUsePotion() const { return getPreferenceBool(OptionTypes::AUTO_USE_POTION); }
    void setAutoUsePotion(bool value) { setPreference(OptionTypes::AUTO_USE_POTION, value); }
    bool onlyUsePotionInBossBattle() const { return getPreferenceBool(OptionTypes::ONLY_USE_POTION_IN_BOSS_BATTLE); }
    void setOnlyUsePotionInBossBattle(bool value) { setPreference(OptionTypes::ONLY_USE_POTION_IN_BOSS_BATTLE, value); }
    float autoUsePotionThreshold() const {
        return getPreferenceFloat(OptionTypes::AUTO_USE_POTION_THRESHOLD, DEFAULT_USE_POTION_HEALTH_THRESHOLD);
    }
    void setAutoUsePotionThreshold(float value) { setPreference(OptionTypes::AUTO_USE_POTION_THRESHOLD, value); }
    int refillPotionSetting() const { return getPreferenceInt(OptionTypes::REFILL_POTION_SETTING); }
    void setRefillPotionSetting(int value) { setPreference(OptionTypes::REFILL_POTION_SETTING, value); }
    bool gachaSkipAnimation() const { return getPreferenceBool(OptionTypes::GACHA_SKIP_ANIMATION); }
    void setGachaSkipAnimation(bool value) { setPreference(OptionTypes::GACHA_SKIP_ANIMATION, value); }

    /// The chosen page, but no more than the formations say are unlocked.
    int formationSelection() const;
    void setFormationSelection(int page) { setPreference(OptionTypes::FORMATION_SELECTION, page); }
    void setUnlockedFormationPages(std::function<int()> count) { unlockedFormationPages = std::move(count); }

    /// No world and stage 0 when there is none.
    WorldStage favouriteStage() const;
    void setFavouriteStage(const WorldStage& stage);

private:
    void loadPreferences();
    void loadPreferenceBool(const std::string& key, bool fallback);
    /// Volumes and shares of health: a fraction from 0 to 1.
    void loadPreferenceFraction(const std::string& key, float fallback);

    std::shared_ptr<MutableMap<std::string, std::string>> values;
    std::function<int()> unlockedFormationPages;
    std::unique_ptr<RegistrationGroup> regs;
};

} // namespace ZuGameEngine
