#pragma once

#include "game/features/heroes/fwd.h"
#include "game/features/items/starred_item.h"
#include "game/info/character_info.h"

namespace Kelvo::Marchfall {

/// A hero or a squad, with its level and star.
class CharacterItem : public ItemKind<CharacterItem, StarredItem> {
public:
    static constexpr const char* ITEM_TYPE = ItemTypes::Character;

    /// At the first level and star. Throws KeyNotFoundException for an unknown id.
    explicit CharacterItem(const std::string& templateId);

    const CharacterInfo& characterInfo() const { return CharacterInfo::manager().at(templateId()); }
    CharacterType characterType() const { return characterInfo().type; }
    CharacterClass characterClass() const { return characterInfo().class_; }
    /// The soldiers of a squad at its star.
    virtual int getSquadUnitCount() const;

    bool predictable() const override { return true; }
    ShardOwner shardOwner() const override;
    int rarity() const override { return characterInfo().rarity; }
    std::string displayIconName() const override { return characterInfo().iconName; }
    LocalizationKey displayName() const override { return characterInfo().displayName; }
    LocalizationKey description() const override { return characterInfo().description; }

private:
    explicit CharacterItem(const CharacterInfo& info);
};

} // namespace Kelvo::Marchfall
