/*
 * Drives the home screen's potion button and the panel that configures automatic potion use. The
 * two do not call each other: the panel writes to OptionsController, and the button redraws
 * because it monitors those preferences. The button also follows the consumable stock and the
 * cooldown record, and merges both into whether it can be tapped. In the panel, slider, picker and
 * label show one threshold, stored as a fraction and picked as a whole percent.
 */
#include "game/screens/home/potion_ui.h"

#include "core/futures/validation.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/economy/inventory_controller.h"
#include "framework/options/options_controller.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/items/stacks.h"
#include "game/info/consumable_info.h"
#include "runtime/time/synchronized_time.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>
#include <cmath>

namespace Kelvo::Marchfall::UI {

using Dungeon::RefillType;

namespace {

constexpr int maxPercent = 100;

/// Whole percent from 0 to 100, with halves going to the even number.
int toPercent(float fraction) {
    // The finite check comes first because clamp passes NaN through, and casting that to int is
    // undefined. NaN and both infinities give 0, so an infinite input does not become 100. As for
    // halves, 0.125 gives 12.5 and then 12, while 0.375 gives 37.5 and then 38.
    const double share = std::isfinite(fraction) ? std::clamp(static_cast<double>(fraction), 0.0, 1.0) : 0.0;
    return static_cast<int>(std::nearbyint(share * maxPercent));
}

// Null for a blank id or when the inventory returns no such consumable. Callers also test the
// amount, so a stack of 0 counts as not owned.
std::shared_ptr<const ConsumableItem> ownedPotion(const std::string& templateId) {
    if (isBlank(templateId))
        return nullptr;
    return InventoryController::instance().tryGetStackableItemAs<ConsumableItem>(ItemTypes::Consumable, templateId);
}

bool isPotion(const StackableItemPtr& item) {
    return item && ConsumableController::isPotion(item->templateId());
}

} // namespace

// ---- The button ----

HomeUI::PotionElement::PotionElement() {
    OptionsController& options = OptionsController::instance();
    // Runs before usingPotionId() is read, so a potion picked here is already the one the first
    // set() shows.
    ConsumableController::chooseOwnedPotionIfNone();
    set(options.usingPotionId());
    updateState();
    const auto records = ConsumableController::instance().consumableRecordMap();
    const auto showCooldown = [this, records] {
        const std::optional<ConsumableRecord> record =
            records->tryGetValue(ConsumableController::CONSUMABLE_USE_POTION_RECORD_ID);
        setCooldown(record ? &*record : nullptr);
    };
    showCooldown();
    regs += records->monitor(ConsumableController::CONSUMABLE_USE_POTION_RECORD_ID, showCooldown);
    regs += options.preferences()->monitor(OptionTypes::USING_POTION_ID,
                                           [this] { set(OptionsController::instance().usingPotionId()); });
    regs += options.preferences()->monitor(OptionTypes::AUTO_USE_POTION, [this] { updateState(); });
    regs += InventoryController::instance()
                .getStackableMap(ItemTypes::Consumable)
                ->onAnyChange(&ConsumableController::chooseOwnedPotionIfNone);
    // The cooldown ends by the clock, not by a change of the record.
    timer.setTimeUpCallback([this] { setCooldown(nullptr); });
}

// Switches the button to another potion. The old stock registration goes first, so changes to the
// former potion no longer redraw the button, and templateId is stored before show runs because
// show and updateState() read the member. A blank id leaves no click action and no registration.
void HomeUI::PotionElement::set(const std::string& id) {
    potionReg.unregister();
    templateId = id;
    if (isBlank(id)) {
        setLeftClick({});
    } else {
        setLeftClick([id] { usePotion(id); });
    }
    const auto show = [this] {
        const auto owned = ownedPotion(templateId);
        inStock = owned && owned->amount() > 0;
        icon.setEnabled(inStock);
        amount.setEnabled(inStock);
        amount.setLabel(inStock ? toText(owned->amount()) : "0");
        if (inStock)
            icon.setSpriteName(owned->displayIconName());
        updateState();
        updateInteractable();
    };
    // A potion is often chosen while the pack announces a change, when the first one is won or the last of another
    // drunk; the button shows the stock as it stands and follows it from there.
    if (!isBlank(id))
        potionReg = InventoryController::instance().getStackableMap(ItemTypes::Consumable)->monitorFollowing(id, show);
    show();
}

void HomeUI::PotionElement::updateState() {
    setCurrentState(activeIf(OptionsController::instance().autoUsePotion() && ownedPotion(templateId) &&
                             ownedPotion(templateId)->amount() > 0));
}

// The time left is measured against the synchronized clock. A record expiring 30 seconds from now
// gives 30 and starts the timer; one that expired 5 seconds ago gives -5 and counts as no
// cooldown, like null.
void HomeUI::PotionElement::setCooldown(const ConsumableRecord* record) {
    const double remaining = record ? (record->expiryTime - SynchronizedTime::now()).totalSeconds() : 0;
    inCooldown = remaining > 0;
    timer.setEnabled(inCooldown);
    if (inCooldown && record)
        timer.startUntil(record->expiryTime);
    updateInteractable();
}

// Stock and cooldown change independently, so set() and setCooldown() each store their own flag
// and then call this to combine both.
void HomeUI::PotionElement::updateInteractable() {
    setInteractable(inStock && !inCooldown);
}

void HomeUI::PotionElement::usePotion(const std::string& id) {
    (void)ConsumableController::instance().useConsumable({.templateId = id, .amount = 1});
}

// ---- The settings ----

PotionSettingUI::PotionSettingUI() {
    const auto owned =
        InventoryController::instance()
            .getStackableMap(ItemTypes::Consumable)
            ->filterBy(isPotion)
            ->mapValue([this](const StackableItemPtr& item) { return createElement(*itemAs<ConsumableItem>(item)); });
    // Holds owned potions only. onPanelShown() relies on that: an id missing here has no
    // selectable element, and the selection is cleared.
    potionElementMap = owned;
    std::vector<std::pair<std::string, std::shared_ptr<ItemElement>>> fallbacks;
    for (const ConsumableInfo& info : ConsumableInfo::manager().values()) {
        if (info.category == ConsumableCategory::Potion)
            fallbacks.emplace_back(info.templateId, createElement(info));
    }
    // Masked fallbacks fill in for potions that are not owned. Those with equal order are sorted
    // by templateId, which keeps their sequence definite. Each listed id must be in the
    // ConsumableInfo table, since its order is read without a check.
    const auto list = owned->fallbackTo(fallbacks)->values()->sortBy(
        [](const std::shared_ptr<ItemElement>& e) { return ConsumableInfo::manager().at(e->templateId).order; },
        [](const std::shared_ptr<ItemElement>& e) { return e->templateId; });
    potionList.setSequence(list);

    autoUsePotionButton.setOption(OptionTypes::AUTO_USE_POTION);
    autoUsePotionButton.setLeftClick(onAutoPotionClicked);
    onlyUseInBossBattleButton.setOption(OptionTypes::ONLY_USE_POTION_IN_BOSS_BATTLE);
    onlyUseInBossBattleButton.setLeftClick(onOnlyUsePotionInBossClicked);
    onlyUseInBossBattleButton.takePressesWhile(OptionTypes::AUTO_USE_POTION);

    thresholdSlider.setMinMax(0, 1);
    thresholdSlider.onSliderChanged = [this](float value) {
        showPercentage(value);
        thresholdSelection.setAmount(toPercent(value));
        OptionsController::instance().setAutoUsePotionThreshold(value);
    };
    // Together the two limits keep the picker within 0 to 100: 101 fails the first and -1 fails
    // the second.
    thresholdSelection.setup([](int, int to) { return to < maxPercent + 1; }, [](int, int to) { return to >= 0; },
                             [this](int percent) {
                                 // The cast precedes the division because integer division would
                                 // turn each percent below 100 into 0; 35 becomes 0.35 here.
                                 const float fraction = static_cast<float>(percent) / maxPercent;
                                 thresholdSlider.setSliderValue(fraction, false);
                                 showPercentage(fraction);
                                 OptionsController::instance().setAutoUsePotionThreshold(fraction);
                             },
                             toPercent(OptionsController::instance().autoUsePotionThreshold()));

    std::vector<std::shared_ptr<RefillTypeButtonElement>> refillButtons;
    for (const RefillType type : {RefillType::None, RefillType::HighestGrade, RefillType::LowestGrade}) {
        auto button = std::make_shared<RefillTypeButtonElement>();
        button->setCurrentState(type);
        // The action lives in the button itself, so it captures a plain reference; a captured
        // shared_ptr would make the button own itself and never be freed.
        button->setLeftClick([this, type, &clicked = *button] {
            if (refillTypeSelector.select(clicked))
                OptionsController::instance().setRefillPotionSetting(static_cast<int>(type));
        });
        refillTypeButtonDictionary[type] = button;
        refillButtons.push_back(std::move(button));
    }
    refillTypeList.setSequence(refillButtons);
}

std::shared_ptr<PotionSettingUI::ItemElement> PotionSettingUI::createElement(const ConsumableItem& item) {
    auto element = std::make_shared<ItemElement>(item.templateId());
    element->setItem(item);
    element->setInteractable(true);
    element->mask.setEnabled(false);
    element->setLeftClick([this, &clicked = *element] {
        if (potionSelector.select(clicked)) {
            // The id comes from the selector after the pick, not from the clicked element, because
            // a pick can leave nothing selected and getCurrent() is then null.
            const ItemElement* selected = potionSelector.getCurrent();
            OptionsController::instance().setUsingPotionId(selected ? selected->templateId : "");
        }
        TutorialEventManager::instance().triggerEvent("OnClickSelectPotion");
    });
    return element;
}

std::shared_ptr<PotionSettingUI::ItemElement> PotionSettingUI::createElement(const ConsumableInfo& info) {
    auto element = std::make_shared<ItemElement>(info.templateId);
    element->setItem(ConsumableItem(info.templateId, 0));
    element->setInteractable(false);
    element->mask.setEnabled(true);
    return element;
}

// Turning automatic use off also clears the boss-only option: on and on becomes off and off.
// Turning it on leaves boss-only as it is.
void PotionSettingUI::onAutoPotionClicked() {
    OptionsController& options = OptionsController::instance();
    const bool wasOn = options.autoUsePotion();
    options.setAutoUsePotion(!wasOn);
    if (wasOn && options.onlyUsePotionInBossBattle())
        options.setOnlyUsePotionInBossBattle(false);
}

// Ignored while automatic use is off, which keeps a click from setting boss-only without it.
void PotionSettingUI::onOnlyUsePotionInBossClicked() {
    OptionsController& options = OptionsController::instance();
    if (options.autoUsePotion())
        options.setOnlyUsePotionInBossBattle(!options.onlyUsePotionInBossBattle());
}

void PotionSettingUI::showPercentage(float fraction) {
    const std::string text = formatNumber(fraction, "P0");
    setProperty("currentPercentage", text);
    thresholdSelection.setProperty("currentPercentage", text); // for the picker's own label
}

// Brings picker, slider and label to a stored fraction: 0.35 sets the picker to 35 and the slider
// to 0.35.
void PotionSettingUI::showThreshold(float fraction) {
    thresholdSelection.setAmount(toPercent(fraction));
    thresholdSlider.setSliderValue(fraction, false);
    showPercentage(fraction);
}

void PotionSettingUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    const OptionsController& options = OptionsController::instance();
    const std::string chosen = options.usingPotionId();
    const std::shared_ptr<ItemElement> element = isBlank(chosen) ? nullptr : potionElementMap->valueOr(chosen);
    if (!element)
        potionSelector.clear();
    else if (!element->isSelected())
        potionSelector.select(*element);
    showThreshold(options.autoUsePotionThreshold());
    // The stored number is cast unchecked, so it may match none of the three buttons; find()
    // covers that, and the refill selection then stays as it was.
    const auto refill = static_cast<RefillType>(options.refillPotionSetting());
    if (const auto found = refillTypeButtonDictionary.find(refill); found != refillTypeButtonDictionary.end())
        refillTypeSelector.select(*found->second);
}

void PotionSettingUI::hidePanel() {
    AnimatedPopupPanelElement::hidePanel();
    TutorialEventManager::instance().triggerEvent("OnClosePotionSettingUI");
}

ZU_SINGLETON_ACCESSORS(PotionSettingUI)

} // namespace Kelvo::Marchfall::UI
