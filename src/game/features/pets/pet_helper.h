#pragma once

#include "game/features/pets/pet_item.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Info {
struct PetSkillDisplayInfo;
struct PetSkillInfo;
struct PetSkillStatInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::PetHelper {

/// The rows of one pet skill at one star.
struct SkillData {
    const PetSkillInfo& skillInfo;
    const PetSkillStatInfo& statInfo;
    const PetSkillDisplayInfo& displayInfo;
};

/// Every stat is 1, whichever the pet: pets act through their skills alone.
Dungeon::UnitStatTemplate createUnitStatTemplate();
/// Logs the row that is missing.
std::optional<SkillData> tryGetSkillData(const std::string& petId, const LevelRecord& starLevelRecord,
                                         int petSkillIndex);

} // namespace Kelvo::Marchfall::PetHelper
