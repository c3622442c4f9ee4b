/*
 * Keeps a label's text and font in step with the language. Starting registers the font first, then
 * translates and watches for language changes. Each translation goes through setText, so the
 * effects gathered at creation hear the raw text before the running binders take it as their
 * template. The localize event fires last.
 */
#include "ui/text/zu_text.h"

#include "core/events/registration.h"
#include "engine/scene/scene_object.h"
#include "ui/text/fonts.h"
#include "ui/text/text_template_user.h"

namespace ZuRuntime::UI {

ZuText::ZuText() : languageWatch(std::make_unique<Registration>()) {}

ZuText::~ZuText() = default;

void ZuText::onCreated() {
    for (IZuTextEffect* effect : getComponents<IZuTextEffect>())
        textEffects.emplace_back(effect);
}

void ZuText::onStarted() {
    // The fonts come first, so that they also hear of a new language ahead of the texts.
    const int ownTag = ZuRichTextFontSettings::instance().tagOf(font());
    LocalizationFontChanger::instance().registerTextComponent(*this, fontTag.value_or(ownTag));
    if (localizationKey.hasValue()) {
        localize();
        *languageWatch = LanguageManager::instance().registerOnLanguageChange([this] { localize(); });
    }
}

void ZuText::onDestroyed() {
    // The language callback captures this label, so it must not outlive it.
    languageWatch->unregister();
    if (LocalizationFontChanger::hasInstance())
        LocalizationFontChanger::instance().unregisterText(*this);
}

void ZuText::setText(std::string_view value) {
    Text::setText(value);
    for (const Engine::Handle<IZuTextEffect>& effect : textEffects) {
        if (effect)
            effect->onChangeText(std::string(text()));
    }
}

void ZuText::localize() {
    showLocalizedText(*this, *this, localizationKey.localized());
    // The text is read back from the label, because a binder may just have replaced the template
    // with its formatted result.
    onLocalizeEvent.fire(std::string(text()));
}

// Binders that have not started are passed over.
void showLocalizedText(const Engine::Component& owner, Engine::Text& label, const std::string& text) {
    label.setText(text);
    for (const auto& component : owner.sceneObject().components()) {
        if (auto* binder = component->as<ITextTemplateUser>(); binder && component->isStarted())
            binder->changeTemplate(text);
    }
}

} // namespace ZuRuntime::UI
