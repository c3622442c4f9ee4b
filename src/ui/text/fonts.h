#pragma once

#include "core/events/smart_event.h"
#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "engine/scene/handle.h"
#include "engine/text/font.h"
#include "runtime/language/language_manager.h"
#include "ui/namespaces.h"

#include <map>
#include <memory>

namespace Engine {
class Text;
}

namespace ZuRuntime::UI {

/// Which font of which language. A tag is a role, such as titles or running text.
struct FontKey {
    std::string languageKey;
    int fontTag = 0;

    std::string toString() const;
    auto operator<=>(const FontKey&) const = default;
};

struct FontPair {
    int fontTag = 0;
    std::string fontPath;
};
BOOST_DESCRIBE_STRUCT(FontPair, (), (fontTag, fontPath))

struct FontChangeSetting {
    std::string language;
    std::vector<FontPair> fontPairs;
};
BOOST_DESCRIBE_STRUCT(FontChangeSetting, (), (language, fontPairs))

/// Loads the fonts of a language, each once, and gives every label its font when the language changes.
class LocalizationFontChanger {
public:
    static LocalizationFontChanger& instance();
    static bool hasInstance();
    LocalizationFontChanger(const LocalizationFontChanger&) = delete;
    LocalizationFontChanger& operator=(const LocalizationFontChanger&) = delete;

    using Loader = std::function<Future<Engine::FontPtr>(const std::string& fontPath)>;

    LocalizationFontChanger();
    ~LocalizationFontChanger();

    static void setLoader(Loader loader) { instance().fontLoader = std::move(loader); }
    /// Replaces the paths, and forgets the fonts loaded so far.
    void registerSettings(const std::vector<FontChangeSetting>& settings);
    /// Throws for a key that has a font already.
    void registerFont(const FontKey& key, Engine::FontPtr font);

    /// Applies the current language's font at once.
    void registerTextComponent(Engine::Text& text, int fontTag);
    void unregisterText(const Engine::Text& text);

    /// Succeeds when every font of the language has arrived or failed.
    Future<> loadLanguage(const ZuLanguage& language);
    void setLanguage(const ZuLanguage& language);

    /// With its path.
    SmartEvent<std::string, Engine::FontPtr> onFontLoaded;

private:
    struct TextHolder {
        Engine::Handle<Engine::Text> text;
        int fontTag;
    };

    void changeFont(const TextHolder& holder, const ZuLanguage& language) const;

    Loader fontLoader;
    std::map<std::uint64_t, TextHolder> textCollection;
    std::map<FontKey, std::string> fontPaths;
    std::map<FontKey, Future<Engine::FontPtr>> loadedFont;
    std::unique_ptr<Registration> languageWatch; // by pointer, so that this header needs only the token's name
    Lifetime lifetime;
};

/// A font that ships with the game and serves its tag in every language.
struct PreloadFontPair {
    int fontTag = 0;
    Engine::FontPtr fontAsset;
    std::vector<std::string> fallbacks; ///< paths of language fonts that extend it once they are loaded
};
BOOST_DESCRIBE_STRUCT(PreloadFontPair, (), (fontTag, fontAsset, fallbacks))

/// The data asset of the same name, which it hands to the font changer on first use; and the cache of text styles, each
/// named after a font and a suffix, as in "Black_Outline".
class ZuRichTextFontSettings {
public:
    static ZuRichTextFontSettings& instance();
    static bool hasInstance();
    ZuRichTextFontSettings(const ZuRichTextFontSettings&) = delete;
    ZuRichTextFontSettings& operator=(const ZuRichTextFontSettings&) = delete;

    struct Data {
        std::vector<FontChangeSetting> settings;
        std::vector<PreloadFontPair> preloadFonts;
        std::vector<std::string> preloadMaterials;

        BOOST_DESCRIBE_CLASS(Data, (), (settings, preloadFonts, preloadMaterials), (), ())
    };
    using MaterialLoader = std::function<Future<Engine::TextStylePtr>(const std::string& materialName)>;

    ZuRichTextFontSettings();
    ~ZuRichTextFontSettings();

    /// Until one is set, styles come from the packaged content.
    static void setMaterialLoader(MaterialLoader loader) { instance().materialLoader = std::move(loader); }
    /// A failed load is logged, and not tried again.
    static Future<Engine::TextStylePtr> loadMaterial(const std::string& materialName);
    /// Those that have to be downloaded.
    static std::vector<std::string> getFontPathsOfLanguage(const std::string& language);
    /// 0 for a font that is not shipped under a tag.
    int tagOf(const Engine::FontPtr& font) const;

private:
    void registerSettings();

    Data data;
    MaterialLoader materialLoader;
    std::map<std::string, Future<Engine::TextStylePtr>> loadedMaterial;
    std::unique_ptr<RegistrationGroup> regs; // by pointer, so that this header needs only the group's name
};

} // namespace ZuRuntime::UI
