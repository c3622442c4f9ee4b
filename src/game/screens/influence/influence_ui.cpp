/*
 * Runs a screen on which stats are levelled up tier by tier. Pressing a stat's button buys levels
 * at once and holding it repeats the purchase; the chosen multiplier sets how many levels a press
 * asks for and reaches the buttons through levelIncVar. setTier() changes the tier in view: it
 * ends any hold, drops the previous tier's registrations, then fills the buttons and bar from live
 * records or, for a completed tier, from fixed table data. A tier advance in the controller leads
 * back into setTier().
 */
#include "game/screens/influence/influence_ui.h"

#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/numbers/big_int.h"
#include "core/numbers/number_display.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "core/views/views.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/error_handler.h"
#include "framework/options/options_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/display/system_message.h"
#include "game/screens/widgets/selection_bar.h"
#include "game/screens/widgets/widget_links.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

namespace {

InfluenceController& influence() {
    return InfluenceController::instance();
}

// Completed with the multiplier, as in OnPressInfluenceMultiplier-10.
constexpr const char* multiplierEvent = "OnPressInfluenceMultiplier-";

} // namespace

// ---- A stat's button ----

InfluenceUI::InfluenceButtonElement::InfluenceButtonElement(InfluenceType type) : type(type) {
    typeState.setCurrentState(Info::toStr(type));
    state.setCurrentState(UpgradeState::inProgress);
}

// Both registrations are dropped before the maximum check, so a stat at its top level returns
// early with nothing left that could overwrite the max state. Below that, the button is priced now
// and again whenever the multiplier changes.
void InfluenceUI::InfluenceButtonElement::setRecord(const InfluenceRecord& record,
                                                    const MutableSingleSeqPtr<int>& levelIncVar) {
    onLevelIncChangeReg.unregister();
    onCostEnoughReg.unregister();
    setProperty(levelLabel, std::to_string(record.levelRecord.level()));
    setProperty(modifierLabel, toDisplayString(record.getIncrementedValue(), 5, false));
    if (record.levelRecord.isMaxLevel()) {
        state.setCurrentState(UpgradeState::max);
        setInteractable(false);
        return;
    }
    setInteractable(true);
    setCost(record, levelIncVar->contentOr(1));
    const SingleSeq<int>* multiplier = levelIncVar.get(); // the token keeps it alive
    onLevelIncChangeReg = levelIncVar->onAnyChange([this, multiplier, kind = record.type] {
        // The record is looked up afresh because the one passed in is a reference that may be
        // outdated by the time the multiplier changes.
        if (const InfluencePtr latest = influence().influenceMap()->valueOr(kind))
            setCost(*latest, multiplier->contentOr(1));
    });
}

// Shows a completed tier, whose figures are fixed, so nothing is registered. The top level comes
// from the tier's level table; an increment of 3 with a top level of 20 shows 60.
void InfluenceUI::InfluenceButtonElement::setInfo(const InfluenceInfo& info) {
    onLevelIncChangeReg.unregister();
    onCostEnoughReg.unregister();
    const LevelRecord top(info.levelTableId);
    const int topLevel = top.getLevelInfoAtIndex(top.maxLevelIndex()).level;
    setProperty(levelLabel, std::to_string(topLevel));
    setProperty(modifierLabel, toDisplayString(info.getIncrement(type) * topLevel, 5, false));
    state.setCurrentState(UpgradeState::max);
    setInteractable(false);
}

void InfluenceUI::InfluenceButtonElement::setCost(const InfluenceRecord& record, int levelInc) {
    onCostEnoughReg.unregister();
    const InfluenceController::UpgradeQuote press = influence().quoteUpgradeInfluenceLevel(record.type, levelInc);
    const StackableList& costs = press.costs;
    const auto shown = std::ranges::find_if(
        costs, [](const StackableItemPtr& cost) { return cost && cost->itemType() == ItemTypes::Currency; });
    if (shown != costs.end()) {
        if (const auto price = itemAs<ICurrencyItem>(*shown))
            currency.setCurrency(*price, GameSettingInfo::manager().amountMaxLength());
    }
    // Asks for a new quote each time instead of reusing press, so the state follows what is
    // allowed now. The inProgress state does not disable the button: a press still reaches the
    // controller, and its refusal goes to ErrorHandler.
    const auto show = [this, type = record.type, levelInc] {
        const bool allowed = influence().quoteUpgradeInfluenceLevel(type, levelInc).isAllowed();
        state.setCurrentState(allowed ? UpgradeState::canUpgrade : UpgradeState::inProgress);
    };
    show();
    onCostEnoughReg = GameItemExtension::monitorEnough(costs, [show](bool) { show(); });
}

void InfluenceUI::InfluenceButtonElement::emitParticles() {
    particleSystem.emit();
    audio.play();
}

// ---- The screen ----

InfluenceUI::InfluenceUI()
    : levelIncVar(MutableSingleSeq<int>::create()), levelUpSelection(add<SelectionBarElement<int>>("levelUpSelection")),
      influenceSet(
          KeyedSet<InfluenceType, std::shared_ptr<InfluenceButtonElement>>::create(&InfluenceButtonElement::type)) {
    const InfluenceController::TierRange tiers = InfluenceController::getTierRange();
    minTier_ = tiers.first;
    maxTier_ = tiers.last;
    levelIncVar->setContent(1);
    levelIncVar->setContent(OptionsController::instance().influenceMultiplier());

    for (const int multiplier : {1, 10, 100})
        levelUpSelection.registerPlainTab(multiplier, "x" + std::to_string(multiplier));
    levelUpSelection.setOnTabClick([this](const int& value) { onClickTab(value); });

    std::vector<InfluenceType> types;
    for (const auto& [type, record] : influence().influenceMap()->entries())
        types.push_back(type);
    std::ranges::sort(types);
    for (const InfluenceType type : types) {
        auto button = std::make_shared<InfluenceButtonElement>(type);
        // The purchase starts on mouse down and not on click, since a hold has to begin while the
        // button is still pressed.
        button->setLeftMouseDown([this, type] { startHold(type); });
        button->setLeftMouseUp([this] { cancelHold(); });
        influenceSet->add(button);
    }
    influenceList.setSequence(influenceSet->values());

    setProperty("max", std::int64_t{maxTier()});
    const auto levelOf = [](const InfluencePtr& record) { return record ? record->levelRecord.level() : 0; };
    const auto topOf = [](const InfluencePtr& record) { return record ? record->levelRecord.maxLevel() : 0; };
    // Both sums follow the record map, and a null record counts as 0. Three stats at levels 4, 6
    // and 5, each with a maximum of 10, give 15 out of 30.
    totalLevelSumSeq = influence().influenceMap()->values()->sumBy(topOf);
    currentLevelSumSeq = influence().influenceMap()->values()->sumBy(levelOf);

    onTierUpdateReg = influence().currentTier()->onUpdated().subscribe([this](int, int tier, int old) {
        if (tier == old)
            return;
        // Moves the view to the new tier even when the player had paged to another one.
        setTier(tier);
        animation.playAnimation(std::string(ANIM_TRIGGER));
        cancelHold();
    });

    helpButton.setLeftClick([] {
        WidgetLinks::active().showInformation(LocalizationKey("InfluenceUI_Help_Title"),
                                              LocalizationKey("InfluenceUI_Help"));
    });
}

std::shared_ptr<InfluenceUI::InfluenceButtonElement> InfluenceUI::button(InfluenceType type) const {
    return influenceSet->valueOr(type);
}

std::shared_ptr<TabButtonElement> InfluenceUI::tab(int step) const {
    return levelUpSelection.elementMap()->valueOr(step);
}

void InfluenceUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    UIPanelElement::onPanelShown(stateParam, prevState);
    // Kept in a member so that hidePanel() can cancel it before it runs.
    showTabTask = cancelWhenDropped(NextFrame::execute([this] { levelUpSelection.select(levelsPerPress()); }, 2));
    setTier(influence().currentTier()->contentOr(minTier()));
    TutorialEventManager::instance().triggerEvent(multiplierEvent +
                                                  std::to_string(OptionsController::instance().influenceMultiplier()));
}

void InfluenceUI::hidePanel() {
    // The hold ends first, so no repeated purchase goes on behind a closed panel.
    cancelHold();
    showTabTask.unregister();
    releaseTierRegistrations();
    UIPanelElement::hidePanel();
}

void InfluenceUI::releaseTierRegistrations() {
    totalProgressReg.unregister();
    currentProgressReg.unregister();
    onRecordUpdateReg.unregister();
}

void InfluenceUI::onClickTab(int value) {
    // Each repeat reads levelsPerPress() again, so a running hold could go on buying with the new
    // step.
    cancelHold();
    OptionsController::instance().setInfluenceMultiplier(value);
    TutorialEventManager::instance().triggerEvent(multiplierEvent + std::to_string(value));
    levelIncVar->setContent(value);
}

void InfluenceUI::setTier(int tier) {
    cancelHold();
    releaseTierRegistrations();
    shownTier_ = tier;
    const InfluenceController::TierSteps steps = influence().viewTier(tier);
    previousButton.setLeftClick(steps.hasPrevious ? Action([this, tier] { setTier(tier - 1); }) : Action());
    // A next tier that exists but is not reached keeps its button interactable, so a tap can
    // explain the lock with a toast.
    if (!steps.hasNext)
        nextButton.setLeftClick({});
    else if (steps.isNextReached)
        nextButton.setLeftClick([this, tier] { setTier(tier + 1); });
    else
        nextButton.setLeftClick([] {
            SystemMessage::trigger(SystemMessage::Type::Toast,
                                   LocalizationKey("InfluenceUI_NextTierLockedMessage").localized());
        });
    previousButton.setInteractable(steps.hasPrevious);
    nextButton.setInteractable(steps.hasNext);
    setProperty(tierLabel, std::to_string(tier));
    if (!steps.isCompleted) {
        setCurrentTier();
    } else if (const InfluenceInfo* info = InfluenceInfo::manager().tryGetValue(tier)) {
        setCompletedTier(*info);
    }
}

// Reads the live records, so it suits only a tier that is not completed. Everything is drawn once
// and then kept up to date by three registrations, which releaseTierRegistrations() ends.
void InfluenceUI::setCurrentTier() {
    for (const auto& [type, button] : influenceSet->entries()) {
        if (const InfluencePtr record = influence().influenceMap()->valueOr(type))
            button->setRecord(*record, levelIncVar);
    }
    const auto showRange = [this] { progressBar.updateMinMax(0, totalLevelSumSeq->contentOr(0)); };
    const auto showValue = [this] { progressBar.setCurrent(currentLevelSumSeq->contentOr(0)); };
    showRange();
    showValue();
    totalProgressReg = totalLevelSumSeq->onAnyChange(showRange);
    currentProgressReg = currentLevelSumSeq->onAnyChange(showValue);
    onRecordUpdateReg = influence().influenceMap()->registerNewValue(
        [this](const InfluenceType& type, const InfluencePtr& record, const InfluencePtr&) {
            if (const auto button = influenceSet->valueOr(type); button && record)
                button->setRecord(*record, levelIncVar);
        });
}

void InfluenceUI::setCompletedTier(const InfluenceInfo& info) {
    const LevelRecord top(info.levelTableId);
    const int topLevel = top.getLevelInfoAtIndex(top.maxLevelIndex()).level;
    // The factor is widened before multiplying, so the product is computed in 64 bits. A top level
    // of 20 with three buttons gives 60.
    progressBar.updateMinMax(0, std::int64_t{topLevel} * influenceSet->count());
    progressBar.setFull();
    for (const auto& [type, button] : influenceSet->entries())
        button->setInfo(info);
}

// Serves the first press and each repeat. A true result from handleError() means the upgrade
// failed: the hold ends and no particles are shown.
void InfluenceUI::onInfluenceButtonClicked(InfluenceType type) {
    if (ErrorHandler::handleError(influence().upgradeInfluenceLevel(type, levelsPerPress()))) {
        cancelHold();
        return;
    }
    if (const auto button = influenceSet->valueOr(type))
        button->emitParticles();
}

// One tick of a hold. The quote is checked first so that running out of funds ends the hold
// quietly, without going through ErrorHandler as a direct press does.
void InfluenceUI::onInfluenceButtonDown(InfluenceType type) {
    if (!influence().quoteUpgradeInfluenceLevel(type, levelsPerPress()).isAllowed()) {
        cancelHold();
        return;
    }
    onInfluenceButtonClicked(type);
}

// The purchase runs before the repeat is set up because it may complete the tier. If it moves the
// view from tier 3 to 4, shownTier_ no longer equals the value saved before, and no repeat starts;
// otherwise the same press would go on buying in the new tier.
void InfluenceUI::startHold(InfluenceType type) {
    const int tier = shownTier_;
    onInfluenceButtonClicked(type);
    cancelHold();
    if (shownTier_ != tier) // the press finished the tier, which ends any hold
        return;
    upgradeLongPressCancelAction = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addRepeatingTask(
        holdDelay, holdInterval, [this, type] { onInfluenceButtonDown(type); }));
}

void InfluenceState::initializeUI() {
    // The state is looked up at each click rather than captured, so a click while another state is
    // current does nothing. Closing takes the same path as the physical back button.
    InfluenceUI::instance().setOnCloseButtonClicked([] {
        if (auto* state = GameStateMachine::instance().tryGetCurrentStateAs<InfluenceState>())
            state->physicalBackButton();
    });
}

ZU_SINGLETON_ACCESSORS(InfluenceUI)

} // namespace Kelvo::Marchfall::UI
