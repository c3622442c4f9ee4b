/*
 * Gives each registered label the font of its tag in the current language, and caches the fonts
 * and text styles. ZuRichTextFontSettings passes the paths and shipped fonts of its data asset to
 * LocalizationFontChanger, whose loadLanguage fills the font cache. setLanguage then walks the
 * labels and takes what has arrived. A font that arrives later does not revisit them, so
 * loadLanguage has to finish before the language changes.
 */
#include "ui/text/fonts.h"

#include "core/events/registration.h"
#include "core/exception.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/content/resources.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <fmt/core.h>

namespace ZuRuntime::UI {

using Engine::FontPtr;
using Engine::TextStylePtr;

std::string FontKey::toString() const {
    return fmt::format("Font-{}-{}", languageKey, fontTag);
}

LocalizationFontChanger::LocalizationFontChanger()
    : languageWatch(std::make_unique<Registration>(LanguageManager::instance().registerOnLanguageChange(
          [this](const ZuLanguage& language) { setLanguage(language); }))) {}

LocalizationFontChanger::~LocalizationFontChanger() = default;

void LocalizationFontChanger::registerSettings(const std::vector<FontChangeSetting>& settings) {
    fontPaths.clear();
    // Shipped fonts are dropped here too, so registerFont has to come after this.
    loadedFont.clear();
    for (const FontChangeSetting& setting : settings) {
        for (const FontPair& pair : setting.fontPairs) {
            // The first path for a key stays; a duplicate is logged and dropped.
            if (!fontPaths.emplace(FontKey{setting.language, pair.fontTag}, pair.fontPath).second)
                LogUtil::logError(
                    fmt::format("Duplicate Font Settings detected for Text Component: Font - Language: {} - Tag: {}",
                                setting.language, pair.fontTag));
        }
    }
}

void LocalizationFontChanger::registerFont(const FontKey& key, FontPtr font) {
    // Stored as a finished load, so changeFont and loadLanguage treat it like a font from the
    // loader.
    if (!loadedFont.emplace(key, futures::success(std::move(font))).second)
        throwError<ArgumentException>("There is a font already for " + key.toString());
}

void LocalizationFontChanger::registerTextComponent(Engine::Text& text, int fontTag) {
    // A label already listed keeps its old tag; to change it, unregister the label first.
    const auto [entry, isNew] = textCollection.emplace(text.instanceId(), TextHolder{&text, fontTag});
    if (isNew)
        changeFont(entry->second, LanguageManager::instance().currentLanguage());
}

void LocalizationFontChanger::unregisterText(const Engine::Text& text) {
    textCollection.erase(text.instanceId());
}

void LocalizationFontChanger::setLanguage(const ZuLanguage& language) {
    for (const auto& [id, holder] : textCollection)
        changeFont(holder, language);
}

void LocalizationFontChanger::changeFont(const TextHolder& holder, const ZuLanguage& language) const {
    const FontKey key{language.key, holder.fontTag};
    const auto load = loadedFont.find(key);
    // A load that is missing, pending or failed leaves the label with the font it has.
    if (load == loadedFont.end() || !load->second.isSuccess())
        LogUtil::logWarning("Ignoring Font Change: asset not loaded for key: " + key.toString());
    else if (!load->second.value())
        LogUtil::logError("Error in Font Change: loaded assets is NULL for key: " + key.toString());
    else if (holder.text && holder.text->font() != load->second.value())
        holder.text->setFont(load->second.value());
}

Future<> LocalizationFontChanger::loadLanguage(const ZuLanguage& language) {
    if (fontPaths.empty() && loadedFont.empty())
        return futures::failure<Nothing>(Exception("No Font is loaded"));
    std::vector<Future<FontPtr>> loads;
    for (const auto& [key, path] : fontPaths) {
        if (key.languageKey != language.key)
            continue;
        // A key with a load on record is not loaded again, even if that load failed. Shipped fonts
        // count too: with paths for tags 1 and 2 and a shipped font for tag 1, the loader is asked
        // only for tag 2.
        if (!loadedFont.contains(key)) {
            if (!fontLoader)
                return futures::failure<Nothing>(Exception("Font Loader Not Found for Text Type: Font"));
            loadedFont[key] = fontLoader(path);
            loadedFont[key].onSuccess(
                lifetime.guard([this, path = path](const FontPtr& font) { onFontLoaded.fire(path, font); }));
        }
        loads.push_back(loadedFont[key]);
    }
    return futures::batch(loads).asAny();
}

ZuRichTextFontSettings::ZuRichTextFontSettings() : regs(std::make_unique<RegistrationGroup>()) {
    const std::string path = "ZuRichTextFontSettings";
    Engine::Resources& resources = Engine::Resources::instance();
    if (resources.exists(path + std::string(Engine::Resources::dataExtension)))
        data = *resources.load<Data>(path);
    else
        LogUtil::log("Creating RichText Font Setting");
    // Has to be set before the preloading below, which calls it. A loader given through
    // setMaterialLoader comes after the constructor, so it serves only styles not cached by then.
    materialLoader = [](const std::string& name) {
        return futures::success().tryMap(
            [name] { return Engine::Resources::instance().load<const Engine::TextStyle>("Font/" + name); });
    };
    for (const std::string& name : data.preloadMaterials)
        loadedMaterial[name] = materialLoader(name);
    registerSettings();
}

ZuRichTextFontSettings::~ZuRichTextFontSettings() = default;

void ZuRichTextFontSettings::registerSettings() {
    LocalizationFontChanger& changer = LocalizationFontChanger::instance();
    changer.registerSettings(data.settings);
    // The subscriptions below keep references into data.preloadFonts, so that vector must not
    // change while they last.
    for (const PreloadFontPair& shipped : data.preloadFonts) {
        // With settings for two languages and a shipped font of tag 3, both keys get the same
        // asset. Shipping a tag twice would make registerFont throw.
        for (const FontChangeSetting& setting : data.settings)
            changer.registerFont({setting.language, shipped.fontTag}, shipped.fontAsset);
        *regs += changer.onFontLoaded.subscribe([&shipped](const std::string& path, const FontPtr& font) {
            std::vector<FontPtr>& table = shipped.fontAsset->fallbacks;
            // The newest font goes to the front: [A] becomes [B, A] when B arrives. The second
            // count keeps a font from being listed twice.
            if (std::ranges::count(shipped.fallbacks, path) > 0 && std::ranges::count(table, font) == 0)
                table.insert(table.begin(), font);
        });
    }
}

Future<TextStylePtr> ZuRichTextFontSettings::loadMaterial(const std::string& materialName) {
    ZuRichTextFontSettings& settings = instance();
    // A new entry is an empty future, which marks a style not yet asked for. The reference stays
    // valid if the loader adds other styles, as a map does not move its entries.
    Future<TextStylePtr>& load = settings.loadedMaterial[materialName];
    if (!load) {
        LogUtil::log("Start Loading Material: " + materialName);
        load = settings.materialLoader(materialName);
        load.onFailure([](const ErrorPtr& error) { LogUtil::logException(error); });
    }
    return load;
}

std::vector<std::string> ZuRichTextFontSettings::getFontPathsOfLanguage(const std::string& language) {
    const Data& data = instance().data;
    std::vector<std::string> paths;
    const auto setting = std::ranges::find(data.settings, language, &FontChangeSetting::language);
    if (setting == data.settings.end())
        return paths;
    for (const FontPair& pair : setting->fontPairs) {
        // A tag with a shipped font is left out, as loadLanguage finds that font already on
        // record.
        if (std::ranges::count(data.preloadFonts, pair.fontTag, &PreloadFontPair::fontTag) == 0)
            paths.push_back(pair.fontPath);
    }
    return paths;
}

int ZuRichTextFontSettings::tagOf(const FontPtr& font) const {
    // An asset shipped under several tags reports the first one listed.
    const auto shipped = std::ranges::find(data.preloadFonts, font, &PreloadFontPair::fontAsset);
    return shipped == data.preloadFonts.end() ? 0 : shipped->fontTag;
}

ZU_SINGLETON_ACCESSORS(LocalizationFontChanger)

ZU_SINGLETON_ACCESSORS(ZuRichTextFontSettings)

} // namespace ZuRuntime::UI
