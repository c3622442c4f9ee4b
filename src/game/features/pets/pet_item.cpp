#include "game/features/pets/pet_item.h"

namespace Kelvo::Marchfall {

PetItem::PetItem(const std::string& templateId) : PetItem(PetInfo::manager().at(templateId)) {}

PetItem::PetItem(const PetInfo& info) : ItemKind(info.petId, info.levelTable, info.starLevelTable) {}

} // namespace Kelvo::Marchfall
