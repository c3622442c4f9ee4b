#pragma once

#include "framework/economy/game_item.h"

#include <functional>

namespace ZuEngine {
class BigInt;
class Registration;
} // namespace ZuEngine

namespace ZuGameEngine {

using EnoughCallback = std::function<void(bool enough)>;

/// An item counted by an amount, and kept in every store under "<type>-<templateId>". Amounts may be negative.
class StackableItem : public GameItem, public IStackableItem {
public:
    const std::string& uniqueKey() const final;
    bool predictable() const final { return true; }
    std::string toString() const override;
    Json toJson() const override;

    /// The exact amount, whatever the kind.
    virtual BigInt bigAmount() const = 0;
    /// At most the largest finite double.
    double getAmount() const;
    std::string getAmountString() const final;
    Json getAmountJson() const;
    bool isZero() const final;
    /// Negative, zero or positive, as this amount is below, at or above the other's.
    virtual int compareAmount(const StackableItem& item) const = 0;

    virtual void scaleUp(int ratio) = 0;
    /// Rounds down.
    virtual void scaleUp(float ratio) = 0;

    std::shared_ptr<StackableItem> clone() const { return cloneAs<StackableItem>(); }
    std::shared_ptr<StackableItem> cloneWithIncrement(const StackableItem& item) const;
    std::shared_ptr<StackableItem> cloneWithDeduct(const StackableItem& item) const;
    std::shared_ptr<StackableItem> cloneWithScaleUp(int ratio) const;

    /// Whether the player owns at least this much.
    bool hasEnough() const;
    /// Reports each time that `hasEnough` changes, and nothing at first. The item need not outlive the watch.
    Registration monitorEnough(EnoughCallback onEnoughChanged) const;

    /// "<type>(<templateId>,<amount>)".
    static std::string encode(const GameItem& item);

private:
    mutable std::string stackableKey;
};

/// A stackable with its amount: an `int`, whose arithmetic saturates, or a `BigInt`.
template <class TAmount>
class StackableItemOf : public virtual StackableItem {
public:
    using Amount = TAmount;

    explicit StackableItemOf(std::string templateId, TAmount amount = {});

    const TAmount& amount() const { return amount_; }
    BigInt bigAmount() const final;
    int compareAmount(const StackableItem& item) const final;

    void increment(const IStackableItem& item) final;
    void deduct(const IStackableItem& item) final;
    void scaleUp(int ratio) final;
    void scaleUp(float ratio) final;

    using StackableItem::cloneWithDeduct;
    using StackableItem::cloneWithIncrement;
    std::shared_ptr<StackableItemOf> cloneWithAmount(TAmount amount) const;
    std::shared_ptr<StackableItemOf> cloneWithIncrement(const TAmount& amount) const;
    std::shared_ptr<StackableItemOf> cloneWithDeduct(const TAmount& amount) const;

    TAmount getOwnedAmount() const;
    /// Reports every change of the owned amount.
    Registration monitorAmount(std::function<void(bool enough, const TAmount& owned)> onAmountChanged) const;

private:
    const TAmount& amountOf(const IStackableItem& item) const;

    TAmount amount_;
};

// Both kinds are instantiated in stackable_item.cpp, which defines their members. Only the `int` kind is declared so
// here: declaring the `BigInt` one would need the whole `BigInt` in every file that includes this one.
extern template class StackableItemOf<int>;
using IntStackableItem = StackableItemOf<int>;
using BigIntStackableItem = StackableItemOf<BigInt>;

/// The base of shards, consumables and energies: a 32-bit stack that shows its amount.
class DisplayableStack : public IntStackableItem, public IDisplayableItem {
public:
    using IntStackableItem::IntStackableItem;

    std::string getDisplayAmount(int maxLength) const override;
    std::string fullAmount() const override { return getAmountString(); }
};

namespace GameItemExtension {

/// The items that do not stack, then one merged copy per key in order of first appearance. Null entries are dropped.
GameItemList collapse(const GameItemList& stacks);
StackableList collapse(const StackableList& stacks);
void collapseSelf(GameItemList& stacks);
void collapseSelf(StackableList& stacks);

/// Reports each time that the whole list becomes affordable or stops being so, and nothing at first.
Registration monitorEnough(const StackableList& costs, EnoughCallback onEnoughChange);

} // namespace GameItemExtension

} // namespace ZuGameEngine
