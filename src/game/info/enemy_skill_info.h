#pragma once

#include "core/containers/property_block.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

#include <optional>

namespace Kelvo::Marchfall::Info {

/// One skill of an enemy. Index 1 is the normal attack and 2 the critical attack.
struct EnemySkillInfo : ConfigInfo<std::pair<std::string, int>, EnemySkillInfo> {
    std::string enemyId;
    int skillIdx = 0;
    std::optional<float> skillRange;      ///< The unit's attack range when absent.
    std::optional<float> previewDuration; ///< Seconds of warning before it strikes.
    PropertyBlock extraData;

    bool isAbility() const { return skillIdx >= 3 && skillIdx <= 99; }
    bool isPassive() const { return skillIdx >= 101 && skillIdx <= 199; }

    class Manager;
    Key _key() const { return {enemyId, skillIdx}; }
    static const RecordLayout& layout();
};

class EnemySkillInfo::Manager final : public ConfigInfoManager<std::pair<std::string, int>, EnemySkillInfo> {
public:
    /// The enemy's skills in table order.
    const InfoList<EnemySkillInfo>& getEnemySkills(const std::string& enemyId) const;

private:
    void onLoadComplete() override;

    InfoGroups<std::string, EnemySkillInfo> _skillDictionary;
};

} // namespace Kelvo::Marchfall::Info
