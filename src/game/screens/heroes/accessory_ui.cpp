/*
 * Drives a hero's accessory popup and the slots in its list. Both inquire() calls lead to
 * setAccessoryList(), which builds the slots, picks the accessory shown first and fills the
 * details through one of the two setAccessory() overloads, one for owned accessories and one for
 * locked ones. A tap on an owned slot moves the selection and refills the details. upgrade()
 * writes no level or cost itself: new values come through registrations on the accessory map, one
 * held by the popup and one by each owned slot.
 */
#include "game/screens/heroes/accessory_ui.h"

#include "core/futures/validation.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "core/views/views.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/error_handler.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/accessories/accessory_controller.h"
#include "game/features/display/system_message.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/accessory_info.h"
#include "game/info/character_info.h"
#include "game/screens/widgets/cell.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

namespace {

AccessoryController& accessories() {
    return AccessoryController::instance();
}

void toastLocked(const AccessoryInfo& info) {
    SystemMessage::trigger(SystemMessage::Type::Toast,
                           formatText(LocalizationKey("Accessory_Locked").toString(), info.unlockStarLevel));
}

// A null buff and a buff without a readable number both end as "0%", so callers can pass the
// pointer unchecked. A stat of 0.05 goes through the P0 format and shows as 5 percent.
std::string percentOf(const std::string* buff) {
    const std::optional<double> stat = buff ? AccessoryUI::tryGetStat(*buff) : std::nullopt;
    return stat ? formatNumber(*stat, "P0") : "0%";
}

/// What the player owns of the first cost, over its amount.
std::string priceOf(const StackableList& costs) {
    // An empty cost list gives an empty text, and front() below relies on this check. With 30
    // owned and a cost of 50 the result is "30/50"; further costs in the list are not shown.
    if (costs.empty())
        return {};
    const StackableItem& cost = *costs.front();
    const std::string owned =
        InventoryController::instance().getStackableItemAmount(cost.itemType(), cost.templateId()).toString();
    return owned + "/" + cost.bigAmount().toString();
}

// Returns in the loop's first pass, so the result is the first row in the order of levelInfos, or
// null when there are no rows. The pointer leads into info.levelInfos and must not outlive it.
const AccessoryLevelInfo* firstLevelOf(const AccessoryInfo& info) {
    for (const auto& [level, row] : info.levelInfos)
        return &row;
    return nullptr;
}

} // namespace

AccessoryElement::AccessoryElement(const AccessoryItem& accessory) {
    setAccessory(accessory);
    select.setEnabled(false);
    levelUpVFX.setEnabled(false);
    const std::string templateId = accessory.templateId();
    // Later values of this accessory redraw the slot without the list being rebuilt. The callback
    // holds this, so the registration is kept in the element and goes with it.
    reg = accessories().accessoryMap()->monitorNewValue(
        templateId, [this](const AccessoryItemPtr& updated) { setAccessory(*updated); });
    notification.setNotificationPath(
        NotificationPath::getCharacterGalleryAccessoryPath(accessory.characterId, accessory.accessoryId));
}

// A locked slot has no level to show and registers for no updates, so it stays locked until
// setAccessoryList() builds the slots again.
AccessoryElement::AccessoryElement(const AccessoryInfo& info) {
    select.setEnabled(false);
    levelUpVFX.setEnabled(false);
    item.setCurrentState(AccessoryState::Locked);
    const AccessoryLevelInfo* first = firstLevelOf(info);
    icon.setSpriteName(first ? first->iconName : "");
    level.setEnabled(false);
    background.setCurrentState(0);
    // The list uses this text as the slot's key, so both constructors must fill it before the slot
    // is handed to setSequence().
    accessoryType_ = PropertyValue(info.type).toText();
    notification.setNotification(0);
}

// Runs from the constructor and again on each update. A record at level 3 gives background state 3
// and "Lv.3", while one at its top level gives "Lv.Max" and still uses its number for the
// background.
void AccessoryElement::setAccessory(const AccessoryItem& accessory) {
    const LevelRecord& record = accessory.levelRecord;
    level.setEnabled(true);
    background.setCurrentState(record.level());
    level.setProperty(levelLabel, record.isMaxLevel() ? std::string("Lv.Max") : formatText("Lv.{0}", record.level()));
    icon.setSpriteName(accessory.getAccessoryLevelInfo().iconName);
    item.setCurrentState(AccessoryState::Unlocked);
    accessoryType_ = PropertyValue(accessory.accessoryType()).toText();
}

AccessoryUI::AccessoryUI()
    : list(add<UIKeyedSequence<AccessoryElement>>("", &AccessoryElement::accessoryType)), selectionToggler(false) {
    leftButton.setLeftClick([this] {
        // The function is copied before the call because turning the hero page reaches
        // updateArrowButtons(), which replaces onPreviousClick while it is still running. The
        // returned id is the hero that the page now shows, so page and popup stay on the same one.
        if (const HeroTurn turn = onPreviousClick)
            setAccessoryList(turn());
    });
    rightButton.setLeftClick([this] {
        if (const HeroTurn turn = onNextClick)
            setAccessoryList(turn());
    });
    setArrows(false);
}

// Clears the turns of an earlier opening, so that a hero opened alone cannot move a list that is
// no longer in use.
void AccessoryUI::inquire(const std::string& characterId) {
    onNextClick = nullptr;
    onPreviousClick = nullptr;
    setAccessoryList(characterId);
    setArrows(false);
    showPanel();
}

void AccessoryUI::inquire(HeroTurn next, HeroTurn previous, const std::string& characterId) {
    setAccessoryList(characterId);
    updateArrowButtons(std::move(next), std::move(previous));
    setArrows(true);
    showPanel();
}

// Only swaps the functions and leaves the list and the arrows' visibility alone, so the hero page
// can call it at each turn, whether or not the popup is open.
void AccessoryUI::updateArrowButtons(HeroTurn next, HeroTurn previous) {
    onNextClick = std::move(next);
    onPreviousClick = std::move(previous);
}

void AccessoryUI::setArrows(bool enabled) {
    leftButton.setEnabled(enabled);
    rightButton.setEnabled(enabled);
}

// Empties the popup before the base class hides it. Dropping reg stops accessory updates from
// refilling the details of a closed popup; the next inquire() registers again.
void AccessoryUI::hidePanel() {
    model.clearModel();
    upgradeButton.setLeftClick({});
    upgradeButton.setInteractable(false);
    selectionToggler.clear();
    reg = {};
    PopupPanelElement::hidePanel();
}

std::optional<double> AccessoryUI::tryGetStat(std::string_view buff) {
    const auto [name, arguments] = InfoUtil::parseCommand(buff);
    // The bonus is at index 1, so a command with one argument or none has no stat. Callers must
    // handle the empty result.
    if (arguments.size() < 2)
        return std::nullopt;
    return tryParseDouble(arguments[1]);
}

void AccessoryUI::setAccessoryList(const std::string& characterId) {
    // An unknown hero id leaves the popup's content as it was.
    const CharacterInfo* hero = CharacterInfo::manager().tryGetValue(characterId);
    if (!hero)
        return;
    // Must come before listSlots() and getCharacterAccessoryTypeGroup(), so that both read the
    // state this call leaves.
    accessories().checkAddAccessory(characterId);
    model.setModel(hero->modelPath);

    // Refreshes the details after an upgrade, as upgrade() does not redraw them itself. Assigning
    // reg also replaces the registration made for the hero shown before.
    reg = accessories().accessoryMap()->registerNewValue([this](const std::string&, const AccessoryItemPtr& accessory,
                                                                const AccessoryItemPtr&) { setAccessory(*accessory); });

    const std::vector<AccessoryController::Slot> rows = accessories().listSlots(characterId);
    std::vector<std::shared_ptr<AccessoryElement>> slots;
    for (const AccessoryController::Slot& row : rows) {
        if (!row.owned) {
            auto& slot = slots.emplace_back(std::make_shared<AccessoryElement>(*row.info));
            // A tap on a locked slot only shows the message; selection and details stay as they
            // are. The id is captured because the rows are local to this method.
            slot->setLeftClick([accessoryId = row.info->accessoryId] {
                if (const AccessoryInfo* locked = AccessoryInfo::manager().tryGetValue(accessoryId))
                    toastLocked(*locked);
            });
            continue;
        }
        const AccessoryItemPtr captured = row.owned;
        auto& slot = slots.emplace_back(std::make_shared<AccessoryElement>(*captured));
        // The slot stores this callback, so it holds itself weakly: a shared pointer here would
        // keep the slot alive for good.
        slot->setLeftClick([this, element = std::weak_ptr(slot), captured] {
            const auto clicked = element.lock();
            if (!clicked || !selectionToggler.select(clicked.get()))
                return;
            // The captured item may date from before an upgrade, so the present one is looked up
            // and the captured one serves only as a fallback.
            const AccessoryItemPtr current = accessories().tryGetAccessory(captured->templateId());
            setAccessory(current ? *current : *captured);
            levelUpCallback = [element](bool isOn) {
                if (const auto slot = element.lock())
                    slot->setLevelUpEffect(isOn);
            };
        });
    }
    list.setSequence(slots);

    // The map is ordered by AccessoryType, so begin() is the owned accessory with the lowest type.
    // With none owned, the first row is shown as locked, which also brings up the locked message
    // on opening.
    const std::map<AccessoryType, AccessoryItemPtr> owned = accessories().getCharacterAccessoryTypeGroup(characterId);
    if (!owned.empty())
        setAccessory(*owned.begin()->second);
    else if (!rows.empty())
        setAccessory(*rows.front().info);

    if (!slots.empty()) {
        const std::weak_ptr<AccessoryElement> first = slots.front();
        selectionToggler.clear();
        selectionToggler.select(slots.front().get());
        // Until the player taps another owned slot, the level-up effect plays on the first one.
        // The weak pointer makes the callback do nothing once the list has dropped that slot.
        levelUpCallback = [first](bool isOn) {
            if (const auto slot = first.lock())
                slot->setLevelUpEffect(isOn);
        };
    }
    setCharacterBaseVFX(characterId);
}

void AccessoryUI::setAccessory(const AccessoryItem& item) {
    const AccessoryInfo& info = item.accessoryInfo();
    const LevelRecord& record = item.levelRecord;
    setProperty(titleLabel, info.displayName.toStringOrEmpty());
    setProperty(levelLabel, formatText("Lv.{0}/{1}", record.level(), record.maxLevel()));
    setProperty(statLabel, info.statLabel.toStringOrEmpty());

    if (!record.isMaxLevel()) {
        upgradeButton.setProperty(costLabel, priceOf(item.getUpgradeCosts()));
        costIcon.setEnabled(true);
    } else {
        upgradeButton.setProperty(costLabel, LocalizationKey("Upgrade_Max").toString());
        costIcon.setEnabled(false);
    }
    // The quote decides whether the button can be pressed, so a top level and a refusal for
    // another reason both disable it.
    const bool canUpgrade = accessories().quoteUpgradeAccessoryLevel(item.templateId()).isAllowed();
    upgradeButton.setInteractable(canUpgrade);
    effect.setCurrentState(canUpgrade ? UpgradeState::canUpgrade : UpgradeState::max);

    const AccessoryLevelInfo& current = item.getAccessoryLevelInfo();
    const std::string currentStat = percentOf(&current.buff);
    setProperty(currentStatLabel, currentStat);
    const AccessoryLevelInfo* next = item.tryGetNextLevelInfo();
    const std::optional<double> nextStat = next ? tryGetStat(next->buff) : std::nullopt;
    // Without a next level, or without a number in its buff, the present bonus is repeated: 0.05
    // now and 0.08 next show as 5 and 8 percent, and at the top level both sides show the same
    // value.
    setProperty(upgradedStatLabel, nextStat ? formatNumber(*nextStat, "P0") : currentStat);

    // Captures the id and not the item, which is a reference that may be gone by the time of the
    // tap.
    upgradeButton.setLeftClick([this, templateId = item.templateId()] { upgrade(templateId); });
}

void AccessoryUI::setAccessory(const AccessoryInfo& info) {
    setProperty(titleLabel, info.displayName.toStringOrEmpty());
    const std::optional<AccessoryController::LockedView> locked = AccessoryController::viewLocked(info);
    if (!locked)
        return;
    setProperty(levelLabel, formatText("Lv.0/{0}", locked->maxLevel));
    setProperty(statLabel, info.statLabel.toStringOrEmpty());

    upgradeButton.setProperty(costLabel, priceOf(locked->costs));
    costIcon.setEnabled(true);
    upgradeButton.setInteractable(true);
    // Removes the click of an owned accessory shown earlier, which would otherwise upgrade that
    // one from here.
    upgradeButton.setLeftClick({});
    toastLocked(info);

    setProperty(currentStatLabel, std::string("0%"));
    // The locked accessory counts as level 0, so the left side is zero and the right side is the
    // first level's bonus, or "0%" when there is no first level.
    setProperty(upgradedStatLabel, percentOf(locked->firstLevel ? &locked->firstLevel->buff : nullptr));
}

void AccessoryUI::upgrade(const std::string& templateId) {
    const AccessoryItemPtr accessory = accessories().tryGetAccessory(templateId);
    // The quote is asked again at the tap, because it may have changed since the button was set.
    if (!accessory || !accessories().quoteUpgradeAccessoryLevel(templateId).isAllowed()) {
        upgradeButton.setLeftClick([] {
            SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey("General_ComingSoon").toString());
        });
        return;
    }
    const std::string characterId = accessory->characterId;
    // A refusal is the player's to see, and plays no level-up.
    if (ErrorHandler::handleError(accessories().upgradeAccessoryLevel(templateId)))
        return;
    // The hero's base effect takes its state from all of the hero's accessories together, so it is
    // read again after an upgrade to one of them.
    setCharacterBaseVFX(characterId);
    if (const auto callback = levelUpCallback)
        callback(true);
}

void AccessoryUI::setCharacterBaseVFX(const std::string& characterId) {
    characterBaseVFX.setCurrentState(accessories().getLowestAccessoryLevel(characterId));
}

ZU_SINGLETON_ACCESSORS(AccessoryUI)

} // namespace Kelvo::Marchfall::UI
