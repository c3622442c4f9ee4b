#pragma once

#include "framework/economy/stackable_item.h"

#include <cstdint>

namespace ZuGameEngine {
struct CurrencyInfo;
struct EnergyInfo;
} // namespace ZuGameEngine

namespace ZuGameEngine {

/// An amount of a currency. Its record's `useBigInt` decides between a 32-bit `CurrencyItem` and one of any size, which
/// only `create` and `decode` make, so make one with `create`.
class ICurrencyItem : public virtual StackableItem, public IDisplayableItem {
public:
    /// Throws an `InvalidCastException` when the amount does not fit a 32-bit currency.
    static std::shared_ptr<ICurrencyItem> create(const std::string& templateId, const BigInt& amount);
    static GameItemPtr decode(const std::vector<std::string>& variables);
    static bool isCurrencyExist(const StackableItem& item);

    const CurrencyInfo& currencyInfo() const;
    /// The player's stack of this currency, or null.
    CurrencyItemPtr tryGetOwned() const;
    /// The small icon of bars and cost buttons.
    const std::string& iconName() const;

    std::string fullAmount() const final { return getAmountString(); }
    int rarity() const final;
    std::string displayIconName() const final;
    LocalizationKey displayName() const final;
    LocalizationKey description() const final;
};

class CurrencyItem final : public ItemKind<CurrencyItem, IntStackableItem>, public ICurrencyItem {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Currency;
    using ItemKind::ItemKind;

    std::string getDisplayAmount(int maxLength) const override;
};

/// A stack that regenerates over time; the energy controller owns `max` and `nextTick`.
class EnergyItem final : public ItemKind<EnergyItem, DisplayableStack> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Energy;
    using ItemKind::ItemKind;

    static bool isEnergyExist(const StackableItem& item);

    const EnergyInfo& energyInfo() const;
    int rarity() const override { return 0; }
    std::string displayIconName() const override;
    LocalizationKey displayName() const override;
    LocalizationKey description() const override;
    SortKey getSorting(SortingType sorting) const override;

    int max = 0;
    /// The ticks of the next refill's DateTime, so that this header, which many include, can do without that one.
    std::int64_t nextTick = 0;
};

namespace CurrencyIds {

inline constexpr char softCurrency[] = "softCurrency";
inline constexpr char hardCurrency[] = "hardCurrency";
inline constexpr char iapCurrency[] = "iapCurrency";
inline constexpr char universalCharacterShardPrefix[] = "universalCharacterShard_";

bool isUniversalCharacterShard(const GameItem& item);
/// The currency that stands in for the shards of any hero of this rarity.
std::string getUniversalShardId(int rarity);
/// The hero's own shards only.
int getOwnedShard(const GameItem& hero);
/// As `monitorEnough`, counting the universal shards of the hero's rarity together with its own.
Registration monitorShardEnough(const IntStackableItem& cost, int rarity, EnoughCallback onEnoughChange);

} // namespace CurrencyIds

} // namespace ZuGameEngine
