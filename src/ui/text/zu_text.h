#pragma once

#include "core/events/smart_event.h"
#include "core/text/localization_key.h"
#include "engine/ui/text.h"
#include "ui/namespaces.h"

#include <memory>

namespace ZuRuntime::UI {

/// A component that hears every change of the text of the `ZuText` beside it.
struct IZuTextEffect {
    virtual void onChangeText(const std::string& text) = 0;

protected:
    ~IZuTextEffect() = default;
};

/// The label of the interface. Its font follows the language, and so does its text if it has a `localizationKey`.
class ZuText : public Engine::Text {
public:
    /// With the label's text, after each translation.
    SmartEvent<std::string> onLocalizeEvent;

    ZuText();
    ~ZuText() override;

    void setText(std::string_view value) override;
    void localize();

    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    LocalizationKey localizationKey;
    std::optional<int> fontTag; ///< by default the tag under which its `font` is shipped

    std::vector<Engine::Handle<IZuTextEffect>> textEffects;
    std::unique_ptr<Registration> languageWatch; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(Engine::Text, localizationKey, fontTag)
};

/// Writes a translated text to a label, and hands it to the running binders beside `owner` as their new template.
void showLocalizedText(const Engine::Component& owner, Engine::Text& label, const std::string& text);

} // namespace ZuRuntime::UI
