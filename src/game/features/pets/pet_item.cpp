/*
 * Backs a pet item with its table row: construction hands the row's id, level table and star table
 * to the base, while rarity, icon and texts are read by looking the row up again by template id.
 */
#include "game/features/pets/pet_item.h"

#include "core/text/localization_key.h"
#include "game/features/items/upgrade_costs.h"
#include "game/info/pet_info.h"
#include "game/info/pet_texts.h"

namespace Kelvo::Marchfall {

// The lookup runs before the base is built, so an unknown id leaves no half-made item.
PetItem::PetItem(const std::string& templateId) : PetItem(PetInfo::manager().at(templateId)) {}

PetItem::PetItem(const PetInfo& info) : ItemKind(info.petId, info.levelTable, info.starLevelTable) {}

const PetInfo& PetItem::petInfo() const {
    return PetInfo::manager().at(templateId());
}

int PetItem::rarity() const {
    return petInfo().rarity;
}

std::string PetItem::displayIconName() const {
    return petInfo().iconName;
}

LocalizationKey PetItem::displayName() const {
    return petInfo().texts->displayName;
}

LocalizationKey PetItem::description() const {
    return petInfo().texts->description;
}

ShardOwner PetItem::shardOwner() const {
    return {ItemTypes::PetShard, templateId()};
}

} // namespace Kelvo::Marchfall
