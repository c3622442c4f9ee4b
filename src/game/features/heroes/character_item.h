#pragma once

#include "game/features/heroes/fwd.h"
#include "game/features/items/starred_item.h"
#include "game/info/character_type.h"

namespace Kelvo::Marchfall {

/// A hero or a squad, with its level and star.
class CharacterItem : public ItemKind<CharacterItem, StarredItem> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Character;

    /// At the first level and star. Throws KeyNotFoundException for an unknown id.
    explicit CharacterItem(const std::string& templateId);

    const CharacterInfo& characterInfo() const;
    CharacterType characterType() const;
    CharacterClass characterClass() const;
    /// The soldiers of a squad at its star.
    virtual int getSquadUnitCount() const;

    bool predictable() const override { return true; }
    ShardOwner shardOwner() const override;
    int rarity() const override;
    std::string displayIconName() const override;
    LocalizationKey displayName() const override;
    LocalizationKey description() const override;

private:
    explicit CharacterItem(const CharacterInfo& info);
};

} // namespace Kelvo::Marchfall
