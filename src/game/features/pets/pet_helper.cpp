/*
 * Supplies the flat stats of pets and gathers the table rows that describe one pet skill at a
 * given star.
 */
#include "game/features/pets/pet_helper.h"

#include "core/log.h"
#include "game/info/pet_info.h"
#include "game/info/pet_skill_info.h"
#include "game/info/pet_texts.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::PetHelper {

Dungeon::UnitStatTemplate createUnitStatTemplate() {
    return {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
}

// Looks up three rows in turn, and the first one missing ends the search with an empty result. The
// skill must come first, since it holds the stat rows and the index for the display row. The
// result refers to the table rows without copying them.
std::optional<SkillData> tryGetSkillData(const std::string& petId, const LevelRecord& starLevelRecord,
                                         int petSkillIndex) {
    const int star = starLevelRecord.level();
    // Returns nullopt, so a failed lookup can log and leave in a single statement.
    const auto missing = [&](const char* problem) {
        LogUtil::logError(fmt::format("PetUI.setSkill: {}, pet: {}, star: {}", problem, petId, star));
        return std::nullopt;
    };
    const PetSkillInfo* skill = PetSkillInfo::manager().tryGetValue({petId, petSkillIndex});
    if (!skill)
        return missing("SkillInfo not found");
    const PetSkillStatInfo* stat = skill->statInfos.find(star);
    if (!stat)
        return missing("incorrect starLevel in skill info");
    const PetSkillDisplayInfo* display = PetSkillDisplayInfo::manager().tryGetValue({petId, skill->skillIdx});
    if (!display)
        return missing("PetSkillDisplayInfo not found");
    return SkillData{*skill, *stat, *display};
}

} // namespace Kelvo::Marchfall::PetHelper
