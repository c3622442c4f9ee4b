/*
 * Keeps the table of supported languages and the current choice, and tells listeners when that
 * choice changes. The table is filled once, on first use, and is never empty afterwards, so
 * lookups can fall back to its first row. A change request resolves its key there, runs the loader
 * if one is set, and ends in setValue whether the load succeeds or fails, unless a newer request
 * replaces it.
 */
#include "runtime/language/language_manager.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/content/resources.h"

#include <algorithm>

namespace ZuRuntime {
namespace {

struct LanguageTable {
    std::vector<ZuLanguage> settings;
};
BOOST_DESCRIBE_STRUCT(LanguageTable, (), (settings))

struct SupportedLanguages : Singleton<SupportedLanguages> {
    SupportedLanguages() {
        const std::string path = "ZuLanguageSettings";
        Engine::Resources& resources = Engine::Resources::instance();
        if (resources.exists(path + std::string(Engine::Resources::dataExtension)))
            LogUtil::logFailures([&] { rows = resources.load<LanguageTable>(path)->settings; });
        else
            LogUtil::log("Creating Language Setting");
        // Rows are also empty when the load throws, as that failure is only logged. The row added
        // here keeps front() in defaultLanguage valid.
        if (rows.empty())
            rows.push_back({.key = "English", .suffix = "_en", .localizedName = "English", .equivalent = "en"});
    }

    // Matches the passed field exactly, case included; the first of several equal rows wins. The
    // pointer stays valid because rows does not change after construction.
    const ZuLanguage* find(std::string ZuLanguage::*field, std::string_view value) const {
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](auto& language) { return language.*field == value; });
        return row == rows.end() ? nullptr : &*row;
    }

    std::vector<ZuLanguage> rows;
};

} // namespace

namespace ZuLanguageSettings {

const std::vector<ZuLanguage>& getLanguage() {
    return SupportedLanguages::instance().rows;
}

const ZuLanguage& defaultLanguage() {
    return getLanguage().front();
}

const ZuLanguage* tryGetLanguage(std::string_view key) {
    return SupportedLanguages::instance().find(&ZuLanguage::key, key);
}

const ZuLanguage& getLanguageOrDefault(std::string_view key) {
    const ZuLanguage* language = tryGetLanguage(key);
    return language ? *language : defaultLanguage();
}

bool isSupported(std::string_view key) {
    return tryGetLanguage(key) != nullptr;
}

const ZuLanguage& convertToSupportedLanguage(std::string_view deviceLanguage) {
    // For "pt-BR" the hyphen is at 2, so the second tag is "pt"; without a hyphen both tags are
    // the same. The whole tag goes first so that a regional row beats a general one.
    for (const std::string_view tag : {deviceLanguage, deviceLanguage.substr(0, deviceLanguage.find('-'))}) {
        const ZuLanguage* language = SupportedLanguages::instance().find(&ZuLanguage::equivalent, tag);
        // An empty tag would match a row whose equivalent is empty, so it is not accepted.
        if (language && !tag.empty())
            return *language;
    }
    return defaultLanguage();
}

} // namespace ZuLanguageSettings

struct LanguageManager::Events {
    SmartEvent<> preLanguageChange;
    SmartEvent<ZuLanguage> languageChange;
    RegistrationGroup lifelongListeners; // ends before the events
};

LanguageManager::LanguageManager() : events(std::make_unique<Events>()) {}

LanguageManager::~LanguageManager() = default;

Future<> LanguageManager::future() const {
    return initFuture ? *initFuture : futures::success();
}

const ZuLanguage& LanguageManager::currentLanguage() const {
    if (language)
        return *language;
    return startUpLanguage ? *startUpLanguage : ZuLanguageSettings::defaultLanguage();
}

void LanguageManager::setStartUpLanguage(const std::string& key) {
    LogUtil::log("Set start up language: " + key);
    startUpLanguage = ZuLanguageSettings::getLanguageOrDefault(key);
}

void LanguageManager::setLanguage(const std::string& key) {
    LogUtil::log("Set language: " + key);
    const ZuLanguage wanted = ZuLanguageSettings::getLanguageOrDefault(key);
    // Cleared before the comparison: if English is current and French is still loading, a request
    // for English must drop the French load, or the language would switch later.
    languageLoadControl.clear();
    // Until the first change language is empty and equals nothing, so even a request for the
    // start-up language is announced.
    if (wanted == language)
        return;
    if (!languageLoader)
        return setValue(wanted);

    const Future<> load = languageLoader(wanted);
    // Later loads leave this one in place, so future() keeps standing for the first.
    if (!initFuture && load)
        initFuture = std::make_unique<Future<>>(load);
    languageLoadControl.setFuture(
        load, [this, wanted] { setValue(wanted); },
        [this, wanted](const ErrorPtr& error) {
            LogUtil::logException(error);
            setValue(wanted);
        });
}

Registration LanguageManager::registerPreLanguageChange(std::function<void()> action) {
    return events->preLanguageChange.subscribe(std::move(action));
}

Registration LanguageManager::registerOnLanguageChange(std::function<void()> localize) {
    return events->languageChange.subscribe([localize = std::move(localize)](const ZuLanguage&) { localize(); });
}

Registration LanguageManager::registerOnLanguageChange(std::function<void(const ZuLanguage&)> localize) {
    return events->languageChange.subscribe(std::move(localize));
}

void LanguageManager::subscribe(std::function<void(const ZuLanguage&)> onLanguageChange) {
    events->lifelongListeners += registerOnLanguageChange(std::move(onLanguageChange));
}

void LanguageManager::setValue(const ZuLanguage& newLanguage) {
    // Listeners to this event still get the old language from currentLanguage; those called after
    // the assignment get the new one.
    events->preLanguageChange.fire();
    language = newLanguage;
    events->languageChange.fire(newLanguage);
}

ZU_SINGLETON_ACCESSORS(LanguageManager)

} // namespace ZuRuntime
