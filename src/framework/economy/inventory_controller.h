#pragma once

#include "core/futures/fwd.h"
#include "core/values/guid.h"
#include "framework/economy/reward_data.h"
#include "framework/economy/stackable_item.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

#include <map>
#include <memory>
#include <optional>

namespace ZuEngine {
template <class K, class V>
class KeyedSet;
template <class K, class V>
class Map;
} // namespace ZuEngine

namespace ZuGameEngine {

class EnergyItem;

struct IInventoryService : IService {
    static std::unique_ptr<IInventoryService> createDefault();
    virtual Future<RewardData> sellItems(const std::vector<Guid>& itemIds) = 0;
    virtual Future<int> lockItems(const std::map<Guid, bool>& changes) = 0;
};

/// Whether a stored stack's template still exists.
using StackableItemValidator = std::function<bool(const StackableItem& item)>;

/// Owns every stack and every unique item that the player holds, and writes each change into the player's document.
/// A stack that is spent to the last is no longer owned. A stored one of an unknown type or template is logged and
/// skipped, and stays stored.
class InventoryController final : public FeatureController {
public:
    static InventoryController& instance();
    static bool hasInstance();
    InventoryController(const InventoryController&) = delete;
    InventoryController& operator=(const InventoryController&) = delete;

    using StackableMap = std::shared_ptr<Map<std::string, StackableItemPtr>>;
    using InventoryMap = std::shared_ptr<Map<Guid, InventoryItemPtr>>;

    InventoryController();

    /// A second one for a type is an `ArgumentException`.
    void registerStackableItemValidator(const std::string& type, StackableItemValidator validator);
    /// Called with an energy's id before its amount is checked, to let it regenerate.
    void setEnergyUpdater(std::function<void(const std::string& templateId)> updater);

    /// A stack or a unique inventory item; anything else is a `NotSupportedException`.
    void addGameItem(const GameItemPtr& item);
    void addStackableItem(const StackableItemPtr& deltaItem);
    void addStackableItems(const StackableList& items);
    /// More than is owned is an `InvalidOperationException`: check with `CostHelper` first.
    void deductStackableItem(const StackableItemPtr& deltaItem);
    void deductStackableItems(const StackableList& items);
    /// Also stores a zero stack.
    void setStackableItem(const StackableItemPtr& item);
    void setStackableItemAmount(const std::string& type, const std::string& templateId, const BigInt& amount);

    /// Null when not owned.
    StackableItemPtr tryGetStackableItem(const std::string& itemType, const std::string& templateId) const;
    template <class T>
    std::shared_ptr<const T> tryGetStackableItemAs(const std::string& itemType, const std::string& templateId) const {
        return itemAs<T>(tryGetStackableItem(itemType, templateId));
    }
    /// As a `BigInt`, or as the nearest `int`.
    template <class TAmount = BigInt>
    TAmount getStackableItemAmount(const std::string& type, const std::string& templateId, bool updateEnergy = false);
    bool hasEnoughStackable(const std::string& type, const std::string& templateId, const BigInt& amount);

    /// The live stacks of one type, by template id.
    StackableMap getStackableMap(const std::string& itemType);
    /// Needs "core/views/casted.h".
    template <class T, class Source = StackableMap>
    std::shared_ptr<Map<std::string, std::shared_ptr<const T>>> getStackableCovariantMap(const std::string& itemType) {
        return Source(getStackableMap(itemType))->template castToCovariant<std::shared_ptr<const T>>();
    }
    const std::shared_ptr<Map<std::string, CurrencyItemPtr>>& currencyMap() const { return currencyMap_; }
    const std::shared_ptr<Map<std::string, std::shared_ptr<const EnergyItem>>>& energyMap() const { return energyMap_; }

    /// The settings "dailyResetStackables" and "dailyResetStackablesIfLess", merged by key and decoded once.
    const StackableList& dailyResetItem();
    const StackableList& dailyResetItemIfLess();
    /// Sets each listed stack to its listed amount.
    void dailyResetStackables();
    /// Raises each listed stack to its listed amount.
    void dailyResetStackablesIfLess();

    void addInventoryItem(const InventoryItemPtr& item);
    void addInventoryItems(const std::vector<InventoryItemPtr>& items);
    void removeInventoryItem(const Guid& itemId);
    void removeInventoryItems(const std::vector<Guid>& itemIds);
    InventoryItemPtr tryGetInventoryItem(const std::string& itemType, const Guid& itemId);
    InventoryMap getInventoryMap(const std::string& itemType);
    Validation<> assertItemExists(const Guid& itemId) const;
    Validation<> lockItems(const std::vector<std::pair<InventoryItemPtr, bool>>& changes);
    Validation<RewardData> sellItems(const std::vector<InventoryItemPtr>& items);

private:
    void load(const UserData& data) override;
    bool clearsOnRestart() const override { return false; }
    void loadStack(const std::string& key, const Json& amount);
    void writeStack(const UserData& data, const std::string& key) const;
    BigInt ownedAmount(const std::string& type, const std::string& templateId, bool updateEnergy);

    std::shared_ptr<KeyedSet<std::string, StackableItemPtr>> stackableSet;
    std::shared_ptr<KeyedSet<Guid, InventoryItemPtr>> inventorySet;
    std::map<std::string, StackableMap> stackableMaps;
    std::map<std::string, InventoryMap> inventoryMaps;
    std::shared_ptr<Map<std::string, CurrencyItemPtr>> currencyMap_;
    std::shared_ptr<Map<std::string, std::shared_ptr<const EnergyItem>>> energyMap_;
    std::map<std::string, StackableItemValidator> validators;
    std::function<void(const std::string&)> energyUpdater;
    std::optional<StackableList> dailyResetItem_;
    std::optional<StackableList> dailyResetItemIfLess_;
};

} // namespace ZuGameEngine
