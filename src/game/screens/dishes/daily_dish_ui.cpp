/*
 * Lists the dishes, shows the picked one and lets one button serve as many as the player can pay
 * for. Picking a dish, by tap or on opening, goes through setDish(), which fills the texts, icons
 * and costs and follows the dish's record and the purse; each change runs _setDish() again, which
 * decides what the button offers. The button handlers go back to DailyDishController, and changes
 * to the followed record return through the same subscription. followedDish and reg together tell
 * whether a dish is already followed, and hidePanel() ends that.
 */
#include "game/screens/dishes/daily_dish_ui.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "core/text/rich_text.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/advertisement_info.h"
#include "game/info/consumable_info.h"
#include "game/info/consumable_texts.h"
#include "game/screens/widgets/cell.h"
#include "ui/core/property_value_enum.h"
#include "ui/text/timer_formatter.h"

namespace Kelvo::Marchfall::UI {

DailyDishUI::ItemElement::ItemElement(const DailyDishRecord& record) : dishId(record.dishId) {
    setCurrentState(activeIf(record.isActive()));
    icon.setSpriteName(record.info().iconName);
    notification.setNotificationPath(NotificationPath::getDailyDishNotificationPath(dishId));
    setSelected(false);
}

DailyDishUI::DailyDishUI() {
    // The shortcut is on only when the state machine knows the month card state, as the tap goes
    // straight to it.
    monthCardButton.setEnabled(GameStateMachine::instance().tryGetState(GameStateID::UI_MonthCard) != nullptr);
    monthCardButton.setLeftClick([] { GameStateUtil::goToFeature(GameStateID::UI_MonthCard); });
    const auto items = DailyDishController::instance().sortedDailyDish()->map([this](const DailyDishRecord& record) {
        auto element = std::make_shared<ItemElement>(record);
        // The handler keeps the id and looks the element up at tap time: holding the element would
        // make it own itself, and the list may have replaced it since. The record is read afresh
        // for the same reason.
        element->setLeftClick([this, id = record.dishId] {
            for (const auto& shown : itemList.items()) {
                if (shown->dishId != id || !selectionToggler.select(shown))
                    continue;
                if (const auto current = DailyDishController::instance().dailyDishMap()->tryGetValue(id))
                    setDish(*current);
            }
        });
        return element;
    });
    itemList.setSequence(items);
    // A record that is replaced gets a new element, which takes over the selection.
    togglerReg = items->registerUpdateOnly(
        [this](int, const std::shared_ptr<ItemElement>& element, const std::shared_ptr<ItemElement>& old) {
            if (selectionToggler.getCurrent() == old.get()) {
                selectionToggler.clear();
                selectionToggler.setCurrent(*element);
            }
        });
}

std::optional<DailyDishRecord> DailyDishUI::getFirstDish() {
    const auto& dishes = *DailyDishController::instance().sortedDailyDish();
    // The first dish that is not running wins, else the first of the list: running, idle, idle
    // gives the second, running, running gives the first. No dishes give nullopt, and opening then
    // selects nothing.
    for (const DailyDishRecord& record : dishes) {
        if (!record.isActive())
            return record;
    }
    return dishes.empty() ? std::nullopt : std::optional(dishes.at(0));
}

void DailyDishUI::onPanelShown(const StateParamPtr& param, int prevState) {
    UIPanelElement::onPanelShown(param, prevState);
    if (const std::optional<DailyDishRecord> first = getFirstDish()) {
        togglerSelect(first->dishId);
        setDish(*first);
    }
}

void DailyDishUI::togglerSelect(const std::string& dishName) {
    for (const auto& shown : itemList.items()) {
        if (shown->dishId == dishName) {
            selectionToggler.select(shown);
            return;
        }
    }
    // The selection stays as it was when no element has this id.
    LogUtil::logError("dish " + dishName + " not found");
}

void DailyDishUI::setDish(const DailyDishRecord& record) {
    const DailyDishInfo& info = record.info();
    languageReg = localizeWith([this, &info] {
        setProperty(displayNameLabel, info.texts->displayName.toStringOrEmpty());
        setProperty(descriptionLabel, info.texts->description.toStringOrEmpty());
        setProperty("duration", TimerFormatter::format(TimeSpan::fromSeconds(info.durationSeconds),
                                                       TimerFormat::Largest1DayHourMinSec));
    });
    icon.setSpriteName(info.iconName);
    notification.setNotificationPath(NotificationPath::getDailyDishNotificationPath(record.dishId));
    costList.setItems(GameItemFactory::decodeList(info.costs));
    _setDish(record);
    // The followers of the shown dish read it afresh and outlive its changes: made again from one of them, they
    // would subscribe while the kitchen announces it.
    if (reg && followedDish == record.dishId)
        return;
    // Reached for another dish or after hidePanel() emptied reg. followedDish keeps its id through
    // hiding, so the test on reg is what lets the same dish be followed again on reopening.
    followedDish = record.dishId;
    reg = DailyDishController::instance().dailyDishMap()->monitorNewValue(
        record.dishId, [this](const DailyDishRecord& next) { setDish(next); });
    // What a tap serves follows the purse, which the battle fills while the kitchen is open.
    purseReg = InventoryController::instance().currencyMap()->onAnyChange([this, id = record.dishId] {
        if (const auto current = DailyDishController::instance().dailyDishMap()->tryGetValue(id))
            _setDish(*current);
    });
}

void DailyDishUI::_setDish(const DailyDishRecord& record) {
    // A running dish is not offered again: the timer counts to its expiry and the button locks.
    if (record.isActive()) {
        timer.setEnabled(true);
        timer.startUntil(record.expiryTime());
        return lockButton();
    }
    timer.setEnabled(false);
    // A tap serves every dish that can be paid for at once, so the button says how many and what they take before any
    // gems go; the dish shown alone is served when the others cannot be paid for with it.
    const DailyDishInfo& info = record.info();
    const Quote alone = DailyDishController::instance().quoteUseDailyDish(record.dishId);
    const DailyDishController::Serving all = DailyDishController::instance().servingAll();
    // Serving together goes first. If the controller would serve three dishes with this one among
    // them, the label says 3 with their joint cost; if this one is left out but can be paid for
    // alone, it says 1 with its own costs, and the tap carries its id.
    if (all.serves(record.dishId) || alone.isAllowed()) {
        const bool together = all.serves(record.dishId);
        showServing(together ? all.dishes.size() : 1, together ? all.spent : alone.costs);
        advertisementButton.unsetAdvertisement();
        advertisementButton.setSkip();
        advertisementButton.setInteractable(true);
        if (together)
            advertisementButton.setLeftClick([] { useDailyDish(); });
        else
            advertisementButton.setLeftClick([id = record.dishId] { useDailyDish(id); });
        return;
    }
    // The first id in the list that can be shown is taken; the ones after it are not tried.
    for (const std::string& id : info.advertisementIds) {
        if (!AdvertisementController::instance().canShowAdvertisement(id))
            continue;
        // What the video pays is received before the dishes are served.
        const auto granted = GameItemFactory::decodeListAs<StackableItem>(AdvertisementInfo::manager().at(id).rewards);
        // Passing the rewards in asks what could be served with them, before any video has run.
        const DailyDishController::Serving watched = DailyDishController::instance().servingAll(granted);
        if (watched.serves(record.dishId))
            showServing(watched.dishes.size(), watched.spent);
        else
            showServing(1, DailyDishController::lessGranted(alone.costs, granted));
        advertisementButton.setAdvertisement(id);
        advertisementButton.setLeftClick(
            [id, dishId = record.dishId] { watchAdvertisementAndUseDailyDish(id, dishId); });
        return;
    }
    // Neither paid for nor any video to be shown: nothing of the dish shown before may stay on the button.
    lockButton();
}

void DailyDishUI::showServing(std::size_t dishes, const StackableList& spent) {
    std::string spend;
    // Costs are joined by single spaces: amounts 5 and 20 read as icon, 5, space, icon, 20. An
    // item that cannot be displayed is skipped, and if nothing is left the DailyDishUI_Free text
    // is shown.
    for (const StackableItemPtr& cost : spent) {
        if (const auto item = cost->as<IDisplayableItem>())
            spend +=
                (spend.empty() ? "" : " ") + RichTextUtils::sprite(item->displayIconName()) + item->displayAmount();
    }
    advertisementButton.setProperty("dishes", std::to_string(dishes));
    advertisementButton.setProperty("spend", spend.empty() ? LocalizationKey("DailyDishUI_Free").localized() : spend);
}

void DailyDishUI::lockButton() {
    advertisementButton.unsetAdvertisement();
    advertisementButton.setLocked();
    advertisementButton.setInteractable(false);
    // Empties the handler too, as the one set for an earlier dish may still carry that dish's id.
    advertisementButton.setLeftClick({});
}

void DailyDishUI::useDailyDish() {
    showServed(DailyDishController::instance().useAllDailyDish());
}

void DailyDishUI::useDailyDish(const std::string& dishId) {
    showServed(DailyDishController::instance().useDailyDish(dishId));
}

void DailyDishUI::showServed(const Validation<RewardData>& used) {
    if (used.hasException()) {
        ErrorHandler::handleError(used.exception(), ErrorResolution::Ignore).onFailure([] {});
        return;
    }
    RewardDispatcher::showNotice(used.value());
}

void DailyDishUI::watchAdvertisementAndUseDailyDish(const std::string& advertisementId, const std::string& dishId) {
    // Works without the panel: the id is copied into the callback, so the kitchen may be closed
    // before the video ends. A failed video serves nothing.
    showMiniLoadingWhileWaiting(
        ErrorHandler::handleFailure(AdvertisementController::instance().showAdvertisement(advertisementId)))
        .onSuccess([dishId](const RewardData&) {
            // The video paid for the dish shown; when the others cannot be paid for with it, that one is served.
            if (DailyDishController::instance().servingAll().serves(dishId))
                useDailyDish();
            else
                useDailyDish(dishId);
        });
}

void DailyDishUI::hidePanel() {
    selectionToggler.clear();
    // Dropping both subscriptions keeps a hidden panel from being redrawn on each purse change; an
    // empty reg also makes the next setDish() subscribe anew.
    reg = {};
    purseReg = {};
    advertisementButton.unsetAdvertisement();
    UIPanelElement::hidePanel();
}

ZU_SINGLETON_ACCESSORS(DailyDishUI)

} // namespace Kelvo::Marchfall::UI
