/*
 * Keeps the player's accessories in one keyed set and derives the rest from its changes. Adding or
 * replacing an item there reaches onAccessoryChanged, which keeps the heroes' bonus sequences in
 * step, and the Monitor, which sets the upgrade notices. Changes in the hero gallery lead to
 * checkAddAccessory, which grants what a star level has unlocked. An upgrade is quoted, paid for,
 * and then stored as a changed clone, so listeners can compare old and new. Items should therefore
 * be changed through the set, not in place.
 */
#include "game/features/accessories/accessory_controller.h"

#include "core/error_ptr.h"
#include "core/futures/validation.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/accessory_info.h"

namespace Kelvo::Marchfall {

using Dungeon::GlobalModifier;
using Dungeon::GlobalModifierPtr;

namespace {

// Gives none for a record whose accessory has left the table: "knight-ring" is looked up as
// "ring". The check must come before convert, since constructing an AccessoryItem looks its row up
// with at().
std::optional<AccessoryItemPtr> decodeAccessory(const Json& record) {
    if (!AccessoryInfo::manager().containsKey(after(record.getString("templateId"), '-')))
        return std::nullopt;
    return itemAs<AccessoryItem>(AccessoryItem::convert(record));
}

/// Null for a level without a bonus.
GlobalModifierPtr createModifier(const AccessoryItem& accessory) {
    const auto action = GlobalModifier::tryGetAction(accessory.getAccessoryLevelInfo().buff);
    return action ? GlobalModifier::createModifier(*action) : nullptr;
}

NoticePath noticePathOf(const AccessoryItem& accessory) {
    return NotificationPath::getCharacterGalleryAccessoryPath(accessory.characterId, accessory.accessoryId);
}

} // namespace

AccessoryController::AccessoryController()
    : accessorySet(KeyedSet<std::string, AccessoryItemPtr>::create(&AccessoryItem::templateId)) {}

void AccessoryController::load(const UserData& data) {
    // Registered before the set is handed to persist, so that accessories filled in from the saved
    // data pass through onAccessoryChanged and get their bonuses like later ones.
    regs() += accessorySet->onAnyChange([this](const std::string&, const AccessoryItemPtr& item,
                                               const AccessoryItemPtr& old) { onAccessoryChanged(item, old); });
    persist(data, accessorySet,
            {"accessory", keyMember("templateId"), decodeAccessory,
             [](const AccessoryItemPtr& item) { return item->toJson(); }});
    regs() += CharacterGalleryController::instance().characterMap()->onAnyChange(
        [this](const std::string&, const CharacterItemPtr& hero, const CharacterItemPtr&) {
            if (hero)
                checkAddAccessory(*hero);
        });
}

AccessoryController::AccessoryMap AccessoryController::accessoryMap() const {
    return accessorySet;
}

void AccessoryController::clear() {
    // The map is emptied before the first bonus expires, so code that reacts to an expiry finds no
    // stale entry. The sequences below are emptied but kept, so whoever holds one from
    // getCharacterAccessoryModifiers stays connected to it.
    for (const auto& [templateId, modifier] : std::exchange(modifierOfAccessory, {}))
        modifier->setExpired();
    for (const auto& [characterId, modifiers] : characterModifierMap)
        modifiers->clear();
}

AccessoryController::AccessoryMap AccessoryController::getCharacterAccessoryGroup(const std::string& characterId) {
    AccessoryMap& group = characterAccessoryGroup[characterId];
    // Built on the first request and then shared by later callers. The filter captures the id by
    // value because it outlives this call.
    if (!group)
        group = accessorySet->filterBy(
            [characterId](const AccessoryItemPtr& item) { return item->characterId == characterId; });
    return group;
}

std::map<AccessoryType, AccessoryItemPtr>
AccessoryController::getCharacterAccessoryTypeGroup(const std::string& characterId) const {
    std::map<AccessoryType, AccessoryItemPtr> byType;
    for (const AccessoryInfo& info : AccessoryInfo::manager().values()) {
        // Template ids are the hero's id, a dash and the accessory's id, as in "knight-ring". If
        // two owned accessories share a type, try_emplace keeps the one whose row comes first in
        // the table.
        if (AccessoryItemPtr owned = tryGetAccessory(characterId + "-" + info.accessoryId))
            byType.try_emplace(info.type, std::move(owned));
    }
    return byType;
}

AccessoryItemPtr AccessoryController::tryGetAccessory(const std::string& templateId) const {
    return accessorySet->valueOr(templateId);
}

bool AccessoryController::isAccessoryUnlocked(const std::string& templateId) const {
    return accessorySet->containsKey(templateId);
}

bool AccessoryController::isCharacterOwnAnyAccessory(const std::string& characterId) const {
    return !getCharacterAccessoryTypeGroup(characterId).empty();
}

std::vector<AccessoryController::Slot> AccessoryController::listSlots(const std::string& characterId) const {
    const std::map<AccessoryType, AccessoryItemPtr> owned = getCharacterAccessoryTypeGroup(characterId);
    std::vector<Slot> slots;
    slots.reserve(AccessoryInfo::manager().values().size());
    for (const AccessoryInfo& info : AccessoryInfo::manager().values()) {
        // Matched by type, not by accessory id, so an owned accessory fills the slot of each row
        // that has its type.
        const auto found = owned.find(info.type);
        slots.push_back({&info, found == owned.end() ? nullptr : found->second});
    }
    return slots;
}

// Levels 3, 1 and 2 give 1. A single empty slot gives 0 at once, and so does a table without rows.
int AccessoryController::getLowestAccessoryLevel(const std::string& characterId) const {
    std::optional<int> lowest;
    for (const Slot& slot : listSlots(characterId)) {
        if (!slot.owned)
            return 0;
        const int level = slot.owned->levelRecord.level();
        lowest = lowest ? std::min(*lowest, level) : level;
    }
    return lowest.value_or(0);
}

std::optional<AccessoryController::LockedView> AccessoryController::viewLocked(const AccessoryInfo& info) {
    const LevelTableInfo* table = LevelTableInfo::manager().tryGetValue(info.levelTableId);
    if (!table)
        return std::nullopt;
    // Levels count from 0, so a table of 11 rows has 10 as its highest level. The costs come from
    // the front row, which holds the price of going from level 0 to level 1.
    LockedView view{.maxLevel = static_cast<int>(std::ssize(table->levelInfos)) - 1,
                    .firstLevel = info.levelInfos.find(1)};
    if (!table->levelInfos.empty())
        for (const std::string& cost : table->levelInfos.front().costsToNextLevel)
            view.costs.push_back(GameItemFactory::decodeAs<StackableItem>(cost));
    return view;
}

// Creates the sequence on first use, so a caller can subscribe before the hero owns an accessory
// and onAccessoryChanged will later fill the same object. The returned reference survives later
// insertions, as std::map does not move its elements.
const MutableSeqPtr<GlobalModifierPtr>& AccessoryController::modifiersOf(const std::string& characterId) {
    auto& modifiers = characterModifierMap[characterId];
    if (!modifiers)
        modifiers = MutableSeq<GlobalModifierPtr>::create();
    return modifiers;
}

SeqPtr<GlobalModifierPtr> AccessoryController::getCharacterAccessoryModifiers(const std::string& characterId) {
    return modifiersOf(characterId);
}

std::vector<GlobalModifierPtr> AccessoryController::getCharacterAccessoryModifiers(const std::string& characterId,
                                                                                   int starLevel) const {
    std::vector<GlobalModifierPtr> worn;
    for (const auto& [type, accessory] : getCharacterAccessoryTypeGroup(characterId)) {
        if (accessory->accessoryInfo().unlockStarLevel > starLevel)
            continue;
        // An accessory whose level has no bonus has no entry here and is passed over.
        if (const auto found = modifierOfAccessory.find(accessory->templateId()); found != modifierOfAccessory.end())
            worn.push_back(found->second);
    }
    return worn;
}

void AccessoryController::addAccessory(const AccessoryItemPtr& accessory) {
    accessorySet->add(accessory);
}

void AccessoryController::checkAddAccessory(const std::string& characterId) {
    if (const CharacterItemPtr hero = CharacterGalleryController::instance().tryGetCharacter(characterId))
        checkAddAccessory(*hero);
}

void AccessoryController::checkAddAccessory(const CharacterItem& character) {
    auto owned = getCharacterAccessoryTypeGroup(character.templateId());
    for (const AccessoryInfo& info : AccessoryInfo::manager().values()) {
        // A hero at star 3 gets the rows that unlock at 1 and 3 but not the one at 5. Because
        // owned is updated inside the loop, a second row of the same type adds nothing, which
        // keeps the limit of one accessory per type. New ones start at level 0.
        if (owned.contains(info.type) || character.starLevel() < info.unlockStarLevel)
            continue;
        owned[info.type] = std::make_shared<AccessoryItem>(character.templateId(), info.accessoryId, 0);
        addAccessory(owned[info.type]);
    }
}

Quote AccessoryController::quoteUpgradeAccessoryLevel(const std::string& templateId) const {
    const AccessoryItemPtr accessory = tryGetAccessory(templateId);
    if (!accessory)
        return {{}, ErrorMessage::ACCESSORY_NOT_OWNED};
    if (accessory->levelRecord.isMaxLevel())
        return {{}, ErrorMessage::ACCESSORY_CANNOT_UPGRADE};
    // A level that the player cannot pay for yet is refused as one that cannot be raised; the costs stay quoted for
    // the popup to show.
    Quote quote = quoteCosts(accessory->getUpgradeCosts());
    if (quote.lacksOnlyCosts()) {
        quote.refusal = ErrorMessage::ACCESSORY_CANNOT_UPGRADE;
        quote.isSanityFailure = true;
    }
    return quote;
}

Validation<> AccessoryController::upgradeAccessoryLevel(const std::string& templateId) {
    // Quoted afresh here, so a quote that the caller obtained earlier cannot let through an
    // upgrade that has since become unaffordable.
    const Quote quote = quoteUpgradeAccessoryLevel(templateId);
    if (!quote.isAllowed())
        return quote.error();
    const AccessoryItemPtr accessory = tryGetAccessory(templateId);
    return ZuFeatureProcessException::guard([&] {
        // The stored item is shared by pointer. Raising its level in place would also change the
        // old value that listeners compare with, so a clone is raised and swapped in.
        const auto upgraded = accessory->clone();
        upgraded->levelRecord.incrementLevelIndex();
        // Paid before the set is updated: if the deduction throws, the accessory keeps its old
        // level.
        InventoryController::instance().deductStackableItems(quote.costs);
        accessorySet->update(upgraded);
        StatisticsController::instance().useFeature(StatisticKeys::upgradeAccessoryLevel(accessory->templateId()));
    });
}

// Covers adding (no old item), replacing (both) and removing (no new item). The bonus may also
// come or go with a level: if level 4 has one and level 5 has none, the upgrade removes it. The
// map is brought up to date before the sequence, so a listener of the sequence that reads the map
// finds the new bonus.
void AccessoryController::onAccessoryChanged(const AccessoryItemPtr& newItem, const AccessoryItemPtr& oldItem) {
    const AccessoryItem& accessory = newItem ? *newItem : *oldItem;
    MutableSeq<GlobalModifierPtr>& modifiers = *modifiersOf(accessory.characterId);
    const GlobalModifierPtr fresh = newItem ? createModifier(*newItem) : nullptr;
    const auto retired = modifierOfAccessory.extract(accessory.templateId());
    if (fresh)
        modifierOfAccessory[accessory.templateId()] = fresh;

    if (retired) {
        retired.mapped()->setExpired();
        // The retired bonus is found because each entry of the map is also in its hero's sequence;
        // keep the two in step. Updating at the index preserves the bonus's position.
        const int index = modifiers.indexOf(retired.mapped());
        if (fresh)
            modifiers.update(index, fresh);
        else
            modifiers.removeAt(index);
    } else if (fresh) {
        modifiers.add(fresh);
    }
}

AccessoryController::Monitor::Monitor() {
    const AccessoryMap accessories = AccessoryController::instance().accessoryMap();
    for (const AccessoryItemPtr& item : accessories->valueList())
        watch(*item);
    registrations() +=
        accessories->onAnyChange([this](const std::string&, const AccessoryItemPtr& item, const AccessoryItemPtr& old) {
            item ? watch(*item) : forget(*old);
        });
}

void AccessoryController::Monitor::watch(const AccessoryItem& accessory) {
    if (accessory.levelRecord.isMaxLevel())
        return forget(accessory);
    const NoticePath path = noticePathOf(accessory);
    // The callback captures the path by value, since it outlives the accessory reference. After a
    // level-up the same entry is pointed at the new costs.
    costWatches[accessory.templateId()].watch(accessory.getUpgradeCosts(),
                                              [path](bool enough) { setNotice(path, enough); });
    // Sets the present state directly, as the watch reports only later changes.
    setNotice(path, accessory.canUpgrade());
}

void AccessoryController::Monitor::forget(const AccessoryItem& accessory) {
    // The watch goes first, so it cannot light the notice again after it is put out.
    costWatches.erase(accessory.templateId());
    setNotice(noticePathOf(accessory), false);
}

ZU_SINGLETON_ACCESSORS(AccessoryController)

} // namespace Kelvo::Marchfall
