/*
 * Turns keys into display texts and picture addresses through two callbacks that every key shares.
 * Nothing is cached: each call asks the callback again, so replacing one changes the result of the
 * next call.
 */
#include "core/text/localization_key.h"

#include "core/singleton.h"
#include "core/text/strings.h"

namespace ZuEngine {
namespace {

struct Lookups : Singleton<Lookups> {
    LocalizationKey::GetFunction text;
    std::function<std::string()> languageSuffix;
};

} // namespace

void LocalizationKey::setGetFunction(GetFunction getFn) {
    Lookups::instance().text = std::move(getFn);
}

bool LocalizationKey::hasValue() const {
    return !isBlank(key);
}

std::string LocalizationKey::localized() const {
    const GetFunction& text = Lookups::instance().text;
    return text ? text(key) : key;
}

// localized() would hand even a blank key to the look-up, so the check here comes first.
std::string LocalizationKey::toString() const {
    return hasValue() ? localized() : "NULL";
}

std::string LocalizationKey::toStringOrEmpty() const {
    return hasValue() ? localized() : "";
}

void LocalizationImageUrl::setGetLanguageFunction(std::function<std::string()> getFn) {
    Lookups::instance().languageSuffix = std::move(getFn);
}

// With the suffix "_en", "a_loc.png" becomes "a_en.png".
std::string LocalizationImageUrl::localized() const {
    const auto& languageSuffix = Lookups::instance().languageSuffix;
    return replaceAll(key, "_loc", languageSuffix ? languageSuffix() : "");
}

} // namespace ZuEngine
