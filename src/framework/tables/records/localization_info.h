#pragma once

#include "core/containers/property_block.h"
#include "framework/tables/case_insensitive_config_info_manager.h"
#include "framework/tables/config_info.h"

#include <functional>

namespace ZuGameEngine {

/// The texts of one key: an entry of `extraData` per language, such as "value_en".
struct LocalizationInfoBase {
    std::string key;
    PropertyBlock extraData;

    const std::string& _key() const { return key; }
};

/// A text of the game.
struct LocalizationInfo : LocalizationInfoBase, ConfigInfo<std::string, LocalizationInfo> {
    using LocalizationInfoBase::key;

    class Manager;
    static const RecordLayout& layout();
};

/// A text that start-up needs before the game's tables are there. Its tokens are not resolved.
struct SystemLocalizationInfo : LocalizationInfoBase, ConfigInfo<std::string, SystemLocalizationInfo> {
    using LocalizationInfoBase::key;

    using Manager = CaseInsensitiveConfigInfoManager<SystemLocalizationInfo>;
    static const RecordLayout& layout();
};

/// Finds the texts of the current language. While it exists, every `LocalizationKey` is resolved through it.
///
/// A text may embed tokens of the form "$id{argument}", which the resolver registered under "$id" replaces.
class LocalizationInfo::Manager final : public CaseInsensitiveConfigInfoManager<LocalizationInfo> {
public:
    using Resolver = std::function<std::string(const std::string& argument)>;

    Manager();
    ~Manager() override;

    /// The key's text with its tokens resolved; for an unknown key a warning and "ERR: " followed by the key.
    std::string getString(const std::string& key);
    /// Gives `text` what `getString` returns, and tells whether the key was found.
    bool tryGetString(const std::string& key, std::string& text);
    /// The key's text as it is written; empty for an unknown key.
    std::string getRawString(const std::string& key) const;

    /// The first resolver of an id stays.
    static void addLocalizationResolver(const std::string& tokenId, Resolver resolver);
    static std::string resolveString(std::string_view text);
    /// For when a resolver's answers change, as the glossary's do when it loads after the texts.
    void forgetResolvedStrings() { resolvedStrings.clear(); }

private:
    void onLoadComplete() override { forgetResolvedStrings(); }

    std::unordered_map<std::string, std::string> resolvedStrings;
    /// The language of `resolvedStrings`. Compared on every lookup, because screens that listen for a change of
    /// language ask for their texts before a listener of ours would have run.
    std::string resolvedColumn;
};

/// A term that texts embed: "$G{key}" in its colour, "$GRaw{key}" without.
struct GlossaryInfo : ConfigInfo<std::string, GlossaryInfo> {
    std::string key;
    std::string localizationKey;
    std::string color; ///< Hexadecimal digits, without the "#"; blank for none.

    class Manager;
    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

/// An unknown term is logged and yields its key.
class GlossaryInfo::Manager final : public CaseInsensitiveConfigInfoManager<GlossaryInfo> {
public:
    Manager();

    std::string getGlossaryString(const std::string& key) const;
    std::string getGlossaryRawString(const std::string& key) const;

private:
    void onLoadComplete() override;
};

} // namespace ZuGameEngine
