/*
 * Groups the loaded skills by enemy id once loading completes, so that a query only picks a ready
 * list.
 */
#include "game/info/enemy_skill_info.h"

namespace Kelvo::Marchfall::Info {

const InfoList<EnemySkillInfo>& EnemySkillInfo::Manager::getEnemySkills(const std::string& enemyId) const {
    return _skillDictionary[enemyId];
}

void EnemySkillInfo::Manager::onLoadComplete() {
    _skillDictionary.rebuild(values(), &EnemySkillInfo::enemyId);
}

} // namespace Kelvo::Marchfall::Info
