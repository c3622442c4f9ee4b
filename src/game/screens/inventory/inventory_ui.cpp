/*
 * Lists the owned consumables of one category and runs the use of one from tap to reward notice. A
 * live sequence, filtered, sorted and grouped once in the constructor, feeds the rows; a tap opens
 * one of two popups, whose answer comes back to a handler that calls ConsumableController, shows
 * the rewards and may ask again. The close button is shared state: it goes back by default and
 * cancels while a question is open, so the handlers must restore it. In both popups the picker and
 * the slider drive each other. The state template at the end decides when the screen stays up
 * between tabs and closes popups left open.
 */
#include "game/screens/inventory/inventory_ui.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/display/system_message.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/shop/new_indicator_controller.h"
#include "game/info/game_state_info.h"
#include "game/screens/widgets/character_elements.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/item_popups.h"
#include "ui/core/property_value_enum.h"
#include "ui/text/timer_formatter.h"

#include <boost/describe/enum_to_string.hpp>
#include <cmath>

namespace Kelvo::Marchfall::UI {

namespace {

/// A command is named by what comes before its "(": an action without one is no command.
bool isCommand(std::string_view action, std::string_view name) {
    // Spaces around the name are ignored, so " SelectReward (x)" matches "SelectReward", while
    // "SelectReward" alone or "SelectRewardX(x)" does not.
    const std::size_t open = action.find('(');
    return open != std::string_view::npos && trim(action.substr(0, open)) == name;
}

// Looked up by id at each call, because a use can change or remove the stack. Callers must test
// the result for null.
ConsumablePtr owned(const std::string& templateId) {
    return InventoryController::instance().tryGetStackableItemAs<ConsumableItem>(ItemTypes::Consumable, templateId);
}

/// The most that can be used at once, and where the picker starts.
std::pair<int, int> amountRange(const ConsumableItem& item, int useAmount) {
    // With 30 owned and a cap of 20, a wish of 5 gives {20, 5}, while a wish of 0 or of 50 gives
    // {20, 20}. An empty stack gives {0, 0}.
    const int max = std::min(item.amount(), ConsumableController::maxConsumeAmount());
    return {max, useAmount > 0 ? std::min(useAmount, max) : max};
}

/// A positive whole number of seconds from the row's extra data.
std::optional<int> secondsOf(const ConsumableInfo& info, const std::string& key) {
    // A value of 0 or below counts as absent, just like text that is not a number, so callers have
    // a single "nothing to show" case.
    const std::optional<int> seconds = tryParseInt(trim(info.extraData.getString(key, "")));
    return seconds && *seconds > 0 ? seconds : std::nullopt;
}

// The popup is reused from item to item, so a label without a value has to be switched off here,
// or the previous item's time would stay in view.
void showSeconds(TextElement& text, const ConsumableInfo& info, const std::string& key, TimerFormat format) {
    const std::optional<int> seconds = secondsOf(info, key);
    text.setEnabled(seconds.has_value());
    if (seconds)
        text.setText(TimerFormatter::format(TimeSpan::fromSeconds(*seconds), format));
}

/// The slider's value as an amount of the picker: halves go to the even neighbour, as everywhere in the game.
int sliderAmount(float value, int max) {
    // The slider's range begins at 0 but an amount begins at 1, so low values are lifted here.
    // With a max of 10, 0.4 gives 1, 2.5 gives 2, 3.5 gives 4 and 10.5 gives 10.
    if (value < 1)
        return 1;
    if (value > static_cast<float>(max))
        return max;
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

// ---- The list ----

InventoryUI::ItemElement::ItemElement(const ConsumableItem& item) : templateId(item.templateId()) {
    setItem(item);
    // The path is made of category and template id, so each row follows the red dot of its own
    // item.
    notification.setNotificationPath(
        NotificationPath::getConsumableNotificationPath(item.consumableInfo().category, templateId));
    scopeRequest.setScopeRequestId("InventoryUI-" + templateId);
}

InventoryUI::InventoryUI() {
    // The filter has to stay in front: the sort and group functions dereference the item without a
    // null test. The template id as last sort key settles the order of items that share both order
    // and rarity.
    sortedConsumableItemGroup =
        InventoryController::instance()
            .getStackableCovariantMap<ConsumableItem>(ItemTypes::Consumable)
            ->values()
            ->filterBy([](const ConsumablePtr& item) { return item && ConsumableItem::isConsumableExist(*item); })
            ->sortBy([](const ConsumablePtr& item) { return item->consumableInfo().order; },
                     [](const ConsumablePtr& item) { return item->consumableInfo().rarity; },
                     [](const ConsumablePtr& item) { return item->templateId(); })
            ->groupBy([](const ConsumablePtr& item) { return item->consumableInfo().category; });
    resetBackButtonCallback();
}

// Call this only after setCategory has run, since shownItems is set there. A later change of
// category puts another sequence in its place.
const Seq<std::shared_ptr<InventoryUI::ItemElement>>& InventoryUI::items() const {
    return *shownItems;
}

void InventoryUI::onPanelShown(const StateParamPtr& param, int prevState) {
    UIPanelElement::onPanelShown(param, prevState);
    // Cleared before the rows are made: createElement hands a selection that is still standing to
    // the new row with the same template id, so an old choice would reappear.
    itemSelector.clear();
    // The cast also yields null when no parameter was given, so that case takes the defaults
    // below: potions, and the state machine's own back action.
    if (const auto* given = dynamic_cast<const Param*>(param.get())) {
        backButtonCallback = given->backButtonCallback;
        setCategory(given->category);
    } else {
        backButtonCallback = [] { GameStateMachine::instance().backButton(); };
        setCategory(ConsumableCategory::Potion);
    }
    // An item tapped during the last showing may have left the cancel action on the close button.
    resetBackButtonCallback();
    scrollRect.scrollToTop();
}

void InventoryUI::setCategory(ConsumableCategory category) {
    // The old callback goes first. It holds a plain pointer to the previous group and would set
    // the empty text from a category that is no longer on show.
    emptyReg.unregister();
    category_ = category;
    const SeqPtr<ConsumablePtr> group = sortedConsumableItemGroup->at(category);
    shownItems = group->map([this](const ConsumablePtr& item) { return createElement(item); });
    itemList.setSequence(shownItems);
    emptyText.setEnabled(group->empty());
    const Seq<ConsumablePtr>* shown = group.get(); // the token keeps it alive
    emptyReg = group->onAnyChange([this, shown] { emptyText.setEnabled(shown->empty()); });
}

// Dereferences the item untested, relying on the constructor's filter to keep nulls out of the
// groups.
std::shared_ptr<InventoryUI::ItemElement> InventoryUI::createElement(const ConsumablePtr& item) {
    auto element = std::make_shared<ItemElement>(*item);
    // A stack that changes gets a new row; the selection moves over to it.
    if (const ItemElement* selected = itemSelector.getCurrent();
        selected && selected->templateId == item->templateId()) {
        itemSelector.clear();
        itemSelector.setCurrent(*element);
    }
    // The row is replaced whenever its stack changes, so the click finds the element that is on show.
    element->setLeftClick([this, id = item->templateId()] {
        for (const auto& shown : *shownItems) {
            if (shown->templateId != id)
                continue;
            // Read before select changes the selection. A first tap on a row thus opens the
            // question, and a second tap on the same row cancels it.
            const bool wasSelected = itemSelector.getCurrent() == shown.get();
            itemSelector.select(shown);
            if (wasSelected)
                onItemCancelled();
            else
                onItemClicked(id);
            return;
        }
    });
    return element;
}

// The first match wins. When there is none, selections is left as the caller passed it, so it may
// be read only after a true result.
bool InventoryUI::tryGetSelectRewardAction(const std::vector<std::string>& actions,
                                           std::vector<std::string>& selections) {
    for (const std::string& action : actions) {
        if (isCommand(action, "SelectReward")) {
            selections = InfoUtil::parseCommand(action).args;
            return true;
        }
    }
    return false;
}

void InventoryUI::onItemClicked(const std::string& templateId) {
    // Only one question may be open at a time, so one left from an earlier tap is closed before
    // the new item is even looked up.
    cancelEnquiry();
    const ConsumablePtr item = owned(templateId);
    if (!item)
        return;
    const ConsumableInfo& info = item->consumableInfo();
    if (info.actions.empty())
        return LogUtil::logWarning("Consumable item has no action - templateId: " + templateId);

    TutorialEventManager::instance().triggerEvent("OnClickInventoryItem-" + templateId);
    std::vector<std::string> selections;
    // The choice of a reward is offered for general goods alone. An item of another category gets
    // the plain amount popup even if it has a SelectReward action.
    if (info.category == ConsumableCategory::GeneralGood && tryGetSelectRewardAction(info.actions, selections)) {
        InventoryConsumeSelectRewardUI::instance()
            .inquire(*item, selections, info.defaultConsumeValue)
            .onComplete([this](const auto& answer) { handleUseSelectRewardConsumable(answer); });
    } else {
        InventoryConsumeUI::instance().inquire(*item, info.defaultConsumeValue).onComplete([this](const auto& answer) {
            handleUseConsumable(answer);
        });
    }
    NewIndicatorController::instance().removeNewIndicator(*item);
    // While the question is open, the list's close button drops the question and the selection
    // instead of leaving the screen. resetBackButtonCallback undoes this.
    closeButton.setLeftClick([this] { onItemCancelled(); });
}

void InventoryUI::onItemCancelled() {
    itemSelector.clear();
    cancelEnquiry();
}

// hasInstance is tested first so that a popup nobody has used yet is not asked for, and
// hasPendingRequest so that only a popup still waiting for an answer is hidden.
void InventoryUI::cancelEnquiry() {
    if (InventoryConsumeUI::hasInstance() && InventoryConsumeUI::instance().hasPendingRequest())
        InventoryConsumeUI::instance().hidePanel();
    if (InventoryConsumeSelectRewardUI::hasInstance() && InventoryConsumeSelectRewardUI::instance().hasPendingRequest())
        InventoryConsumeSelectRewardUI::instance().hidePanel();
}

// The end of a round with no further question: both things that onItemClicked and the row's tap
// changed are put back.
void InventoryUI::finishUse() {
    itemSelector.clear();
    resetBackButtonCallback();
}

void InventoryUI::handleUseConsumable(const Validation<UseConsumableParam>& answer) {
    // An answer with an exception uses nothing. The error is reported as one to ignore, and the
    // close button goes back again.
    if (answer.hasException()) {
        ErrorHandler::handleError(answer.exception(), ErrorResolution::Ignore).onFailure([] {});
        return resetBackButtonCallback();
    }
    const UseConsumableParam& param = answer.value();
    const Validation<RewardData> used = ConsumableController::instance().useConsumable(param);
    // A failed use stops here, before any notice; used.value() may be read only past this test.
    if (ErrorHandler::handleError(used))
        return;
    // The question comes up again before the notice, so that the notice is the one in front: the one shown last is,
    // once their templates are loaded, and it takes the popups behind it out of sight.
    if (const ConsumablePtr left = owned(param.templateId);
        left && ConsumableController::canOpenAgain(param.templateId)) {
        // The picker starts at the amount just used, cut to what is left: after using 5 of 7, it
        // starts at 2 at most. The answer returns to this same handler, so the round repeats until
        // the stack is gone or canOpenAgain says no. finishUse is skipped, as the item is still
        // selected and the close button must still cancel.
        InventoryConsumeUI::instance().inquire(*left, param.amount).onComplete([this](const auto& again) {
            handleUseConsumable(again);
        });
        return RewardDispatcher::showNotice(used.value());
    }
    RewardDispatcher::showNotice(used.value());
    finishUse();
}

void InventoryUI::handleUseSelectRewardConsumable(const Validation<UseRewardSelectableConsumableParam>& answer) {
    if (answer.hasException()) {
        ErrorHandler::handleError(answer.exception(), ErrorResolution::Ignore).onFailure([] {});
        return finishUse();
    }
    const UseRewardSelectableConsumableParam& param = answer.value();
    const Validation<RewardData> used = ConsumableController::instance().useConsumable(param);
    if (ErrorHandler::handleError(used))
        return;
    std::vector<std::string> selections;
    // The stack is fetched again after the use, and the choices are parsed anew from its actions,
    // because the popup takes them as text. If any of the three conditions fails, the round ends
    // below.
    const ConsumablePtr left = owned(param.templateId);
    if (left && ConsumableController::canOpenAgain(param.templateId) &&
        tryGetSelectRewardAction(left->consumableInfo().actions, selections)) {
        // Asked again before the notice comes up in front of it, as for a good above.
        InventoryConsumeSelectRewardUI::instance()
            .inquire(*left, selections, param.amount)
            .onComplete([this](const auto& again) { handleUseSelectRewardConsumable(again); });
        return RewardDispatcher::showNotice(used.value());
    }
    RewardDispatcher::showNotice(used.value());
    finishUse();
}

// Hides the list alone. A question still open is closed by the state's onExit, not here.
void InventoryUI::hidePanel() {
    UIPanelElement::hidePanel();
    itemSelector.clear();
}

void InventoryUI::resetBackButtonCallback() {
    closeButton.setLeftClick([this] {
        // The member is read at the click, so a callback set later still counts and an empty one
        // does nothing. Calling a copy keeps the action alive if the call leads to the screen
        // being shown again, which assigns the member anew.
        if (const Action back = backButtonCallback)
            back();
    });
}

// ---- How many to use ----

InventoryConsumeUI::InventoryConsumeUI() = default;

bool InventoryConsumeUI::isRollDropPoolAction(const std::string& action) {
    return isCommand(action, "RollDropPool");
}

Future<UseConsumableParam> InventoryConsumeUI::inquire(const ConsumableItem& consumableItem, int useAmount) {
    // The last item's handler holds that item's max, so it is detached before the new range and
    // start value are set.
    slider.onSliderChanged = nullptr;
    item.setItem(consumableItem);
    const auto [max, start] = amountRange(consumableItem, useAmount);
    slider.setMinMax(0, static_cast<float>(max));
    // The first two functions decide whether a step up or down is allowed, and the third carries a
    // new amount over to the slider.
    selection.setup([max = max](int, int to) { return to <= max; }, [](int, int to) { return to >= 1; },
                    [this](int amount) {
                        selection.setProperty("current", static_cast<std::int64_t>(amount));
                        slider.setSliderValue(static_cast<float>(amount), false);
                    },
                    start);
    // The way back, from slider to picker. With a max of 8, 3.6 gives amount 4 and the thumb stays
    // at 3.6, while 0.3 gives amount 1 and the thumb is moved to 1, since only values out of range
    // are corrected.
    slider.onSliderChanged = [this, max = max](float value) {
        const int amount = sliderAmount(value, max);
        if (value < 1 || value > static_cast<float>(max))
            slider.setSliderValue(static_cast<float>(amount), false);
        selection.setAmount(amount);
        selection.setProperty("current", static_cast<std::int64_t>(amount));
        selection.updateButtonStatus();
    };

    const ConsumableInfo& info = consumableItem.consumableInfo();
    state.setCurrentState(info.category);
    showSeconds(cooldown, info, "cooldown", TimerFormat::SecondsFullCeilLocalized);
    showSeconds(duration, info, "duration", TimerFormat::Largest1HourMinSec);
    setDetailButton(info);

    confirmScope.setScopeRequestId("InventoryConsumeUI-" + consumableItem.templateId());
    // The amount is read when the button is pressed, so later steps count. The id is copied
    // because the item is only a reference that may be gone by then.
    confirmButton.setLeftClick(
        [this, id = consumableItem.templateId()] { hideAndResolve({.templateId = id, .amount = selection.amount()}); });
    return enquire();
}

// Uses the first RollDropPool action that names a pool; ones with no argument or a blank one are
// passed over.
void InventoryConsumeUI::setDetailButton(const ConsumableInfo& info) {
    if (info.category == ConsumableCategory::GeneralGood) {
        for (const std::string& action : info.actions) {
            if (!isRollDropPoolAction(action))
                continue;
            const std::vector<std::string> arguments = InfoUtil::parseCommand(action).args;
            if (arguments.empty() || isBlank(arguments.front()))
                continue;
            detailButton.setEnabled(true);
            detailButton.setLeftClick([pool = arguments.front()] {
                ConsumableRewardContentUI::instance().inquireDropRate(pool).onFailure([] {});
            });
            return;
        }
    }
    // Reached when no pool was found. The handler is removed too, or the reused button would keep
    // the pool of an earlier item.
    detailButton.setEnabled(false);
    detailButton.setLeftClick({});
}

void InventoryConsumeUI::_hidePanel() {
    AsyncRequestAnimatedPopupPanelElement::_hidePanel();
    TutorialEventManager::instance().triggerEvent("OnCloseInventoryConsumeUI");
}

// ---- Which reward to take ----

InventoryConsumeSelectRewardUI::InventoryConsumeSelectRewardUI()
    : elementSeq(MutableSeq<std::pair<std::string, std::shared_ptr<ButtonElement>>>::create()) {
    // Bound once. From here on elementSeq is only filled and emptied in place; a new sequence
    // object would not reach the list.
    list.setSequence(elementSeq);
}

Future<UseRewardSelectableConsumableParam>
InventoryConsumeSelectRewardUI::inquire(const ConsumableItem& consumableItem,
                                        const std::vector<std::string>& selectionStrings, int useAmount) {
    slider.onSliderChanged = nullptr;
    // The old tiles go before the picker is set up, because its change function calls
    // onAmountUpdated, which walks these lists.
    emptyLists();
    item.setItem(consumableItem);
    const auto [max, start] = amountRange(consumableItem, useAmount);
    // With nothing left to open the picker stays at 1, which the use then refuses.
    maxAmount = std::max(max, 1);
    slider.setMinMax(0, static_cast<float>(maxAmount));
    // canStep also asks whether the slider is interactable, so neither button steps until a reward
    // has been chosen.
    selection.setup([this](int, int to) { return canStep(to); }, [this](int, int to) { return canStep(to); },
                    [this](int amount) {
                        const int clamped = std::clamp(amount, 1, maxAmount);
                        if (clamped != amount)
                            selection.setAmount(clamped);
                        selection.setProperty("current", static_cast<std::int64_t>(clamped));
                        slider.setSliderValue(static_cast<float>(clamped), false);
                        onAmountUpdated();
                    },
                    std::clamp(start, 1, maxAmount));
    slider.onSliderChanged = [this](float value) {
        const int amount = sliderAmount(value, maxAmount);
        if (value < 1 || value > static_cast<float>(maxAmount))
            slider.setSliderValue(static_cast<float>(amount), false);
        selection.setAmount(amount);
        selection.setProperty("current", static_cast<std::int64_t>(amount));
        selection.updateButtonStatus();
        onAmountUpdated();
    };

    // Argument number and tile position can drift apart. If the second of three rewards cannot be
    // read, the third gets position 1 but argument 2: the position finds the tile, the argument
    // goes into the answer.
    for (std::size_t index = 0; index < selectionStrings.size(); ++index) {
        const GameItemPtr reward = GameItemFactory::decode(selectionStrings[index]);
        if (!reward) {
            LogUtil::logError("Consumable select reward cannot be read - templateId: " + consumableItem.templateId() +
                              ", reward: " + selectionStrings[index]);
            continue;
        }
        // The base list, the scaled list and elements must grow together, as onAmountUpdated uses
        // one index for all three.
        baseSelectionList.push_back(reward);
        selectionItemList.push_back(reward->clone());
        const std::shared_ptr<ButtonElement> element = GameElementExtension::createGameElement(reward);
        // The answer names the reward by its place among the arguments, which a reward that shows nothing (a
        // condition not met) also takes up.
        element->setLeftClick([this, position = static_cast<int>(elements.size()), argument = static_cast<int>(index),
                               id = consumableItem.templateId()] {
            // Tapping the chosen tile again changes nothing, so a choice can be moved to another
            // reward but not taken back by a tap.
            if (selected == position)
                return;
            if (selected)
                if (auto* previous = dynamic_cast<ISelectableElement*>(elements.at(*selected).get()))
                    previous->setSelected(false);
            selected = position;
            if (auto* chosen = dynamic_cast<ISelectableElement*>(elements.at(position).get()))
                chosen->setSelected(true);
            onItemClicked(argument, id);
        });
        // Added after the handler was made, so the size captured there as position is this tile's
        // own index.
        elements.push_back(element);
        elementSeq->add({reward->itemType(), element});
    }
    // The picker was set up while the lists were still empty, so the tiles get their start amount
    // here.
    onAmountUpdated();
    return enquire();
}

void InventoryConsumeSelectRewardUI::onAmountUpdated() {
    const int chosen = selection.amount();
    for (std::size_t index = 0; index < baseSelectionList.size(); ++index) {
        const auto* base = baseSelectionList[index]->as<StackableItem>();
        if (!base)
            continue;
        // Scaled from the base reward at each change. Going from 2 to 5 scales the base by 5;
        // scaling the previous copy would apply both factors. Rewards that do not stack are
        // skipped above and keep the tile they were made with.
        const std::shared_ptr<StackableItem> copy = base->cloneWithScaleUp(chosen);
        selectionItemList[index] = copy;
        const std::shared_ptr<ButtonElement>& element = elements.at(index);
        if (copy->itemType() == ItemTypes::Character) {
            LogUtil::logError("Stackable item is a character! something went wrong - templateId: " +
                              copy->templateId());
        } else if (const auto* shard = copy->as<CharacterShardItem>()) {
            if (auto* tile = dynamic_cast<CharacterShardItemElement*>(element.get()))
                tile->setCharacterShard(*shard);
        } else if (const auto* look = copy->as<IDisplayableItem>()) {
            if (auto* tile = dynamic_cast<GameItemElement*>(element.get()))
                tile->setItem(*look);
        } else {
            LogUtil::logWarning("Consumable select reward item is not displayable - templateId: " + copy->templateId() +
                                " ");
        }
    }
}

void InventoryConsumeSelectRewardUI::onPanelShown(const StateParamPtr& param, int prevState) {
    AsyncRequestAnimatedPopupPanelElement::onPanelShown(param, prevState);
    // The index is used before it is reset, and it is valid because emptyLists clears it together
    // with the tiles.
    if (selected)
        if (auto* previous = dynamic_cast<ISelectableElement*>(elements.at(*selected).get()))
            previous->setSelected(false);
    selected.reset();
    onDeselected();
    scrollRect.scrollToTop();
}

void InventoryConsumeSelectRewardUI::onDeselected() {
    // The slider is locked before the buttons are updated, because canStep reads its state; in the
    // other order the step buttons would keep their old look.
    slider.setInteractable(false);
    confirmButton.setInteractable(false);
    selection.setAmount(selection.amount());
    selection.updateButtonStatus();
    // With nothing chosen the handler only shows a message, so no answer can leave without an
    // index.
    confirmButton.setLeftClick([] {
        SystemMessage::trigger(SystemMessage::Type::Toast,
                               LocalizationKey("InventoryConsumeSelectRewardUI_NoSelection_Message").localized());
    });
}

// The index is the argument's place, not the tile's. Each choice replaces the confirm handler, and
// the amount is read at the press, so changing the amount afterwards needs no new handler.
void InventoryConsumeSelectRewardUI::onItemClicked(int index, const std::string& consumableTemplateId) {
    confirmButton.setLeftClick([this, index, consumableTemplateId] {
        UseRewardSelectableConsumableParam answer;
        answer.templateId = consumableTemplateId;
        answer.amount = selection.amount();
        answer.selectedIndex = index;
        hideAndResolve(std::move(answer));
    });
    // Unlocking comes before updateButtonStatus for the same reason as in onDeselected: canStep
    // depends on it.
    slider.setInteractable(true);
    confirmButton.setInteractable(true);
    selection.setAmount(selection.amount());
    selection.updateButtonStatus();
}

void InventoryConsumeSelectRewardUI::onAnimFinish(const std::string& animationName) {
    AsyncRequestAnimatedPopupPanelElement::onAnimFinish(animationName);
    // The tiles stay while the popup fades; one that was asked again meanwhile keeps its new ones.
    if (animationName == ANIM_HIDE_PANEL && isHidden())
        emptyLists();
}

// The lists are index-aligned and selected points into elements, so all are emptied at once; a
// leftover index would make elements.at throw.
void InventoryConsumeSelectRewardUI::emptyLists() {
    baseSelectionList.clear();
    selectionItemList.clear();
    elements.clear();
    elementSeq->clearUntilRemaining(0);
    selected.reset();
}

// ---- The states ----

template <GameStateID Id, ConsumableCategory Category>
Future<> InventoryState<Id, Category>::onHidePanel(GameStateID nextState) {
    // Moving to a state of the same group aborts the hiding, so the shared screen stays up between
    // tabs. An empty group must not count, or two states that both lack a group would look
    // related.
    const std::string& group = GameStateGroupInfo::manager().getGroup(Id);
    if (!group.empty() && GameStateGroupInfo::manager().getGroup(nextState) == group)
        return futures::abort();
    return futures::success();
}

template <GameStateID Id, ConsumableCategory Category>
void InventoryState<Id, Category>::onExit(GameStateID nextState) {
    ScreenState<Id, InventoryUI>::onExit(nextState);
    // A question must not outlast the tab it was asked on. The screen itself may stay up on a
    // switch, so its popups are closed here.
    if (InventoryConsumeUI::hasInstance() && InventoryConsumeUI::instance().hasPendingRequest())
        InventoryConsumeUI::instance().hidePanel();
    if (InventoryConsumeSelectRewardUI::hasInstance() && InventoryConsumeSelectRewardUI::instance().hasPendingRequest())
        InventoryConsumeSelectRewardUI::instance().hidePanel();
}

// The member functions of the template are defined in this source file, so each tab has to be
// instantiated here. A new one without such a line would fail to link.
template class InventoryState<GameStateID::UI_Potion, ConsumableCategory::Potion>;
template class InventoryState<GameStateID::UI_Dish, ConsumableCategory::Dish>;
template class InventoryState<GameStateID::UI_GeneralGood, ConsumableCategory::GeneralGood>;

ZU_SINGLETON_ACCESSORS(InventoryUI)

ZU_SINGLETON_ACCESSORS(InventoryConsumeUI)

ZU_SINGLETON_ACCESSORS(InventoryConsumeSelectRewardUI)

} // namespace Kelvo::Marchfall::UI
