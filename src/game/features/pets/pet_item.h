#pragma once

#include "game/features/items/starred_item.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {
struct PetInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall {

/// A pet, with its level and star.
class PetItem final : public ItemKind<PetItem, StarredItem> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Pet;

    /// At the first level and star. Throws KeyNotFoundException for an unknown id.
    explicit PetItem(const std::string& templateId);

    const PetInfo& petInfo() const;

    bool predictable() const override { return false; }
    ShardOwner shardOwner() const override;
    int rarity() const override;
    std::string displayIconName() const override;
    LocalizationKey displayName() const override;
    LocalizationKey description() const override;

private:
    explicit PetItem(const PetInfo& info);
};

using PetItemPtr = std::shared_ptr<const PetItem>;

} // namespace Kelvo::Marchfall
