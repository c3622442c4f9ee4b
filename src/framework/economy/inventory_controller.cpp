/*
 * Holds what the player owns in two keyed sets, one of stacks with amounts and one of single items
 * with their own ids. load fills them from the saved data and ties later changes to the stored
 * records, so the other methods only alter the sets. Stacks are replaced by new objects instead of
 * being edited, which lets the set report each change. The per-type maps are views of these sets,
 * built on first request and shared. Locking and selling check their input, tell the inventory
 * service, and then apply the change here.
 */
#include "framework/economy/inventory_controller.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/numbers/big_int.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/views/casted.h"
#include "core/views/filtered.h"
#include "core/views/indexed.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_item.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"

#include <set>

namespace ZuGameEngine {

namespace {

constexpr const char* stackablesKey = "stackables";
// Despite the name, this member holds stacks of every stackable type, keyed by type and template
// id.
constexpr const char* currenciesMember = "currencies";
constexpr const char* inventoryKey = "inventory";

// Does nothing and returns default futures. That is enough for the callers here, which ignore the
// result and change the sets themselves.
struct LocalInventoryService final : IInventoryService {
    Future<RewardData> sellItems(const std::vector<Guid>&) override { return {}; }
    Future<int> lockItems(const std::map<Guid, bool>&) override { return {}; }
};

const StackableList& decodedOnce(std::optional<StackableList>& stacks, const std::string& setting) {
    // The optional tells "not read yet" from "read and empty", so an empty setting is also read
    // only once.
    if (!stacks) {
        const std::vector<std::string> lines = GameSettingInfo::manager().getAsLines(setting);
        stacks = lines.empty() ? StackableList() : CostHelper::asStackableCosts(lines);
    }
    return *stacks;
}

InventoryItemPtr decodeInventoryItem(const Json& record) {
    return itemAs<InventoryItem>(GameItemFactory::convert(record));
}

} // namespace

std::unique_ptr<IInventoryService> IInventoryService::createDefault() {
    return std::make_unique<LocalInventoryService>();
}

InventoryController::InventoryController()
    : stackableSet(KeyedSet<std::string, StackableItemPtr>::create(&StackableItem::uniqueKey)),
      inventorySet(KeyedSet<Guid, InventoryItemPtr>::create(&InventoryItem::itemId)) {
    // The maps are views of stackableSet, so they can be made before any data is loaded.
    currencyMap_ = getStackableCovariantMap<ICurrencyItem>(ItemTypes::Currency);
    energyMap_ = getStackableCovariantMap<EnergyItem>(ItemTypes::Energy);
    registerStackableItemValidator(ItemTypes::Currency, &ICurrencyItem::isCurrencyExist);
}

void InventoryController::registerStackableItemValidator(const std::string& type, StackableItemValidator validator) {
    if (!validators.try_emplace(type, std::move(validator)).second)
        throwError<ArgumentException>("Already registered: " + type);
}

void InventoryController::setEnergyUpdater(std::function<void(const std::string& templateId)> updater) {
    energyUpdater = std::move(updater);
}

void InventoryController::load(const UserData& data) {
    persist(data, inventorySet, {inventoryKey, keyMember("itemId"), decodeInventoryItem, &InventoryItem::toJson});

    // An absent record becomes an empty Json, and an absent or null member is skipped, so a new
    // player starts without stacks.
    emptyOnClear(stackableSet);
    const Json record = data.getSingletonRecord(stackablesKey).value_or(Json());
    if (const Json* currencies = record.find(currenciesMember); currencies && !currencies->isNull()) {
        for (const auto& [key, amount] : currencies->asObject())
            loadStack(key, amount);
    }
    // Attached after the loop on purpose: loading then causes no writes, and entries that
    // loadStack turned away are left in the record. The lambda holds its own copy of the data
    // handle, as it runs long after load returns.
    writeBack(stackableSet->onAnyChange([this, data](const std::string& key, const StackableItemPtr&,
                                                     const StackableItemPtr&) { writeStack(data, key); }));
}

void InventoryController::loadStack(const std::string& key, const Json& amount) {
    const std::string type = before(key, '-');
    // A key without "-" comes back whole from before(), hence the comparison. An unknown type is
    // logged and skipped so that the remaining stacks still load.
    if (type == key || !GameItemFactory::isStackableType(type))
        return LogUtil::logError("Unknown ItemType: " + type);
    const StackableItemPtr stack = GameItemFactory::convertStackableItem(key, amount);
    // Nothing the game does leaves a balance below zero, so such a one is damage; it stays stored, like the others.
    if (stack->bigAmount().sign() < 0)
        return LogUtil::logError("Invalid Stackable Item: " + key);
    // A validator is optional; a type without one accepts any template id.
    if (const auto validator = validators.find(type); validator != validators.end() && !validator->second(*stack))
        return LogUtil::logError("Invalid Stackable Item: " + key);
    stackableSet->add(stack);
}

// Writes what is owned now, not what the event carried: a listener may have changed the stack again since.
void InventoryController::writeStack(const UserData& data, const std::string& key) const {
    // A stack that is no longer owned has its key erased from the record. If the member was never
    // written, there is nothing to erase.
    const StackableItemPtr stack = stackableSet->valueOr(key);
    data.editLocalSingletonRecord(stackablesKey, [&](Json& record) {
        if (stack)
            record[currenciesMember][key] = stack->getAmountJson();
        else if (Json* currencies = record.find(currenciesMember))
            currencies->erase(key);
    });
}

void InventoryController::addGameItem(const GameItemPtr& item) {
    // Decides where the item is kept: stacks merge by key, single items are added under their own
    // id, and any other kind is refused.
    if (const auto stack = tryItemAs<StackableItem>(item))
        addStackableItem(stack);
    else if (const auto unique = tryItemAs<InventoryItem>(item))
        addInventoryItem(unique);
    else
        throwError<NotSupportedException>("Unsupported Item Type: " + item->itemType());
}

void InventoryController::addStackableItem(const StackableItemPtr& deltaItem) {
    const StackableItemPtr owned = stackableSet->valueOr(deltaItem->uniqueKey());
    // Owning 5 and adding 3 stores a new stack of 8. Without an owned stack, the given object
    // itself becomes the stored one.
    stackableSet->upsert(owned ? owned->cloneWithIncrement(*deltaItem) : deltaItem);
}

void InventoryController::addStackableItems(const StackableList& items) {
    for (const StackableItemPtr& item : items)
        addStackableItem(item);
}

void InventoryController::deductStackableItem(const StackableItemPtr& deltaItem) {
    // Comes before the lookup, so a zero cost is accepted even when no such stack is owned.
    if (deltaItem->isZero())
        return;
    const StackableItemPtr owned = stackableSet->valueOr(deltaItem->uniqueKey());
    if (!owned)
        throwError<InvalidOperationException>("Deducting from non-exist item stack!");
    const int comparison = owned->compareAmount(*deltaItem);
    if (comparison < 0)
        throwError<InvalidOperationException>("Deducting from insufficient item stack!");
    // Spending the whole amount removes the stack instead of keeping a zero: 5 minus 5 leaves no
    // entry, 5 minus 3 leaves a stack of 2.
    if (comparison == 0)
        stackableSet->remove(owned);
    else
        stackableSet->update(owned->cloneWithDeduct(*deltaItem));
}

void InventoryController::deductStackableItems(const StackableList& items) {
    // Stacks are deducted one by one, with no rollback: when one throws, the earlier ones stay
    // deducted. Callers that need all or nothing must check the amounts beforehand.
    for (const StackableItemPtr& item : items)
        deductStackableItem(item);
}

void InventoryController::setStackableItem(const StackableItemPtr& item) {
    // Replaces the amount instead of adding to it, and creates the stack if it is not owned.
    stackableSet->upsert(item);
}

void InventoryController::setStackableItemAmount(const std::string& type, const std::string& templateId,
                                                 const BigInt& amount) {
    setStackableItem(GameItemFactory::createStackableItem(type, templateId, amount));
}

StackableItemPtr InventoryController::tryGetStackableItem(const std::string& itemType,
                                                          const std::string& templateId) const {
    // Must build the same "type-templateId" text as the stack's unique key, or nothing is found.
    // The result is null for a stack that is not owned.
    return stackableSet->valueOr(itemType + '-' + templateId);
}

BigInt InventoryController::ownedAmount(const std::string& type, const std::string& templateId, bool updateEnergy) {
    // The updater runs before the stack is read, because it may change the very amount that is
    // asked for.
    if (updateEnergy && energyUpdater && type == ItemTypes::Energy)
        energyUpdater(templateId);
    const StackableItemPtr owned = tryGetStackableItem(type, templateId);
    return owned ? owned->bigAmount() : BigInt();
}

template <class TAmount>
TAmount InventoryController::getStackableItemAmount(const std::string& type, const std::string& templateId,
                                                    bool updateEnergy) {
    // The int form clamps where GameItemFactory::narrowAmount would throw: a balance of 3000000000
    // reads as 2147483647.
    if constexpr (std::is_same_v<TAmount, int>)
        return ownedAmount(type, templateId, updateEnergy).clampToInt();
    else
        return ownedAmount(type, templateId, updateEnergy);
}

// The template's body is in this source file, so the two supported amount types have to be
// instantiated here for other files to link.
template int InventoryController::getStackableItemAmount<int>(const std::string&, const std::string&, bool);
template BigInt InventoryController::getStackableItemAmount<BigInt>(const std::string&, const std::string&, bool);

bool InventoryController::hasEnoughStackable(const std::string& type, const std::string& templateId,
                                             const BigInt& amount) {
    // Compares the full amounts, not clamped ones, and gives the energy updater its chance first.
    return ownedAmount(type, templateId, true) >= amount;
}

InventoryController::StackableMap InventoryController::getStackableMap(const std::string& itemType) {
    // The reference points into the cache, so the assignment below stores the view, and later
    // calls for the type return the same one.
    StackableMap& map = stackableMaps[itemType];
    if (!map) {
        // The filter picks the type, and the two key functions translate both ways:
        // "currency-gold" in the set is "gold" in the view, and a lookup of "gold" is turned back
        // into "currency-gold".
        map = stackableSet->filterBy([itemType](const StackableItemPtr& item) { return item->itemType() == itemType; })
                  ->mapKey([](const std::string& key) { return after(key, '-'); },
                           [itemType](const std::string& templateId) { return itemType + '-' + templateId; });
    }
    return map;
}

const StackableList& InventoryController::dailyResetItem() {
    return decodedOnce(dailyResetItem_, "dailyResetStackables");
}

const StackableList& InventoryController::dailyResetItemIfLess() {
    return decodedOnce(dailyResetItemIfLess_, "dailyResetStackablesIfLess");
}

void InventoryController::dailyResetStackables() {
    // Sets each configured amount outright, so a balance above it is lowered as well.
    for (const StackableItemPtr& stack : dailyResetItem())
        setStackableItem(stack);
}

void InventoryController::dailyResetStackablesIfLess() {
    for (const StackableItemPtr& stack : dailyResetItemIfLess()) {
        // Only shortfalls are raised: with 5 configured, a balance of 3 becomes 5 and one of 8
        // stays.
        if (!stack->hasEnough())
            setStackableItem(stack);
    }
}

void InventoryController::addInventoryItem(const InventoryItemPtr& item) {
    inventorySet->add(item);
}

void InventoryController::addInventoryItems(const std::vector<InventoryItemPtr>& items) {
    inventorySet->addRange(items);
}

void InventoryController::removeInventoryItem(const Guid& itemId) {
    inventorySet->remove(itemId);
}

void InventoryController::removeInventoryItems(const std::vector<Guid>& itemIds) {
    inventorySet->removeRange(itemIds);
}

InventoryItemPtr InventoryController::tryGetInventoryItem(const std::string& itemType, const Guid& itemId) {
    // Searches the view of the given type, so the id of an owned item of another type is not
    // found.
    return getInventoryMap(itemType)->valueOr(itemId);
}

InventoryController::InventoryMap InventoryController::getInventoryMap(const std::string& itemType) {
    InventoryMap& map = inventoryMaps[itemType];
    if (!map)
        map = inventorySet->filterBy([itemType](const InventoryItemPtr& item) { return item->itemType() == itemType; });
    return map;
}

Validation<> InventoryController::assertItemExists(const Guid& itemId) const {
    if (!inventorySet->containsKey(itemId))
        return SanityCheckException::create(ErrorMessage::ITEM_NOT_FOUND);
    return Validation<>::success();
}

Validation<> InventoryController::lockItems(const std::vector<std::pair<InventoryItemPtr, bool>>& changes) {
    std::map<Guid, bool> lockedById;
    for (const auto& [item, locked] : changes) {
        // An item listed twice could carry two different lock states, so this throws before the
        // service or the set is touched.
        if (!lockedById.emplace(item->itemId(), locked).second)
            throwError<ArgumentException>("The item is listed twice: " + item->uniqueKey());
    }
    ServiceManager::getService<IInventoryService>()->lockItems(lockedById);
    return ZuFeatureProcessException::guard([&] {
        // The new object is cloned from the item passed in, not from the owned one, so the caller
        // must pass current items or older field values come back.
        for (const auto& [item, locked] : changes)
            inventorySet->update(item->cloneLocked(locked));
    });
}

Validation<RewardData> InventoryController::sellItems(const std::vector<InventoryItemPtr>& items) {
    // The checks run before the service call, so a refused sale changes nothing. The lock state is
    // read from the items passed in.
    if (std::ranges::any_of(items, &InventoryItem::locked))
        return SanityCheckException::create(ErrorMessage::LOCKED_ITEM_FOUND);
    std::vector<Guid> ids;
    GameItemList prices;
    for (const InventoryItemPtr& item : items) {
        ids.push_back(item->itemId());
        prices.push_back(item->sellPrice());
    }
    // A set drops repeats, so the ids a, b, a give 2 against 3 and the sale is refused; otherwise
    // the repeated item would be paid for twice.
    if (std::set(ids.begin(), ids.end()).size() != ids.size())
        return SanityCheckException::create(ErrorMessage::DUPLICATED_ITEM_DETECTED);

    ServiceManager::getService<IInventoryService>()->sellItems(ids);
    // Collapsed from the prices gathered above, while the items were still in the inventory.
    RewardData rewards(GameItemExtension::collapse(prices));
    return ZuFeatureProcessException::guard([&] {
        // The items leave before the rewards arrive, and the statistic counts the items sold, not
        // the sales: selling three at once adds 3.
        removeInventoryItems(ids);
        RewardDispatcher::dispatch(rewards);
        StatisticsController::instance().useFeature(StatisticKeys::sellItem, static_cast<int>(ids.size()));
        return rewards;
    });
}

ZU_SINGLETON_ACCESSORS(InventoryController)

} // namespace ZuGameEngine
