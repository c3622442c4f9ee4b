/*
 * Picks the storage for a currency amount, 32-bit or any size, and answers display questions about
 * currencies and energy from their table records, looked up by template id at each call. Both
 * currency classes carry the same item type, so callers and the inventory handle them alike
 * through ICurrencyItem. The shard helpers at the end read the inventory and watch it for changes.
 */
#include "framework/economy/currency_item.h"

#include "core/events/registration.h"
#include "core/numbers/big_int.h"
#include "core/numbers/number_display.h"
#include "core/observable/map.h"
#include "core/text/localization_key.h"
#include "core/text/parse.h"
#include "framework/economy/arguments.h"
#include "framework/economy/inventory_controller.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/currency_texts.h"

namespace ZuGameEngine {

/// A currency whose amounts are of any size.
class BigIntCurrencyItem final : public ItemKind<BigIntCurrencyItem, BigIntStackableItem>, public ICurrencyItem {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Currency;
    using ItemKind::ItemKind;

    std::string displayAmount() const override;
    std::string getDisplayAmount(int maxLength) const override;
};

std::shared_ptr<ICurrencyItem> ICurrencyItem::create(const std::string& templateId, const BigInt& amount) {
    // A save may hold a huge amount of a currency that the tables have since dropped.
    const CurrencyInfo* info = CurrencyInfo::manager().tryGetValue(templateId);
    // With a record, its flag alone decides. Without one, the amount does: 500 survives clampToInt
    // unchanged and stays 32-bit, while 3000000000 does not and becomes a big item.
    if (info ? info->useBigInt : amount != amount.clampToInt())
        return std::make_shared<BigIntCurrencyItem>(templateId, amount);
    return std::make_shared<CurrencyItem>(templateId, GameItemFactory::narrowAmount(amount));
}

GameItemPtr ICurrencyItem::decode(const std::vector<std::string>& variables) {
    const std::string& templateId = argumentAt(variables, 0);
    // The flag is read before the amount is parsed, so the text of a big currency never goes
    // through parseInt.
    if (CurrencyInfo::manager().at(templateId).useBigInt)
        return std::make_shared<BigIntCurrencyItem>(templateId, BigInt::parse(argumentAt(variables, 1)));
    return std::make_shared<CurrencyItem>(templateId, parseInt(argumentAt(variables, 1)));
}

bool ICurrencyItem::isCurrencyExist(const StackableItem& item) {
    return CurrencyInfo::manager().containsKey(item.templateId());
}

// Needs a record for the id. `create` also makes items for ids without one, which isCurrencyExist
// tells apart.
const CurrencyInfo& ICurrencyItem::currencyInfo() const {
    return CurrencyInfo::manager().at(templateId());
}

CurrencyItemPtr ICurrencyItem::tryGetOwned() const {
    return InventoryController::instance().tryGetStackableItemAs<ICurrencyItem>(ItemTypes::Currency, templateId());
}

const std::string& ICurrencyItem::iconName() const {
    return currencyInfo().iconName;
}

int ICurrencyItem::rarity() const {
    return currencyInfo().rarity;
}

std::string ICurrencyItem::displayIconName() const {
    return currencyInfo().displayIconName;
}

LocalizationKey ICurrencyItem::displayName() const {
    return currencyInfo().texts->displayName;
}

LocalizationKey ICurrencyItem::description() const {
    return currencyInfo().texts->description;
}

std::string CurrencyItem::getDisplayAmount(int maxLength) const {
    return toDisplayString(amount(), maxLength);
}

// Replaces the inherited default, so the length from the game setting is not passed on for big
// amounts.
std::string BigIntCurrencyItem::displayAmount() const {
    return toDisplayString(amount());
}

std::string BigIntCurrencyItem::getDisplayAmount(int maxLength) const {
    return toDisplayString(amount(), maxLength);
}

bool EnergyItem::isEnergyExist(const StackableItem& item) {
    return EnergyInfo::manager().containsKey(item.templateId());
}

const EnergyInfo& EnergyItem::energyInfo() const {
    return EnergyInfo::manager().at(templateId());
}

std::string EnergyItem::displayIconName() const {
    return energyInfo().iconName;
}

LocalizationKey EnergyItem::displayName() const {
    return energyInfo().texts->displayName;
}

LocalizationKey EnergyItem::description() const {
    return energyInfo().texts->description;
}

// Only sorting by name has a key. The rest, rarity included, give the empty text.
SortKey EnergyItem::getSorting(SortingType sorting) const {
    return sorting == SortingType::Name ? IDisplayableItem::getSorting(sorting) : SortKey();
}

namespace CurrencyIds {

bool isUniversalCharacterShard(const GameItem& item) {
    return item.templateId().starts_with(universalCharacterShardPrefix);
}

// Rarity 3 gives "universalCharacterShard_3".
std::string getUniversalShardId(int rarity) {
    return universalCharacterShardPrefix + std::to_string(rarity);
}

int getOwnedShard(const GameItem& hero) {
    return InventoryController::instance().getStackableItemAmount<int>(ItemTypes::CharacterShard, hero.templateId());
}

// Reports changes only: the state at the time of the call is stored, not passed to the callback,
// so a caller that needs it must work it out itself.
Registration monitorShardEnough(const IntStackableItem& cost, int rarity, EnoughCallback onEnoughChange) {
    InventoryController& inventory = InventoryController::instance();
    const std::string universalId = getUniversalShardId(rarity);
    // Id and threshold are copied, so the check does not depend on the cost item staying alive.
    // With a cost of 50, 30 own and 20 universal shards are enough.
    const auto isEnough = [&inventory, heroId = cost.templateId(), universalId, threshold = cost.amount()] {
        return inventory.getStackableItemAmount(ItemTypes::CharacterShard, heroId) +
                   inventory.getStackableItemAmount(ItemTypes::Currency, universalId) >=
               threshold;
    };
    // Both monitors get a copy of this lambda, and the shared pointer gives them one remembered
    // state. With a state each, a gain of own shards followed by a loss of universal ones would
    // leave the second copy at its old "not enough", and the loss would go unreported.
    const auto check = [=, enough = std::make_shared<bool>(isEnough())] {
        if (const bool now = isEnough(); std::exchange(*enough, now) != now)
            onEnoughChange(now);
    };
    // Either stack can tip the sum, so both are watched, under one registration.
    return RegistrationGroup{inventory.getStackableMap(ItemTypes::CharacterShard)->monitor(cost.templateId(), check),
                             inventory.getStackableMap(ItemTypes::Currency)->monitor(universalId, check)};
}

} // namespace CurrencyIds

} // namespace ZuGameEngine
