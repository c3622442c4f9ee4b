/*
 * Turns keys into texts of the current language and replaces the tokens embedded in them. A lookup
 * goes through the strings already resolved, then the game's texts, then the system texts, and
 * only the game's texts have their tokens resolved and kept. Resolvers live in a registry apart
 * from the managers, where the glossary registers its two token ids. Since resolved strings
 * contain glossary answers, loading the glossary discards them.
 */
#include "framework/tables/records/localization_info.h"

#include "core/containers/ordered_map.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "core/text/rich_text.h"
#include "framework/tables/info_key_text.h"
#include "runtime/language/language_manager.h"

#include <fmt/core.h>

namespace ZuGameEngine {

namespace {

using Resolver = LocalizationInfo::Manager::Resolver;

// Kept outside the manager because resolvers are registered through a static method, which needs
// no manager to exist yet.
struct TokenResolvers : Singleton<TokenResolvers> {
    OrderedMap<std::string, Resolver> byId;
};

std::string currentColumn() {
    return LanguageManager::instance().currentLanguage().valueKey();
}

std::string currentText(const LocalizationInfoBase& record) {
    return record.extraData.getString(currentColumn());
}

/// Appends what the token at the start of `text` stands for, and returns its length. A token ends at its first "}".
std::size_t appendToken(std::string& result, std::string_view text) {
    // For "$G{fire}!" the "}" is at 7, so the body is "$G{fire" and the length 8. Without a "}"
    // the token takes the whole rest of the text. The length is at least 1 because the text starts
    // with "$", which keeps the caller's loop moving.
    const std::size_t close = text.find('}');
    const std::string_view body = text.substr(0, close);
    const std::size_t length = close == text.npos ? text.size() : close + 1;

    // Each "{" is tried as the end of the id: "$a{b{c}" looks up "$a" first and then "$a{b". The
    // first registered id wins, and each miss is logged.
    for (std::size_t open = body.find('{'); open != body.npos; open = body.find('{', open + 1)) {
        const std::string id(body.substr(0, open));
        if (const Resolver* resolver = TokenResolvers::instance().byId.find(id)) {
            const std::string argument(body.substr(open + 1));
            // A token that is never closed yields its bare argument, and its resolver is not
            // called.
            result += close == text.npos ? argument : (*resolver)(argument);
            return length;
        }
        LogUtil::logWarning(fmt::format("Unregistered token id found in localization - id:{}, string: {}", id, text));
    }
    // No id matched, so the token stays in the text exactly as written.
    result += text.substr(0, length);
    return length;
}

} // namespace

LocalizationInfo::Manager::Manager() {
    LocalizationKey::setGetFunction([](const std::string& key) { return manager().getString(key); });
}

LocalizationInfo::Manager::~Manager() {
    // The function set by the constructor looks up this manager, so it must not outlive it.
    LocalizationKey::setGetFunction({});
}

std::string LocalizationInfo::Manager::getString(const std::string& key) {
    std::string text;
    tryGetString(key, text);
    return text;
}

bool LocalizationInfo::Manager::tryGetString(const std::string& key, std::string& text) {
    if (isBlank(key)) {
        LogUtil::logWarning("Localization Key is Null");
        text.clear();
        return false;
    }
    // The cache holds one language at a time. It has to be emptied before the lookup below, or a
    // key cached under the previous language would return its old text.
    if (std::string column = currentColumn(); column != resolvedColumn) {
        resolvedStrings.clear();
        resolvedColumn = std::move(column);
    }
    if (const auto cached = resolvedStrings.find(key); cached != resolvedStrings.end()) {
        text = cached->second;
    } else if (const LocalizationInfo* record = tryGetValue(key)) {
        // The right side of an assignment is evaluated first, so the cache entry is created only
        // after the resolvers have run. A resolver that itself looks up texts or clears the cache
        // therefore cannot invalidate the reference being assigned to.
        text = resolvedStrings[key] = resolveString(currentText(*record));
    } else if (const SystemLocalizationInfo* systemRecord = SystemLocalizationInfo::manager().tryGetValue(key)) {
        text = currentText(*systemRecord);
    } else {
        LogUtil::logWarning("Localization Key not found: " + key);
        // Failures are not cached, so a missing key is logged on each lookup and is found as soon
        // as a table supplies it.
        text = "ERR: " + key;
        return false;
    }
    return true;
}

// Bypasses the cache and the resolvers and logs nothing itself. The glossary relies on this: a
// term's text is inserted without resolving tokens inside it, so terms cannot call each other
// endlessly.
std::string LocalizationInfo::Manager::getRawString(const std::string& key) const {
    const LocalizationInfoBase* record = tryGetValue(key);
    if (!record) {
        record = SystemLocalizationInfo::manager().tryGetValue(key);
    }
    return record ? currentText(*record) : std::string();
}

void LocalizationInfo::Manager::addLocalizationResolver(const std::string& tokenId, Resolver resolver) {
    TokenResolvers::instance().byId.tryAdd(tokenId, std::move(resolver));
}

std::string LocalizationInfo::Manager::resolveString(std::string_view text) {
    if (TokenResolvers::instance().byId.empty()) {
        return std::string(text);
    }
    std::string result;
    // For "Hit $G{fire}!" this copies "Hit ", lets `appendToken` consume the 8 characters of the
    // token, and leaves "!" for the return. What a resolver returns goes straight to the result
    // and is not searched for further tokens.
    for (std::size_t token; (token = text.find('$')) != text.npos;) {
        result += text.substr(0, token);
        text.remove_prefix(token);
        text.remove_prefix(appendToken(result, text));
    }
    return result += text;
}

GlossaryInfo::Manager::Manager() {
    using Texts = LocalizationInfo::Manager;
    // The manager is looked up at each call instead of being captured, because the first resolver
    // of an id stays registered even if another manager is constructed later.
    Texts::addLocalizationResolver("$G", [](const std::string& key) { return manager().getGlossaryString(key); });
    Texts::addLocalizationResolver("$GRaw", [](const std::string& key) { return manager().getGlossaryRawString(key); });
}

std::string GlossaryInfo::Manager::getGlossaryString(const std::string& key) const {
    const std::string text = getGlossaryRawString(key);
    // The raw lookup above has already logged an unknown term, so this one only needs to ask
    // quietly for the colour. A colour of "ff0000" becomes the tag value "#ff0000".
    const GlossaryInfo* term = tryGetValue(key);
    return term && !isBlank(term->color) ? RichTextUtils::wrapWithTag(text, "color", "#" + term->color) : text;
}

std::string GlossaryInfo::Manager::getGlossaryRawString(const std::string& key) const {
    const GlossaryInfo* term = get(key);
    return term ? LocalizationInfo::manager().getRawString(term->localizationKey) : key;
}

void GlossaryInfo::Manager::onLoadComplete() {
    LocalizationInfo::manager().forgetResolvedStrings();
}

} // namespace ZuGameEngine
