/*
 * Keeps labels in step with the properties, states and language they depend on. A property or
 * state callback picks a template, a localization key or a style suffix, and a shared base then
 * writes the result to the label. Templates are cut into pieces with slots for the variables, so a
 * changed variable refills its slot and the pieces are joined again. Localized binders remember
 * the chosen key and write it anew when the language changes. Style binders load their material
 * through a future, and a new choice first drops the load still under way.
 */
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/futures/future_control.h"
#include "core/log.h"
#include "core/random.h"
#include "core/text/rich_text.h"
#include "core/text/strings.h"
#include "engine/scene/component_class.h"
#include "ui/binders/components.h"
#include "ui/binders/stateful_binder.h"
#include "ui/binders/targets.h"
#include "ui/text/fonts.h"
#include "ui/text/text_template_user.h"
#include "ui/text/zu_text.h"

namespace ZuRuntime::UI {
namespace {

using Engine::Handle;
using Engine::Text;

/// Fills the `{name}` variables of a label's text with the properties of those names.
class CanvasTextBinder : public CanvasBinder, public ITextTemplateUser {
public:
    // An equal template skips the parse and so keeps its watches and filled pieces. The write
    // still happens, because the label itself may hold other text by then.
    void changeTemplate(const std::string& text) override {
        if (text != rawTemplate) {
            rawTemplate = text;
            monitorVariables();
        }
        write();
    }

protected:
    void onCreated() override { findOwn(*this, myText); }

    // The order matters: variables can be watched once the scope is found, and the label's own
    // text becomes the template before the properties are watched, so that a bound text replaces
    // it and not the other way round.
    void onStarted() override {
        findScope();
        // A template that came through changeTemplate before the start is kept.
        if (!rawTemplate && myText)
            rawTemplate = myText->text();
        monitorVariables();
        if (myText) // without a label, only a text given later has anything to say
            write();
        monitorProperties();
    }

    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (canChangeText)
            monitorProperty(BinderProperty::text, [this](const PropertyValue& text) { changeTemplate(text.toText()); });
    }

    // The variables are watched apart from the binder's own properties, so they have to be dropped
    // here as well.
    void unmonitorAllProperties() override {
        variableWatches.unregister();
        CanvasBinder::unmonitorAllProperties();
    }

    // The last step before the label. What a subclass adds here stays out of the template and its
    // pieces, so it is not added twice by the next write.
    virtual std::string decorate(std::string text) const { return text; }

    void write() {
        if (!myText)
            return LogUtil::logError("Text is null at SceneObject: " + name());
        myText->setText(decorate(TextTemplateHelper::writeTemplate(pieces)));
    }

private:
    void monitorVariables() {
        // The old callbacks hold slot numbers of the old pieces. If they outlived the parse, a
        // late value would land in a slot of another template.
        variableWatches.unregister();
        // A watch may deliver its value while it is being registered. The flag holds back the
        // write as long as later slots are unfilled; the callers write when the parse is over.
        isParsing = true;
        TextTemplateHelper::parseVariables(
            rawTemplate.value_or(""), pieces, [this](const std::string& variable, int slot) {
                if (myScope)
                    variableWatches += myScope->monitorProperty(
                        variable, [this, variable, slot](const PropertyValue& value) { fill(variable, slot, value); });
            });
        isParsing = false;
    }

    // Refills one slot: in "{hp}/{max}" a change of hp from 7 to 6 turns "7/9" into "6/9" without
    // a new parse. A null is logged but stored all the same, so the slot does not keep its
    // previous value.
    void fill(const std::string& variable, int slot, const PropertyValue& value) {
        if (value.isNull())
            LogUtil::logError("Null value passed to Variable: " + variable);
        pieces.at(slot) = value.toText();
        if (!isParsing)
            write();
    }

    Handle<Text> myText;
    bool canChangeText = false;

    std::optional<std::string> rawTemplate;
    std::vector<std::string> pieces;
    RegistrationGroup variableWatches;
    bool isParsing = false;

    ENGINE_FIELDS(CanvasBinder, myText, canChangeText)
};

/// Also puts the picture that "spriteName" names before or after the text.
class CanvasRichTextSpriteTextBinder final : public CanvasTextBinder {
    void monitorProperties() override {
        CanvasTextBinder::monitorProperties();
        monitorProperty(BinderProperty::spriteName, [this](const std::string& sprite) {
            // A blank name empties the tag, and the text stands alone again.
            tag = isBlank(sprite) ? "" : RichTextUtils::sprite(sprite);
            write();
        });
    }
    std::string decorate(std::string text) const override { return appendInFront ? tag + text : text + tag; }

    bool appendInFront = true;
    std::string tag;

    ENGINE_FIELDS(CanvasTextBinder, appendInFront)
};

/// A binder that chooses a text key, and keeps its label in the current language. It listens from its creation, so a
/// language change before the first choice writes the text of no key.
template <class Base>
class LocalizedTextBinder : public Base {
protected:
    void onCreated() override {
        findOwn(*this, myText);
        languageWatch = LanguageManager::instance().registerOnLanguageChange([this] { localize(); });
    }

    void show(const LocalizationKey& key) {
        if (!checkTarget(*this, myText, "Text"))
            return;
        // The key is copied, because a later language change reads it again when the caller's key
        // may be gone.
        current = key;
        localize();
    }

    /// The text of a blank key is empty.
    virtual std::string textOf(const LocalizationKey& key) const { return key.toStringOrEmpty(); }

private:
    void localize() {
        if (myText)
            showLocalizedText(*this, *myText, textOf(current));
    }

    Handle<Text> myText;

    LocalizationKey current;
    Registration languageWatch;

    ENGINE_FIELDS(Base, myText)
};

// Both keys go through show(), so a language change keeps the side that was chosen last.
class CanvasLocalizedTextInteractableBinder final : public LocalizedTextBinder<CanvasBinder> {
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::interactable, [this](bool active) { show(active ? activeKey : inactiveKey); });
    }

    LocalizationKey activeKey;
    LocalizationKey inactiveKey;

    ENGINE_FIELDS(LocalizedTextBinder, activeKey, inactiveKey)
};

class CanvasStatefulLocalizedTextBinder final : public LocalizedTextBinder<CanvasStatefulBase> {
    void doChangeState(const std::string& state) override { show(texts.valueOr(state, fallback)); }

    StateTable<LocalizationKey> texts;
    LocalizationKey fallback;

    ENGINE_FIELDS(LocalizedTextBinder, texts, fallback)
};

/// Shows a line of the named group, picked anew at each write.
class GroupedRandomizeTextBinder final : public LocalizedTextBinder<CanvasBinder> {
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        // The pick is made when the property reports a group, and show() keeps it. A language
        // change translates that same line and draws no other.
        monitorProperty(BinderProperty::group, [this](const std::string& group) { show(pick(group)); });
    }

    // An unknown group is logged, while a known but empty one falls back silently. Both return
    // before a random index is asked for, as there is none below a size of 0. The result refers
    // into this binder's own fields.
    const LocalizationKey& pick(const std::string& groupName) const {
        const auto group = groups.find(groupName);
        if (group == groups.end())
            LogUtil::logWarning("Unknown key, using fallback");
        if (group == groups.end() || group->second.empty())
            return fallback;
        return group->second[Random::instance().next(static_cast<int>(group->second.size()))];
    }
    /// A blank key, such as a fallback left unset, reads "NULL" here.
    std::string textOf(const LocalizationKey& key) const override { return key.toString(); }

    std::map<std::string, std::vector<LocalizationKey>> groups;
    LocalizationKey fallback;

    ENGINE_FIELDS(LocalizedTextBinder, groups, fallback)
};

/// A binder that chooses the style of a label. The latest choice wins, however long the loads take.
template <class Base>
class TextMaterialBinder : public Base {
protected:
    void onCreated() override { findOwn(*this, myRichText); }

    // The style is named after the font of the label: a font "Title" with the suffix "_Off" loads
    // "Title_Off". An empty suffix takes the style away at once, with no load.
    void applySuffix(const std::string& suffix) {
        // This comes before the early returns, so that an older load cannot put its style over an
        // empty suffix chosen after it.
        materialSetter.clear();
        if (!checkTarget(*this, myRichText, "RichText"))
            return;
        if (suffix.empty())
            return myRichText->setStyle(nullptr);
        materialSetter.setFuture(ZuRichTextFontSettings::loadMaterial(myRichText->font()->name + suffix),
                                 [this](const Engine::TextStylePtr& style) {
                                     // The label may have gone while the material was loading.
                                     if (myRichText)
                                         myRichText->setStyle(style);
                                 });
    }

private:
    Handle<Text> myRichText;
    FutureControl<Engine::TextStylePtr> materialSetter;

    ENGINE_FIELDS(Base, myRichText)
};

class CanvasRichTextInteractableMaterialBinder final : public TextMaterialBinder<CanvasBinder> {
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::interactable,
                        [this](bool active) { applySuffix(active ? activeMaterialSuffix : inactiveMaterialSuffix); });
    }

    std::string activeMaterialSuffix;
    std::string inactiveMaterialSuffix;

    ENGINE_FIELDS(TextMaterialBinder, activeMaterialSuffix, inactiveMaterialSuffix)
};

class CanvasStatefulRichTextMaterialBinder final : public TextMaterialBinder<CanvasStatefulBase> {
    void doChangeState(const std::string& state) override { applySuffix(materials.valueOr(state)); }

    StateTable<std::string> materials;

    ENGINE_FIELDS(TextMaterialBinder, materials)
};

} // namespace

// The binders sit in an unnamed namespace, so other code cannot name them and this function is
// where they get registered.
void registerTextBinders(Engine::ComponentRegistry& registry) {
    registry.add<ZuText, CanvasTextBinder, CanvasRichTextSpriteTextBinder>();
    registry
        .add<CanvasLocalizedTextInteractableBinder, CanvasStatefulLocalizedTextBinder, GroupedRandomizeTextBinder>();
    registry.add<CanvasRichTextInteractableMaterialBinder, CanvasStatefulRichTextMaterialBinder>();
}

} // namespace ZuRuntime::UI
