#include "game/features/pets/pet_item.h"

#include "game/features/items/upgrade_costs.h"

namespace Kelvo::Marchfall {

PetItem::PetItem(const std::string& templateId) : PetItem(PetInfo::manager().at(templateId)) {}

PetItem::PetItem(const PetInfo& info) : ItemKind(info.petId, info.levelTable, info.starLevelTable) {}

ShardOwner PetItem::shardOwner() const {
    return {ItemTypes::PetShard, templateId()};
}

} // namespace Kelvo::Marchfall
