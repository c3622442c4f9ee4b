/*
 * Declares four item kinds, each bound to its type name through `ITEM_TYPE`. Three carry a value
 * beside the template id, namely an amount, a length in seconds or an expiry date, while the
 * fourth carries only texts and a rarity to draw. `decode` builds an item from a list of strings,
 * and `encode`, where a kind declares it, turns an item back into text. Account experience alone
 * can be merged with others of its kind, because it alone implements `IStackableItem`.
 */
#pragma once

// The kinds that are only ever rewards: the inventory holds none of them.

#include "core/text/localization_key.h"
#include "core/time/date_time.h"
#include "framework/economy/game_item.h"

namespace ZuGameEngine {

/// Experience for the player's account. A game that grants it registers its operations.
class AccountExpItem final : public ItemKind<AccountExpItem>, public IStackableItem, public IDisplayableItem {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::AccountExp;

    // The template id is fixed to "exp", so two of these items differ only in their amount.
    explicit AccountExpItem(int amount = 0) : ItemKind("exp"), amount_(amount) {}

    static GameItemPtr decode(const std::vector<std::string>& variables);
    static std::string encode(const GameItem& item);
    static void dispatchReward(const GameItemPtr& item, GameItemList& rewardItems);

    int amount() const { return amount_; }
    bool predictable() const override { return true; }
    Json toJson() const override;

    // Tests for exactly zero, so a negative amount does not count as zero.
    bool isZero() const override { return amount_ == 0; }
    // Changes this object in place, as `deduct` does. Code that merges a shared list, such as
    // `collapse`, therefore increments a clone and leaves the caller's item alone.
    void increment(const IStackableItem& item) override;
    void deduct(const IStackableItem& item) override;
    std::string getAmountString() const override { return std::to_string(amount_); }

    std::string getDisplayAmount(int maxLength) const override;
    // The whole number in decimal without a length limit: 1234567 gives "1234567".
    std::string fullAmount() const override { return getAmountString(); }
    int rarity() const override { return 0; }
    std::string displayIconName() const override { return "icon_accountExp"; }
    LocalizationKey displayName() const override { return "gameItem_exp_displayName"; }
    LocalizationKey description() const override { return "gameItem_exp_description"; }
    // The key is empty for every sorting, so it cannot put one such item before another.
    SortKey getSorting(SortingType) const override { return {}; }

private:
    int amount_;
};

/// Extends the subscription `templateId`. The subscription controller registers its dispatcher.
class SubscriptionItem final : public ItemKind<SubscriptionItem> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Subscription;

    // The subscription id is kept as the template id, not in a field of its own. The value is a
    // length of time, so it means nothing until it is added to some starting moment.
    SubscriptionItem(std::string subscriptionId, int seconds)
        : ItemKind(std::move(subscriptionId)), seconds_(seconds) {}

    static GameItemPtr decode(const std::vector<std::string>& variables);
    static std::string encode(const GameItem& item);
    static GameItemPtr convert(const Json& itemMap);

    int seconds() const { return seconds_; }
    bool predictable() const override { return true; }
    Json toJson() const override;

private:
    int seconds_;
};

/// Sets the expiry of the subscription `templateId`. The subscription controller registers its dispatcher.
class DateSubscriptionItem final : public ItemKind<DateSubscriptionItem> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::DateSubscription;

    // Holds a fixed moment where `SubscriptionItem` holds a length, so the result does not depend
    // on when the item is applied.
    DateSubscriptionItem(std::string subscriptionId, DateTime expireAt)
        : ItemKind(std::move(subscriptionId)), expireAt_(expireAt) {}

    static GameItemPtr decode(const std::vector<std::string>& variables);
    static std::string encode(const GameItem& item);
    static GameItemPtr convert(const Json& itemMap);

    DateTime expireAt() const { return expireAt_; }
    bool predictable() const override { return true; }
    Json toJson() const override;

private:
    DateTime expireAt_;
};

/// A picture, a rarity and an amount text, which grant nothing.
class DisplayItem final : public ItemKind<DisplayItem>, public IDisplayableItem {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Display;
    static constexpr const char* TEMPLATE_ID_SEPARATOR = ",";

    explicit DisplayItem(std::string templateId) : ItemKind(std::move(templateId)) {}
    DisplayItem(const std::string& iconName, int rarity, const std::string& amount, const std::string& displayNameKey,
                const std::string& descriptionKey);

    static GameItemPtr decode(const std::vector<std::string>& variables);
    /// Stands for an empty cell; always the same object.
    static const std::shared_ptr<const DisplayItem>& nullItem();

    // The other three kinds here answer true.
    bool predictable() const override { return false; }
    Json toJson() const override;

    std::string displayAmount() const override { return amount; }
    // The amount is a ready-made text and not a number, so the length limit is ignored and a long
    // text comes back whole.
    std::string getDisplayAmount(int) const override { return amount; }
    std::string fullAmount() const override { return fullAmount_; }
    int rarity() const override { return rarity_; }
    std::string displayIconName() const override { return iconName; }
    LocalizationKey displayName() const override { return displayName_; }
    LocalizationKey description() const override { return description_; }
    SortKey getSorting(SortingType sorting) const override;

private:
    std::string iconName;
    // Zero unless a constructor sets it, which is also the rarity of account experience.
    int rarity_ = 0;
    std::string amount;
    // Kept apart from `amount`, so the full text may differ from the short one.
    std::string fullAmount_;
    LocalizationKey displayName_;
    LocalizationKey description_;
};

} // namespace ZuGameEngine
