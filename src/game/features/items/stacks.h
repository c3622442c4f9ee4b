#pragma once

#include "framework/economy/stackable_item.h"
#include "game/info/character_texts.h"
#include "game/info/consumable_texts.h"
#include "game/info/pet_info.h"
#include "game/info/pet_texts.h"
#include "game/info/relic_texts.h"

namespace Kelvo::Marchfall {

/// A stack that shows the table record of its template id.
template <class Derived, class Record>
class RecordStack : public ItemKind<Derived, DisplayableStack> {
public:
    using ItemKind<Derived, DisplayableStack>::ItemKind;

    int rarity() const override { return info().rarity; }
    std::string displayIconName() const override { return info().iconName; }
    LocalizationKey displayName() const override { return texts().displayName; }
    LocalizationKey description() const override { return texts().description; }

protected:
    /// Whether the table still has the stack's template. Each kind names it as its validator.
    static bool isKnown(const StackableItem& item) { return Record::manager().containsKey(item.templateId()); }
    /// Each kind names it after its record.
    const Record& info() const { return Record::manager().at(this->templateId()); }

private:
    /// Where the record keeps its name and description: apart from its numbers, or among them.
    const auto& texts() const {
        if constexpr (requires { info().texts; }) {
            return *info().texts;
        } else {
            return info();
        }
    }
};

/// What levels up one hero, pet or relic. Shards sort by name only.
template <class Derived, class Record>
class ShardItem : public RecordStack<Derived, Record> {
public:
    using RecordStack<Derived, Record>::RecordStack;

    SortKey getSorting(SortingType sorting) const override {
        return sorting == SortingType::Name ? IDisplayableItem::getSorting(sorting) : SortKey();
    }
};

class CharacterShardItem final : public ShardItem<CharacterShardItem, CharacterInfo> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::CharacterShard;
    using ShardItem::ShardItem;

    static bool isCharacterExist(const StackableItem& item) { return isKnown(item); }
    const CharacterInfo& characterInfo() const { return info(); }
};

class PetShardItem final : public ShardItem<PetShardItem, PetInfo> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::PetShard;
    using ShardItem::ShardItem;

    static bool isPetExist(const StackableItem& item) { return isKnown(item); }
    const PetInfo& petInfo() const { return info(); }
};

class RelicShardItem final : public ShardItem<RelicShardItem, RelicInfo> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::RelicShard;
    using ShardItem::ShardItem;

    static bool isRelicExist(const StackableItem& item) { return isKnown(item); }
    const RelicInfo& relicInfo() const { return info(); }
};

class ConsumableItem final : public RecordStack<ConsumableItem, ConsumableInfo> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Consumable;
    using RecordStack::RecordStack;

    static bool isConsumableExist(const StackableItem& item) { return isKnown(item); }
    const ConsumableInfo& consumableInfo() const { return info(); }

    Json toJson() const override;
};

} // namespace Kelvo::Marchfall
