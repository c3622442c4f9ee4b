/*
 * Keeps the menu frame in step with the game's controllers and its state machine. The constructor
 * maps overlay flags to elements, shows the selected formation, then subscribes to the formation
 * preference and to state changes. From there onStateChanged steers navigation: it closes the
 * purse, lights a tab and sets the back button's resting state. Click callbacks are handed in
 * through initializeCallback, so the handlers look them up at the press instead of capturing them.
 * Unlocks, combat power and owned amounts stay live through registrations held by the elements
 * that show them.
 */
#include "game/screens/menu/home_menu_ui.h"

#include "core/enum_names.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/numbers/number_display.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "core/views/views.h"
#include "engine/scene/component_class.h"
#include "framework/conditions/condition.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/feature/feature_unlock_controller.h"
#include "framework/formation/formation_controller.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/options/options_controller.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/influence/influence_controller.h"
#include "game/features/relics/relic_helper.h"
#include "game/features/traits/trait_controller.h"
#include "game/info/game_state_info.h"
#include "game/screens/widgets/item_popups.h"
#include "game/screens/widgets/selection_bar.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

namespace {

constexpr const char* defaultFormationKey = "default";

/// Runs `onUnlocked(all completed)` now and whenever one of the conditions changes.
RegistrationGroup followConditions(const ConditionList* conditions, const std::function<void(bool)>& onChange) {
    RegistrationGroup regs;
    // The lambda keeps the raw pointer, so the list must outlive the returned registrations. A
    // null or empty list counts as completed, which leaves a feature without conditions open from
    // the start.
    const auto allCompleted = [conditions] {
        return !conditions || std::ranges::all_of(*conditions, [](const ConditionPtr& c) { return c->isCompleted(); });
    };
    if (conditions) {
        // A change of one condition tests the whole list again. With two open conditions,
        // completing the first reports false and completing the second reports true.
        for (const ConditionPtr& condition : *conditions)
            regs += condition->onCompletionChanged().subscribe([allCompleted, onChange] { onChange(allCompleted()); });
    }
    // This first report runs before the caller has received the returned group, so `onChange` must
    // not depend on it.
    onChange(allCompleted());
    return regs;
}

NoticePath tabNoticePath(GameStateID state) {
    // A state outside any group uses its own name, so the path is a single key in both cases.
    const std::string& group = GameStateGroupInfo::manager().getGroup(state);
    return {group.empty() ? toStr(state) : group};
}

} // namespace

// ---- Message area ----

SystemMessageElement::SystemMessageElement() {
    // `trigger` and `disable` look areas up with `at`, which throws for a type that was not added
    // here.
    for (const SystemMessage::Type type : {SystemMessage::Type::Announcement, SystemMessage::Type::Toast}) {
        UIElement& child = add<UIElement>(enumName(type));
        child.setEnabled(false);
        dictionary[type] = &child;
    }
}

SystemMessageElement::~SystemMessageElement() {
    // Another area may have been activated since; the check keeps the end of this one from
    // clearing its successor.
    if (SystemMessage::active() == this)
        SystemMessage::clear();
}

void SystemMessageElement::trigger(SystemMessage::Type type, const std::string& message) {
    UIElement& area = *dictionary.at(type);
    // The constructor or an earlier `disable` may have left the area off, so it is switched on
    // before the item goes in.
    area.setEnabled(true);
    auto item = std::make_shared<TextElement>();
    item->setText(message);
    area.setProperty(BinderProperty::itemTrigger, item->map());
}

void SystemMessageElement::disable(SystemMessage::Type type) {
    UIElement& area = *dictionary.at(type);
    area.setProperty(BinderProperty::clearTrigger, true);
    area.setEnabled(false);
}

void SystemMessageElement::deactivate() {
    for (const auto& [type, area] : dictionary)
        disable(type);
}

// ---- Back button ----

void HomeMenuUI::BackButtonElement::registerPanel(UIPanelElement& panel) {
    // The set holds a panel once however often it registers, so a single unregister releases it
    // even after the warning.
    if (!backingPanels.insert(&panel).second)
        LogUtil::logWarning(fmt::format("{} has register back button more than once, did you forget to unregister it?",
                                        Engine::shortTypeName(typeid(panel))));
    updateState();
}

void HomeMenuUI::BackButtonElement::unregisterPanel(UIPanelElement& panel) {
    if (backingPanels.erase(&panel) == 0)
        LogUtil::logWarning(fmt::format("Failed to remove {} in backing panels, did you unregister it twice?",
                                        Engine::shortTypeName(typeid(panel))));
    updateState();
}

void HomeMenuUI::BackButtonElement::updateState() {
    // Registered panels override the preferred state without changing it. With `close` preferred,
    // registering one panel shows `back`, and removing it brings `close` again, or whatever was
    // preferred in the meantime.
    const BackButtonState state = backingPanels.empty() ? _preferredState : BackButtonState::back;
    setCurrentState(state);
    switch (state) {
    case BackButtonState::inactive: return setLeftClick({});
    case BackButtonState::back:
        return setLeftClick([this] {
            // The callback is copied before the call, so it can replace the member through
            // `setCallback` without destroying the function that is running.
            if (const Action back = _backCallback)
                back();
        });
    case BackButtonState::close:
        return setLeftClick([this] {
            if (const Action close = _closeCallback)
                close();
        });
    }
    // Each named state returns from the switch, so this is reached just for a value outside the
    // enum.
    throwError<ArgumentOutOfRangeException>("state");
}

// ---- Navigation tabs ----

HomeMenuUI::TabElement::TabElement(std::string tabName, GameStateID state, std::function<void(GameStateID)> onClick)
    : tabName_(std::move(tabName)), state_(state) {
    setLeftClick(onClick ? [this, onClick] { onClick(state_); } : Action{});
    updateUnlock();
}

void HomeMenuUI::TabElement::setSelected(bool value) {
    selected = value;
    // The condition callback keeps `unlocked` current even while the tab is selected, so
    // deselecting can restore the right look without reading the conditions again.
    if (!value)
        return applyUnlock(unlocked);
    // Selection wins over the lock: a locked tab whose screen is shown looks active. It takes no
    // clicks, since it would lead to the screen already open.
    setCurrentState(ActiveInactiveLockState::active);
    setInteractable(false);
    setProperty(BinderProperty::selectElement, true);
}

void HomeMenuUI::TabElement::updateUnlock() {
    // This method runs again at a restart, so the earlier subscriptions go before the conditions
    // are fetched anew.
    conditionReg.unregister();
    // A tab leads only to a screen that this game has; others stay out of the bar. A name that is no screen at all
    // stays, as the tab that tells the player the feature is coming.
    isAvailable = state_ == GameStateID::None || GameStateMachine::instance().tryGetState(state_) != nullptr;
    setEnabled(isAvailable);
    // The red dot follows the tab's group whether or not the feature is open yet.
    notification.setNotificationPath(tabNoticePath(state_));
    // `followConditions` calls the lambda within this statement, so `isAvailable` must be set by
    // now for `applyUnlock` to read. A selected tab just records the result and keeps its active
    // look.
    conditionReg =
        followConditions(FeatureUnlockController::instance().getUnlockCondition(tabName_), [this](bool isUnlocked) {
            unlocked = isUnlocked;
            if (!selected)
                applyUnlock(isUnlocked);
        });
}

void HomeMenuUI::TabElement::applyUnlock(bool isUnlocked) {
    setCurrentState(isUnlocked ? ActiveInactiveLockState::inactive : ActiveInactiveLockState::locked);
    // A tab with state `None` counts as available, so once unlocked it can be pressed for its
    // toast.
    setInteractable(isUnlocked && isAvailable);
    setProperty(BinderProperty::selectElement, false);
}

HomeMenuUI::NavigationBarElement::Ptr HomeMenuUI::NavigationBarElement::createTabElement(const std::string& tabName) {
    const std::optional<GameStateID> state = tryParseEnum<GameStateID>(tabName);
    // A name that parses to `None` is treated like one that does not parse at all: both get the
    // tab with the toast.
    if (state && *state != GameStateID::None) {
        return std::make_shared<TabElement>(tabName, *state, [this](GameStateID clicked) {
            if (const auto click = onTabButtonClick)
                click(clicked);
        });
    }
    LogUtil::logWarning("Invalid StateName on Home Menu UI: " + tabName);
    auto tab = std::make_shared<TabElement>(tabName, GameStateID::None, nullptr);
    // Replaces the empty action that the null callback left in the constructor.
    tab->setLeftClick(
        [] { SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey("General_ComingSoon").localized()); });
    return tab;
}

// ---- Combat power ----

void HomeMenuUI::CombatPowerElement::setFormation(const FormationRecord* record) {
    // A pending refresh belongs to the former team and is dropped along with its subscriptions.
    // For a null record `shownHeroes` stays null, so no later refresh can write over the zero.
    registrationGroup.unregister();
    refresh.cancel();
    shownHeroes = nullptr;
    if (!record)
        return setCombatPowerText(BigIntFloat::zero());
    // The ids are copied and the record pointer is not kept, so the caller may pass the address of
    // a local.
    std::vector<std::string> ids;
    for (const std::string& id : record->characters) {
        // Empty slots are left out: characters "a", "" and " " give the single id "a".
        if (id.find_first_not_of(" \t\r\n") != std::string::npos)
            ids.push_back(id);
    }
    // Kept as a member because the same sequence is watched for changes below and summed again by
    // the refresh.
    shownHeroes = CharacterGalleryController::instance().characterMap()->cherryPickMany(ids)->values();
    const auto show = [this] { refresh.request(); };
    registrationGroup += shownHeroes->onAnyChange(show);
    registrationGroup += RelicHelper::onRelicUpdated().subscribe([show](const std::string&) { show(); });
    registrationGroup += TraitController::instance().traitMap()->onAnyChange(show);
    registrationGroup += InfluenceController::instance().influenceMap()->onAnyChange(show);
    // The first sum is written at once; later changes go through `refresh`, which gathers them.
    setCombatPowerText(*shownHeroes);
}

void HomeMenuUI::CombatPowerElement::setCombatPowerText(const Seq<CharacterItemPtr>& values) {
    BigInt sum;
    for (const CharacterItemPtr& hero : values) {
        // A null entry adds nothing to the sum, so one missing hero does not stop the others from
        // counting.
        if (hero)
            sum += CharacterHelper::calculateCombatPower(*hero, true);
    }
    setProperty(powerLabel, toDisplayString(sum, 5, false));
}

void HomeMenuUI::CombatPowerElement::setCombatPowerText(const BigIntFloat& value) {
    setProperty(powerLabel, value.toString());
}

// ---- Currencies ----

HomeMenuUI::CurrencyListElement::CurrencyListElement() {
    UIElement::setEnabled(false);
    const int maxLength = GameSettingInfo::manager().amountMaxLength();
    std::vector<const CurrencyInfo*> shown;
    for (const CurrencyInfo& info : CurrencyInfo::manager().values()) {
        // A negative order keeps a currency out of the list: orders 2, -1 and 0 show the currency
        // with 0, then the one with 2.
        if (info.order >= 0)
            shown.push_back(&info);
    }
    // The sort is stable, so currencies with equal order keep their sequence from the table.
    std::ranges::stable_sort(shown, {}, &CurrencyInfo::order);
    std::vector<std::shared_ptr<CurrencyElement>> items;
    for (const CurrencyInfo* info : shown) {
        auto item = std::make_shared<UserCurrencyElement>(info->templateId, maxLength);
        item->setLeftClick([templateId = info->templateId] {
            // The tooltip needs an item and not an id, so one is decoded at each click; the
            // template id "gem" becomes "currency(gem,0)".
            const GameItemPtr currency = GameItemFactory::decode("currency(" + templateId + ",0)");
            TooltipUI::instance().inquire(tryItemAs<IDisplayableItem>(currency));
        });
        items.push_back(std::move(item));
    }
    setSequence(items);
    // Hiding takes two steps: the click only starts the clip, and the finish callback switches the
    // list off. The clip name is checked because the end of "show" arrives there too and must
    // leave the list open. `setEnabled(false)`, as used on a change of screen, skips the clip.
    button.setLeftClick([this] { animation.playAnimation(ANIM_HIDE); });
    animation.setFinishCallback([this](const std::string& clip) {
        if (clip == ANIM_HIDE)
            UIElement::setEnabled(false);
    });
}

void HomeMenuUI::CurrencyListElement::setEnabled(bool value) {
    UIElement::setEnabled(value);
    if (value)
        animation.playAnimation(ANIM_SHOW);
}

HomeMenuUI::CustomCurrencyElement::CustomCurrencyElement(const std::string& templateId, int maxLength)
    : LabelElement("label") {
    // The icon never changes for this element, so its tag is built once and only the amount is
    // read again.
    const std::string icon = "<sprite name=" + CurrencyInfo::manager().at(templateId).iconName + ">";
    const auto show = [this, icon, templateId, maxLength] {
        const CurrencyItemPtr owned = InventoryController::instance().currencyMap()->valueOr(templateId);
        setLabel(icon + (owned ? owned->getDisplayAmount(maxLength) : "0"));
    };
    // The callback captures `this`, so the registration is held by the element. The call after it
    // sets the first text.
    reg = InventoryController::instance().currencyMap()->monitor(templateId, show);
    show();
}

// ---- The frame ----

HomeMenuUI::HomeMenuUI() : menuBar(add<SelectionBarElement<GameStateID>>("menuBar")) {
    const int maxLength = GameSettingInfo::manager().amountMaxLength();
    hardCurrency.setCurrencyId(CurrencyIds::hardCurrency, maxLength);
    softCurrency.setCurrencyId(CurrencyIds::softCurrency, maxLength);
    // `setOverlayOptions` walks this map, so a flag without an entry here has no effect. The
    // currency list is absent because the soft currency's click opens it and state changes close
    // it.
    elements = {
        {OverlayOption::MainBackground, &mainBackground},
        {OverlayOption::NavigationBar, &navigationBar},
        {OverlayOption::MenuBar, &menuBar},
        {OverlayOption::Message, &message},
        {OverlayOption::SoftCurrency, &softCurrency},
        {OverlayOption::HardCurrency, &hardCurrency},
        {OverlayOption::CombatPower, &combatPower},
        {OverlayOption::CustomCurrencyList, &customCurrencyList},
    };
    menuBar.setOnTabClick([this](const GameStateID& state) {
        const auto& isUnlocked = GameStateMachine::instance().hooks.isFeatureUnlocked;
        // Worked out before the click callback runs, which may itself change state. Without a hook
        // nothing counts as locked.
        const bool isLocked = isUnlocked && !isUnlocked(toStr(state));
        if (const auto click = _onMenuBarClick)
            click(state);
        // The entry of a locked feature only says why it is locked: the light stays on the screen that is shown.
        if (isLocked)
            menuBar.select(menuBarCurrent);
    });
    softCurrency.setLeftClick([this] { currencyList.setEnabled(true); });

    showSelectedFormation();
    regs += OptionsController::instance().preferences()->monitor(OptionTypes::FORMATION_SELECTION,
                                                                 [this] { showSelectedFormation(); });
    regs += GameStateMachine::instance().onChangedStateFromTo().subscribe(
        [this](GameStateID from, GameStateID to) { onStateChanged(from, to); });
}

void HomeMenuUI::initializeCallback(std::function<void(GameStateID)> onGameStateButtonClick,
                                    std::function<void(GameStateID)> onMenuBarClick, Action onCloseButtonClick,
                                    Action onBackButtonClick) {
    // Tabs that already exist need no rebuilding, since their handlers read this callback at each
    // press.
    navigationBar.setOnTabButtonClick(std::move(onGameStateButtonClick));
    _onMenuBarClick = std::move(onMenuBarClick);
    backButton.setCallback(std::move(onCloseButtonClick), std::move(onBackButtonClick));
}

void HomeMenuUI::setOverlayOptions(OverlayOption options) {
    // The position is a value and not a flag, so the bar is handled apart from the map.
    topBar.setEnabled(options.topBarPosition != OverlayOption::TopBarPosition::None);
    topBar.setCurrentState(options.topBarPosition);
    for (const auto& [flag, element] : elements)
        element->setEnabled(options.has(flag));
}

void HomeMenuUI::setMenuBar(GameStateID current, const std::vector<GameStateID>& group) {
    // Remembered so that a click on a locked entry can put the light back here.
    menuBarCurrent = current;
    // These callbacks hold tabs of the old bar, so they go before it is cleared.
    stateConditionRegs.unregister();
    menuBar.clearSelectionBar();
    if (group.empty())
        return menuBar.setEnabled(false);
    for (const GameStateID state : group) {
        // Only screens that this game has are listed, so that no entry leads nowhere.
        if (!GameStateMachine::instance().tryGetState(state))
            continue;
        // The entry's path puts the screen below its group, whereas `tabNoticePath` stops at the
        // group.
        const std::string groupKey = GameStateGroupInfo::manager().getGroup(state);
        const std::string name = toStr(state);
        menuBar.registerTab(state, LocalizationKey(name));
        const auto tab = menuBar.elementMap()->valueOr(state);
        // The red dot waits for the unlock; the entry itself is always there.
        stateConditionRegs += followConditions(FeatureUnlockController::instance().getUnlockCondition(name),
                                               [tab, groupKey, name](bool unlocked) {
                                                   if (unlocked && tab)
                                                       tab->setNotificationPath({groupKey, name});
                                               });
    }
    // Selecting comes last because the entries must be registered first.
    menuBar.select(current);
}

void HomeMenuUI::setCustomCurrencyList(const std::vector<std::string>& currencyIds) {
    const int maxLength = GameSettingInfo::manager().amountMaxLength();
    std::vector<std::shared_ptr<CustomCurrencyElement>> items;
    items.reserve(currencyIds.size());
    for (const std::string& id : currencyIds)
        items.push_back(std::make_shared<CustomCurrencyElement>(id, maxLength));
    customCurrencyList.setSequence(items);
}

void HomeMenuUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    // Activated before the base handler, so that a message raised while the panel opens already
    // lands in this area.
    message.activate();
    UIPanelElement::onPanelShown(stateParam, prevState);
}

void HomeMenuUI::showSelectedFormation() {
    const int page = OptionsController::instance().formationSelection();
    const auto group = FormationController::instance().getFormationGroup(defaultFormationKey);
    // A page without a record gives null below, which shows zero power.
    const std::optional<FormationRecord> record = group->tryGetValue(page);
    combatPower.setFormation(record ? &*record : nullptr);
}

void HomeMenuUI::onStateChanged(GameStateID from, GameStateID to) {
    // The purse opens over the screen shown, which a change of screen takes away; a change of stage stays on home.
    if (from != GameStateID::DUNGEON_PRELOAD && to != GameStateID::DUNGEON_PRELOAD)
        currencyList.setEnabled(false);
    // Home lights no tab, and the early return keeps the search below from choosing one. A
    // registered panel still turns the idle button into `back`.
    if (to == GameStateID::UI_Home) {
        navigationBar.deselect();
        backButton.setPreferredState(BackButtonState::inactive);
        return;
    }
    // The tabs live on through a restart, so each reads its conditions and its screen again before
    // one is selected.
    if (to == GameStateID::RestartGame)
        navigationBar.forEachTab([](TabElement& tab) { tab.updateUnlock(); });
    if (!navigationBar.selectTab(toStr(to))) {
        // A screen without a tab of its own lights the tab named for its group (the month cards light the shop's,
        // though the summoning comes first in that group), or else that of the group's first screen.
        const std::string groupKey = GameStateGroupInfo::manager().getGroup(to);
        // For a group key "Shop" the names tried are the state's own, then "UI_Shop", then that of
        // the group's first state. Without a group key the search ends at the state's own name.
        const std::vector<GameStateID>& group = GameStateGroupInfo::manager().getGroupStates(to);
        if (!groupKey.empty() && !navigationBar.selectTab("UI_" + groupKey) && !group.empty())
            navigationBar.selectTab(toStr(group.front()));
    }
    // Holds whether or not a tab was found, so each screen other than home can be closed.
    backButton.setPreferredState(BackButtonState::close);
}

ZU_SINGLETON_ACCESSORS(HomeMenuUI)

} // namespace Kelvo::Marchfall::UI
