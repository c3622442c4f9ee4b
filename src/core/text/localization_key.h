#pragma once

#include <compare>
#include <functional>
#include <string>

namespace ZuEngine {

/// The key of a translated text. The text is looked up each time it is asked for, so it follows the language.
struct LocalizationKey {
    using GetFunction = std::function<std::string(const std::string& key)>;

    /// Installs the look-up, until the singletons end. Without one, the text of a key is the key.
    static void setGetFunction(GetFunction getFn);

    LocalizationKey() = default;
    LocalizationKey(std::string key) : key(std::move(key)) {}
    LocalizationKey(const char* key) : key(key) {}

    /// Whether the key is more than white space.
    bool hasValue() const;
    std::string localized() const;
    /// The text, or "NULL" for a blank key.
    std::string toString() const;
    std::string toStringOrEmpty() const;

    auto operator<=>(const LocalizationKey&) const = default;
    std::size_t hash() const { return std::hash<std::string>{}(key); }

    std::string key;
};

/// The address of a picture that may differ by language: "_loc" in it stands for the language's suffix.
struct LocalizationImageUrl {
    /// Installs the source of the suffix, until the singletons end. Without one, the suffix is empty.
    static void setGetLanguageFunction(std::function<std::string()> getFn);

    LocalizationImageUrl() = default;
    LocalizationImageUrl(std::string key) : key(std::move(key)) {}
    LocalizationImageUrl(const char* key) : key(key) {}

    std::string localized() const;
    std::string toString() const { return localized(); }

    auto operator<=>(const LocalizationImageUrl&) const = default;
    std::size_t hash() const { return std::hash<std::string>{}(key); }

    std::string key;
};

} // namespace ZuEngine
