#pragma once

#include "game/features/items/starred_item.h"
#include "game/info/pet_info.h"

namespace Kelvo::Marchfall {

/// A pet, with its level and star.
class PetItem final : public ItemKind<PetItem, StarredItem> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Pet;

    /// At the first level and star. Throws KeyNotFoundException for an unknown id.
    explicit PetItem(const std::string& templateId);

    const PetInfo& petInfo() const { return PetInfo::manager().at(templateId()); }

    bool predictable() const override { return false; }
    ShardOwner shardOwner() const override;
    int rarity() const override { return petInfo().rarity; }
    std::string displayIconName() const override { return petInfo().iconName; }
    LocalizationKey displayName() const override { return petInfo().displayName; }
    LocalizationKey description() const override { return petInfo().description; }

private:
    explicit PetItem(const PetInfo& info);
};

using PetItemPtr = std::shared_ptr<const PetItem>;

} // namespace Kelvo::Marchfall
