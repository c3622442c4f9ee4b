#pragma once

#include "framework/economy/fwd.h"

#include <boost/describe/enum.hpp>
#include <string>
#include <typeinfo>
#include <variant>

namespace ZuEngine {
class Json;
struct LocalizationKey;
} // namespace ZuEngine

namespace ZuGameEngine {

/// The type ids: the first word of an item string. None contains a "-".
namespace ItemTypes {
inline constexpr char Currency[] = "currency";
inline constexpr char Subscription[] = "subscription";
inline constexpr char DateSubscription[] = "dateSubscription";
inline constexpr char Energy[] = "energy";
inline constexpr char AccountExp[] = "accountExp";
inline constexpr char Display[] = "display";
inline constexpr char Character[] = "character";
inline constexpr char CharacterShard[] = "characterShard";
inline constexpr char RelicShard[] = "relicShard";
inline constexpr char Consumable[] = "consumable";
inline constexpr char Accessory[] = "accessory";
inline constexpr char Pet[] = "pet";
inline constexpr char PetShard[] = "petShard";
} // namespace ItemTypes

enum class SortingType { Rarity, Name, Level, StarLevel };
BOOST_DESCRIBE_ENUM(SortingType, Rarity, Name, Level, StarLevel)

/// Throws an `ArgumentOutOfRangeException` for a value without a name.
std::string toStr(SortingType type);

/// The default, an empty text, is the answer of whatever has nothing to sort by.
using SortKey = std::variant<std::string, int>;

/// What stores tell their entries apart by.
class IKeyed {
public:
    virtual ~IKeyed() = default;
    virtual const std::string& uniqueKey() const = 0;
};

class ISortable : public virtual IKeyed {
public:
    virtual SortKey getSorting(SortingType sorting) const = 0;
};

/// What an item cell shows.
class IDisplayableItem : public ISortable {
public:
    /// The short form, by default within the game setting "amountMaxLength".
    virtual std::string displayAmount() const;
    virtual std::string getDisplayAmount(int maxLength) const = 0;
    virtual std::string fullAmount() const = 0;
    virtual int rarity() const = 0;
    virtual std::string displayIconName() const = 0;
    virtual LocalizationKey displayName() const = 0;
    virtual LocalizationKey description() const = 0;

    /// By default the rarity and the localized name, and nothing for the levels.
    SortKey getSorting(SortingType sorting) const override;
};

/// An item whose amounts add up. An item of another key or kind is refused with an `ArgumentException`.
class IStackableItem : public virtual IKeyed {
public:
    virtual bool isZero() const = 0;
    virtual void increment(const IStackableItem& item) = 0;
    virtual void deduct(const IStackableItem& item) = 0;
    virtual std::string getAmountString() const = 0;
};

/// Anything that the player can own, spend, receive or be shown as a reward. Items have no value equality: stores
/// compare their `uniqueKey`. A kind derives through `ItemKind`.
class GameItem : public virtual IKeyed {
public:
    /// The table record or definition that the item stands for.
    const std::string& templateId() const { return templateId_; }
    std::string itemType() const { return enforcedType(); }
    /// By default the template id.
    const std::string& uniqueKey() const override { return templateId_; }
    /// Whether a reward of this kind can be known before a service confirms it.
    virtual bool predictable() const = 0;

    virtual std::string toString() const;
    /// "templateId" and "itemType"; a kind adds its own members.
    virtual Json toJson() const;

    std::shared_ptr<GameItem> clone() const { return cloneItem(); }
    /// Throws an `InvalidCastException` when the item is not a `T`.
    template <class T>
    std::shared_ptr<T> cloneAs() const {
        auto copy = std::dynamic_pointer_cast<T>(cloneItem());
        if (!copy)
            throwNotA(typeid(T));
        return copy;
    }

    /// The item as a kind or an interface, or null: `item->as<IDisplayableItem>()`.
    template <class T>
    const T* as() const {
        return dynamic_cast<const T*>(this);
    }

    [[noreturn]] void throwNotA(const std::type_info& type) const;

protected:
    explicit GameItem(std::string templateId = {}) : templateId_(std::move(templateId)) {}

    virtual const char* enforcedType() const = 0;
    virtual std::shared_ptr<GameItem> cloneItem() const = 0;
    /// For constructors only.
    void setTemplateId(std::string templateId) { templateId_ = std::move(templateId); }

private:
    std::string templateId_;
};

/// Supplies a kind's type id and cloning. `Base`'s constructors are inherited:
///
///     class PetItem final : public ItemKind<PetItem>, public IDisplayableItem {
///     public:
///         static constexpr const char* ITEM_TYPE = ItemTypes::Pet;
///         explicit PetItem(std::string id) : ItemKind(std::move(id)) {}
template <class Derived, class Base = GameItem>
class ItemKind : public Base {
public:
    using Base::Base;

    std::shared_ptr<Derived> clone() const { return this->template cloneAs<Derived>(); }

protected:
    const char* enforcedType() const override { return Derived::ITEM_TYPE; }
    std::shared_ptr<GameItem> cloneItem() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

/// The item as a kind or an interface; null when it is none.
template <class T, class From>
std::shared_ptr<const T> tryItemAs(const std::shared_ptr<From>& item) {
    return std::dynamic_pointer_cast<const T>(item);
}

/// Null stays null; an item of another kind is an `InvalidCastException`.
template <class T, class From>
std::shared_ptr<const T> itemAs(const std::shared_ptr<From>& item) {
    auto cast = tryItemAs<T>(item);
    if (item && !cast)
        dynamic_cast<const GameItem&>(*item).throwNotA(typeid(T));
    return cast;
}

} // namespace ZuGameEngine
