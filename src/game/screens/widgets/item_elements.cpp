/*
 * Fills item tiles. Rarity, icon and amounts are written once per setItem, while name and
 * description go through a language registration that rewrites them when the language changes. The
 * consumable tile adds a cooldown countdown and the offline time it grants, each behind a
 * registration of its own. Its overload for any item switches both off, and the overload for
 * consumables calls that one first and then turns on what applies.
 */
#include "game/screens/widgets/item_elements.h"

#include "core/events/registration.h"
#include "core/observable/collections.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "framework/economy/currency_item.h"
#include "game/features/consumables/consumable_controller.h"
#include "game/features/items/stacks.h"
#include "runtime/time/synchronized_time.h"
#include "ui/text/timer_formatter.h"

namespace Kelvo::Marchfall::UI {

GameItemElement::GameItemElement() : SelectableCell("0"), languageReg(std::make_unique<Registration>()) {}

GameItemElement::GameItemElement(const IDisplayableItem& item) : languageReg(std::make_unique<Registration>()) {
    // Named with its class because a constructor runs this class's version anyway, even while a
    // derived tile is being built.
    GameItemElement::setItem(item);
}

GameItemElement::~GameItemElement() = default;

void GameItemElement::setItem(const IDisplayableItem& item) {
    setCurrentState(item.rarity());
    icon.setSpriteName(item.displayIconName());
    setAmount(item.displayAmount());
    setFullAmount(item.fullAmount());
    setLocalization(item);
}

// The callback holds its own name and description rather than the item, and assigning the new
// registration replaces that of the item shown before.
void GameItemElement::setLocalization(const IDisplayableItem& item) {
    *languageReg = localizeWith([this, name = item.displayName(), description = item.description()] {
        setProperty(displayNameLabel, name.toStringOrEmpty());
        setProperty(descriptionLabel, description.toStringOrEmpty());
    });
}

void CurrencyOrGameItemElement::setItem(const IDisplayableItem& item) {
    if (const auto* currency = dynamic_cast<const ICurrencyItem*>(&item))
        setCurrencyItem(*currency);
    else
        GameItemElement::setItem(item);
}

void CurrencyOrGameItemElement::setCurrencyItem(const ICurrencyItem& item) {
    GameItemElement::setItem(item);
    // Has to follow the base call, which has just set the icon from displayIconName.
    icon.setSpriteName(item.iconName());
}

ConsumableItemElement::ConsumableItemElement() : ConsumableItemElement(Cooldown::shown) {}

ConsumableItemElement::ConsumableItemElement(const ConsumableItem& item, Cooldown cooldown)
    : ConsumableItemElement(cooldown) {
    setItem(item);
}

ConsumableItemElement::ConsumableItemElement(Cooldown cooldown)
    : cooldownReg(std::make_unique<Registration>()), offlineTimeReg(std::make_unique<Registration>()),
      cooldownShown(cooldown == Cooldown::shown) {}

ConsumableItemElement::~ConsumableItemElement() = default;

// Besides hiding both texts, this drops the registrations, so that a record or language change
// meant for the previous consumable no longer writes to the tile. Interaction is turned back on
// because a running cooldown had turned it off.
void ConsumableItemElement::setItem(const IDisplayableItem& item) {
    GameItemElement::setItem(item);
    *cooldownReg = {};
    *offlineTimeReg = {};
    timer.setEnabled(false);
    offlineTime.setEnabled(false);
    setInteractable(true);
}

void ConsumableItemElement::setItem(const ConsumableItem& item) {
    // The cast picks the overload for any item; without it this method would call itself without
    // end.
    setItem(static_cast<const IDisplayableItem&>(item));
    const ConsumableInfo& info = item.consumableInfo();

    // The record is looked up by the group named in disallowCooldown and not by the item, so
    // consumables that name the same group share one cooldown.
    if (cooldownShown && !isBlank(info.disallowCooldown)) {
        const auto show = [this, group = info.disallowCooldown] {
            showCooldown(ConsumableController::instance().consumableRecordMap()->tryGetValue(group));
        };
        // Shows a cooldown that is already running; the monitor below repeats this when the record
        // changes.
        show();
        *cooldownReg = ConsumableController::instance().consumableRecordMap()->monitor(info.disallowCooldown, show);
    }
    if (const auto minutes = tryParseDouble(info.extraData.getString("offlineMinutes", ""))) {
        offlineTime.setEnabled(true);
        *offlineTimeReg = localizeWith([this, span = TimeSpan::fromMinutes(*minutes)] {
            offlineTime.setText(TimerFormatter::format(span, TimerFormat::Largest1HourMinSec));
        });
    }
}

void ConsumableItemElement::showCooldown(const std::optional<ConsumableRecord>& record) {
    // The expiry instant itself still counts as cooling down.
    const bool isCooling = record && SynchronizedTime::now() <= record->expiryTime;
    setInteractable(!isCooling);
    timer.setEnabled(isCooling);
    if (isCooling) {
        // The timer gets the whole length of the cooldown, not what is left of it: a record from
        // 10:00 to 10:05 gives 300 seconds even when the tile is filled at 10:04.
        timer.setTimer((record->expiryTime - record->startTime).totalSeconds());
        timer.followUntil(record->expiryTime);
        timer.start();
    }
}

} // namespace Kelvo::Marchfall::UI
