/*
 * Shows the player's account card and a profile panel with stat modifiers, and runs the two popups
 * that change the name and the portrait. The card copies the profile once when built, then follows
 * single keys through a registration. The profile panel fills a map of totals that its sorted row
 * list is bound to. The popups never touch the card: they hand the new value to
 * UserProfileController and close unless the error handler reports a failure. Portrait strings
 * come in two forms, a hero's id or an icon name, so they are resolved through one lookup before
 * being drawn or compared.
 */
#include "game/screens/profile/user_info_ui.h"

#include "core/futures/validation.h"
#include "core/log.h"
#include "core/observable/mutable_map.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/errors/error_handler.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/influence/influence_controller.h"
#include "game/info/character_info.h"
#include "game/info/character_texts.h"
#include "game/screens/settings/account_setting.h"
#include "ui/core/property_value_enum.h"

#include <boost/describe/enum_to_string.hpp>

namespace Kelvo::Marchfall::UI {

namespace {

using Keys = UserProfileController::UserDataKey;

// The enum has to be described to Boost.Describe; a value without a described name gives an empty
// string instead of failing.
template <class E>
std::string nameOf(E value) {
    return boost::describe::enum_to_string(value, "");
}

/// The hero that a portrait names. The starting portrait of a new player is written as the hero's icon instead.
const CharacterInfo* heroOf(const std::string& portrait) {
    if (isBlank(portrait))
        return nullptr;
    // The id is tried first because it is a direct lookup; only when it misses are the heroes
    // walked for a matching icon name. The result points into the manager's own table, so two
    // portrait strings name the same hero exactly when their pointers are equal, which the
    // portrait popup relies on.
    if (const CharacterInfo* hero = CharacterInfo::manager().tryGetValue(portrait))
        return hero;
    for (const CharacterInfo& hero : CharacterInfo::manager().values()) {
        if (hero.iconName == portrait)
            return &hero;
    }
    return nullptr;
}

} // namespace

UserInfoElement::UserInfoElement(bool portraitShowsWidget) : portraitShowsWidget(portraitShowsWidget) {
    const UserProfileController& profile = UserProfileController::instance();
    setProperty(accountIdLabel, AccountSettingElement::readableUserId(profile.userId()));
    setPlayerName(profile.username());
    setPlayerIcon(profile.lobbyPortrait());
    setPlayerLevel(profile.levelRecord());
    // The setters above fill the card with the present values; from here on each changed key
    // updates only its own part. The handler captures this, so the registration is kept in a
    // member of the element.
    reg = profile.profile()->registerNewValue(
        [this](const std::string& key, const ProfileValue& value, const ProfileValue&) {
            // The type is tested before the read because std::get throws on a variant that holds
            // another type; such a value is ignored and the card keeps what it showed.
            if (key == Keys::userId && std::holds_alternative<std::string>(value))
                setProperty(accountIdLabel, AccountSettingElement::readableUserId(std::get<std::string>(value)));
            else if (key == Keys::username && std::holds_alternative<std::string>(value))
                setPlayerName(std::get<std::string>(value));
            else if (key == Keys::levelRecord && std::holds_alternative<LevelRecord>(value))
                setPlayerLevel(std::get<LevelRecord>(value));
            else if (key == Keys::lobbyPortrait && std::holds_alternative<std::string>(value))
                setPlayerIcon(std::get<std::string>(value));
        });
}

void UserInfoElement::setPlayerName(const std::string& name) {
    setProperty(nameLabel, name);
}

// Has two modes. Without portraitShowsWidget an unknown portrait only blanks the icon, and the
// name and level stay visible. With it the whole element is hidden until a portrait names a hero,
// and the icon keeps its last sprite meanwhile.
void UserInfoElement::setPlayerIcon(const std::string& lobbyPortrait) {
    const CharacterInfo* hero = heroOf(lobbyPortrait);
    if (!portraitShowsWidget) {
        icon.setSpriteName(hero ? hero->iconName : "");
        return;
    }
    if (hero)
        icon.setSpriteName(hero->iconName);
    setEnabled(hero != nullptr);
}

void UserInfoElement::setPlayerLevel(const LevelRecord& levelRecord) {
    // Without a table of account levels there is no level to show.
    const bool hasLevel = !levelRecord.levelTableId.empty();
    expBar.setEnabled(hasLevel);
    if (!hasLevel)
        return;
    // The row is fetched before anything is written, so if that throws, the label and the bar keep
    // their former values. The range is set ahead of the current value: with 30 exp and 100
    // needed, the bar runs from 0 to 100 and stands at 30.
    LogUtil::logFailures([&] {
        const LevelUpgradeInfo& row = levelRecord.levelInfo();
        setProperty(levelLabel, row.level);
        expBar.setProperty(levelLabel, row.level);
        expBar.updateMinMax(0, row.expToNextLevel);
        expBar.setCurrent(levelRecord.exp);
    });
}

namespace {

/// The filter's name, and the same as a state that the view gives its text.
void writeFilter(UIElement& element, UserInfoUI::GlobalModifierFilterType type) {
    element.setProperty(BinderProperty::value, nameOf(type));
    element.setProperty(BinderProperty::state, nameOf(type));
}

} // namespace

UserInfoUI::FilterButtonElement::FilterButtonElement(GlobalModifierFilterType type) : filter(type) {
    writeFilter(*this, type);
}

UserInfoUI::GlobalModifierStatElement::GlobalModifierStatElement(ModifyStatType type, const BigIntFloat& value) {
    setProperty(nameLabel, nameOf(type));
    setProperty(BinderProperty::state, nameOf(type)); // the view's icon and text follow it
    setProperty(valueLabel, value.toString());
}

UserInfoUI::UserInfoUI()
    : modifierTypeButtons(MutableMap<GlobalModifierFilterType, std::shared_ptr<FilterButtonElement>>::create()),
      modifiers(MutableMap<ModifyStatType, BigIntFloat>::create()) {
    // One button is built for each filter and keyed by it, so that opening the selection can find
    // the button of the current filter. A new filter type needs an entry here and a case in
    // setGlobalModifierList.
    for (const GlobalModifierFilterType type : {GlobalModifierFilterType::All, GlobalModifierFilterType::Influence}) {
        auto button = std::make_shared<FilterButtonElement>(type);
        button->setLeftClick([this, type] {
            _filterType = type;
            setFilterButtonLabel(type);
            endFilterSelection();
        });
        modifierTypeButtons->add(type, button);
    }
    filterSelectionList.setSequence(modifierTypeButtons->values());
    // Bound once, here; later code changes only the modifiers map, and the rows follow from it.
    // They are sorted by the enum's value, so the order of stats is that of ModifyStatType and not
    // of insertion.
    list.setSequence(modifiers->pairs()
                         ->sortBy([](const std::pair<ModifyStatType, BigIntFloat>& pair) { return pair.first; })
                         ->map([](const std::pair<ModifyStatType, BigIntFloat>& pair) {
                             return std::make_shared<GlobalModifierStatElement>(pair.first, pair.second);
                         }));
    endFilterSelection();
}

void UserInfoUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    setGlobalModifierList();
    setFilterButtonLabel(_filterType);
    endFilterSelection();
}

const Map<UserInfoUI::ModifyStatType, BigIntFloat>& UserInfoUI::modifierMap() const {
    return *modifiers;
}

void UserInfoUI::setGlobalModifierList() {
    // addModifier adds to what is already stored, so the map has to be emptied first. Otherwise an
    // attack bonus of 10 would read 20 the second time the panel is shown.
    modifiers->clear();
    switch (_filterType) {
    case GlobalModifierFilterType::All:
    case GlobalModifierFilterType::Influence: addInfluenceModifier(); break;
    }
}

void UserInfoUI::addInfluenceModifier() {
    for (const auto& [type, record] : InfluenceController::instance().influenceMap()->entries()) {
        const BigInt value = record->getModifierValue();
        // Skipped before it reaches the map, as even a zero entry there would get a row in the
        // list.
        if (value.isZero())
            continue;
        switch (type) {
        case InfluenceType::Attack: addModifier(ModifyStatType::Attack, value); break;
        case InfluenceType::Defense: addModifier(ModifyStatType::Defense, value); break;
        case InfluenceType::Health: addModifier(ModifyStatType::Health, value); break;
        }
    }
}

// Sums the contributions to one stat: a stat not yet in the map starts from zero, so adding 5 and
// then 7 stores 5 and then 12.
void UserInfoUI::addModifier(ModifyStatType type, const BigIntFloat& value) {
    modifiers->upsert(type, modifiers->valueOr(type, BigIntFloat::zero()) + value);
}

void UserInfoUI::setFilterButtonLabel(GlobalModifierFilterType type) {
    writeFilter(filterButton, type);
}

// Opens the filter choice with the current filter highlighted. The blocker is enabled together
// with the list, so that a click on it closes the choice without changing the filter.
void UserInfoUI::onFilterButtonClick() {
    if (const auto button = modifierTypeButtons->tryGetValue(_filterType))
        filterSelectionToggler.select(button->get());
    raycastBlocker.setLeftClick([this] { endFilterSelection(); });
    raycastBlocker.setEnabled(true);
    filterSelectionList.setEnabled(true);
}

// Also serves to set the closed state when the panel is built and each time it is shown. The
// highlight is cleared because the next opening selects again from _filterType.
void UserInfoUI::endFilterSelection() {
    raycastBlocker.setEnabled(false);
    filterSelectionList.setEnabled(false);
    filterSelectionToggler.clear();
}

void UserInfoUI::onEditNameClick() {
    TutorialEventManager::instance().triggerEvent("OnClickChangeName");
    EditUserNameUI::instance().showPanel();
}

void UserInfoUI::onEditPortraitClick() {
    TutorialEventManager::instance().triggerEvent("OnClickChangeIcon");
    EditUserIconUI::instance().showPanel();
}

EditUserNameUI::EditUserNameUI() {
    inputReg = input.onValueChange.subscribe([this](const std::string& value) { onInputValueChange(value); });
    confirmButton.setLeftClick([this] { onConfirmClick(); });
    confirmButton.setInteractable(false);
}

void EditUserNameUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    PopupPanelElement::onPanelShown(stateParam, prevState);
    showPrice();
    input.setValue(UserProfileController::instance().username());
    // Called directly as well, so that the confirm button matches the present text even if setting
    // the value reported no change.
    onInputValueChange(input.currentValue());
}

void EditUserNameUI::showPrice() {
    // The price is on the button before any premium currency is spent; a shortfall greys it, and a tap says so.
    const StackableItemPtr cost =
        UserProfileController::isUsernameSet() ? UserProfileController::changeUsernameCostItem() : nullptr;
    // A null cost stands for a free change, which is the case while no username has been set. The
    // paid branch returns early, so the free text is written only without a cost.
    price.setCurrentState(cost ? PriceState::paid : PriceState::free);
    if (cost)
        return confirmButton.setPrice({cost});
    confirmButton.setPrice({});
    confirmButton.setProperty(BinderProperty::spriteName, "");
    confirmButton.setProperty(BinderProperty::value, LocalizationKey("EditUserNameUI_Free").localized());
}

void EditUserNameUI::onInputValueChange(const std::string& value) {
    std::string cleaned = value;
    // Only ASCII digits go. The bytes of multi-byte UTF-8 characters lie outside this range, so
    // other scripts come through whole.
    std::erase_if(cleaned, [](char c) { return c >= '0' && c <= '9'; });
    // Written back once every listener has heard the text as it came, which reports the change again: the text
    // comes from inside the report of its own change.
    if (cleaned != value)
        input.onValueChange.afterFire([this, cleaned] { input.setValue(cleaned); });
    // Judged by the cleaned text, not the typed one: "Ann7" becomes "Ann" and can be confirmed,
    // while "123" becomes empty and cannot. The write-back ends after one round, because cleaned
    // text has no digits left to remove.
    confirmButton.setInteractable(!cleaned.empty());
}

void EditUserNameUI::onConfirmClick() {
    // A reported error leaves the popup open with the typed name still in the field.
    if (!ErrorHandler::handleError(UserProfileController::instance().setUsername(input.currentValue())))
        hidePanel();
}

EditUserIconUI::IconElement::IconElement(const std::string& characterId, const std::string& iconName)
    : id(characterId) {
    icon.setSpriteName(iconName);
    selected.setEnabled(false);
}

void EditUserIconUI::IconElement::setSelected(bool value) {
    Selectable::setSelected(value);
    selected.setEnabled(value);
}

void EditUserIconUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    // Subscribed before the value is set below, so that this change can reach the preview icon.
    // The registration lasts for one showing: hidePanel drops it and the next showing makes a new
    // one.
    registrationGroup += selectedIcon.explicitHandle([this](const std::string& characterId) {
        if (const CharacterInfo* hero = heroOf(characterId))
            icon.setSpriteName(hero->iconName);
    });
    // Goes back to the saved portrait, which discards a choice that was tapped but not confirmed
    // in an earlier showing.
    selectedIcon.setValue(UserProfileController::instance().lobbyPortrait());
    setIconList();
    rect.scrollToTop();
}

void EditUserIconUI::hidePanel() {
    AnimatedPopupPanelElement::hidePanel();
    registrationGroup.unregister();
}

void EditUserIconUI::setIconList() {
    const std::string current = UserProfileController::instance().lobbyPortrait();
    if (const CharacterInfo* hero = heroOf(current))
        setPreviewInfo(hero->texts->displayName.toStringOrEmpty(), hero->texts->description.toStringOrEmpty());
    // The toggler is given raw pointers to the icons, so it is emptied while the old elements
    // still exist, before the next line lets go of them.
    currentSelectedItem.clear();
    iconElements.clear();
    for (const CharacterInfo& info : CharacterInfo::manager().values())
        iconElements.push_back(createIconElement(info, current));
    list.setSequence(iconElements);
}

std::shared_ptr<EditUserIconUI::IconElement>
EditUserIconUI::createIconElement(const CharacterInfo& info, const std::string& currentUserPortraitId) {
    auto element = std::make_shared<IconElement>(info.characterId, info.iconName);
    const std::string name = info.texts->displayName.toStringOrEmpty();
    const std::string description = info.texts->description.toStringOrEmpty();
    // Compares heroes by address, which works because info is a reference into the same table that
    // heroOf searches. The current hero is therefore found whether the portrait is saved as an id
    // or as an icon name.
    if (heroOf(currentUserPortraitId) == &info) {
        element->setCurrentState(ActiveInactiveLockState::active);
        currentSelectedItem.select(element.get());
    } else {
        element->setCurrentState(CharacterGalleryController::instance().isCharacterUnlocked(info.characterId)
                                     ? ActiveInactiveLockState::inactive
                                     : ActiveInactiveLockState::locked);
    }
    // The handler keeps a raw pointer, since a shared one stored inside the element's own handler
    // would keep the element alive forever. Locked icons get the handler too, so their name and
    // description can be previewed.
    element->setLeftClick([this, raw = element.get(), name, description] { onSelectClick(*raw, name, description); });
    return element;
}

void EditUserIconUI::onSelectClick(IconElement& element, const std::string& name, const std::string& description) {
    selectedIcon.setValue(element.characterId());
    currentSelectedItem.select(&element);
    setPreviewInfo(name, description);
}

void EditUserIconUI::setPreviewInfo(const std::string& name, const std::string& description) {
    setProperty(nameLabel, name);
    setProperty(descriptionLabel, description);
}

void EditUserIconUI::onConfirmClick() {
    const std::string& chosen = selectedIcon.getValue();
    const std::string current = UserProfileController::instance().lobbyPortrait();
    // Closes without a request when nothing would change. The last test covers a saved icon name
    // and a chosen id that belong to the same hero: the strings differ, but heroOf gives the same
    // pointer for both.
    if (chosen.empty() || chosen == current || heroOf(chosen) == heroOf(current))
        return hidePanel();
    if (!ErrorHandler::handleError(UserProfileController::instance().setLobbyPortrait(chosen)))
        hidePanel();
}

ZU_SINGLETON_ACCESSORS(UserInfoUI)

ZU_SINGLETON_ACCESSORS(EditUserNameUI)

ZU_SINGLETON_ACCESSORS(EditUserIconUI)

} // namespace Kelvo::Marchfall::UI
