#pragma once

#include "core/futures/future_control.h"
#include "runtime/namespaces.h"

#include <boost/describe/class.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuRuntime {

/// One language that the game supports.
struct ZuLanguage {
    std::string key;           ///< "English": what options and start-up parameters hold.
    std::string suffix;        ///< "_en": appended to column names and image paths.
    std::string localizedName; ///< As shown to the player.
    std::string equivalent;    ///< The device language it stands for, as a tag such as "en" or "zh-TW"; may be empty.

    /// The column of the text table that holds this language.
    std::string valueKey() const { return "value" + suffix; }
    const std::string& toString() const { return localizedName; }
    bool operator==(const ZuLanguage&) const = default;
};
BOOST_DESCRIBE_STRUCT(ZuLanguage, (), (key, suffix, localizedName, equivalent))

/// The supported languages, from the data asset "ZuLanguageSettings"; English alone when it is missing or empty.
namespace ZuLanguageSettings {

const std::vector<ZuLanguage>& getLanguage();
/// The first of them.
const ZuLanguage& defaultLanguage();
/// Null when no language has exactly this key.
const ZuLanguage* tryGetLanguage(std::string_view key);
const ZuLanguage& getLanguageOrDefault(std::string_view key);
bool isSupported(std::string_view key);
/// The language for a tag such as "pt-BR": by the whole tag, else by "pt", else the default.
const ZuLanguage& convertToSupportedLanguage(std::string_view deviceLanguage);

} // namespace ZuLanguageSettings

/// The current language. A change waits for the language loader, so that fonts are there before any text switches;
/// it happens even if the load fails, and of several quick requests the last one wins.
class LanguageManager {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static LanguageManager& instance();
    static bool hasInstance();

    LanguageManager();
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    using Loader = std::function<Future<>(const ZuLanguage&)>;

    static void setLanguageLoader(Loader loader) { instance().languageLoader = std::move(loader); }

    /// The start-up language until the first change, and the default language before that is set.
    const ZuLanguage& currentLanguage() const;
    /// Announces nothing. An unknown key stands for the default language, here and in `setLanguage`.
    void setStartUpLanguage(const std::string& key);
    void setLanguage(const std::string& key);
    void setLanguage(const ZuLanguage& language) { setLanguage(language.key); }
    /// The first load; a success while there has been none.
    Future<> future() const;

    Registration registerPreLanguageChange(std::function<void()> action);
    Registration registerOnLanguageChange(std::function<void()> localize);
    Registration registerOnLanguageChange(std::function<void(const ZuLanguage&)> localize);
    /// Listens for as long as the service lives.
    void subscribe(std::function<void(const ZuLanguage&)> onLanguageChange);

private:
    void setValue(const ZuLanguage& newLanguage);

    std::optional<ZuLanguage> language;
    std::optional<ZuLanguage> startUpLanguage;
    /// Its two events, before a change and after it, and the tokens of the listeners that live as long as it does.
    struct Events;
    std::unique_ptr<Events> events;
    Loader languageLoader;
    /// Held apart, as the events are, so that the many who translate need none of the futures' definitions.
    std::unique_ptr<Future<>> initFuture;
    FutureControl<> languageLoadControl;
};

} // namespace ZuRuntime
