/*
 * Fills one engine component registry with the battle skills by handing it in turn to the
 * registrars for abilities, critical attacks and passives.
 */
#include "game/battle/skills/components.h"

#include "game/battle/skills/abilities/ability_templates.h"
#include "game/battle/skills/criticals/critical_templates.h"
#include "game/battle/skills/passives/passive_templates.h"

namespace Kelvo::Marchfall::Dungeon {

void registerSkillComponents(Engine::ComponentRegistry& registry) {
    registerAbilitySkills(registry);
    registerCriticalSkills(registry);
    registerPassiveSkills(registry);
}

} // namespace Kelvo::Marchfall::Dungeon
