#pragma once

#include "core/containers/property_block.h"
#include "core/numbers/big_int.h"
#include "core/text/localization_key.h"
#include "engine/math/vector.h"
#include "framework/tables/config_info.h"
#include "game/info/enemy_type.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// An opponent: an ordinary enemy, a boss or a boss's minion.
struct EnemyInfo : ConfigInfo<std::string, EnemyInfo> {
    std::string enemyId;
    EnemyType type{};
    EnemyClass class_{};
    std::string enemyStatId;
    LocalizationKey displayName;
    std::string iconName;
    std::string portraitPath;
    std::string uiModelPath;
    std::string templatePath;

    const Key& _key() const { return enemyId; }
    static const RecordLayout& layout();
};

/// Base stats that enemies share. A stage multiplies the five big numbers.
struct EnemyStatInfo : ConfigInfo<std::string, EnemyStatInfo> {
    std::string enemyStatId;
    BigInt health;
    BigInt attack;
    BigInt defense;
    BigInt accuracy;
    BigInt evasion;
    float attackSpeed = 0;
    float moveSpeed = 0;
    float criticalChance = 0;
    float criticalResist = 0;
    float criticalDamageMultiplier = 0;
    float attackRange = 0;
    int unitCount = 0; ///< How many of them one camp keeps on the field.
    float scanAreaRadius = 0;
    float vulnerableHitChance = 0;
    float vulnerableHitDamageMultiplier = 0;
    float damageReductionChance = 0;
    float damageReductionMultiplier = 0;

    const Key& _key() const { return enemyStatId; }
    static const RecordLayout& layout();
};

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

/// One enemy of a boss fight, as its pattern's list names it.
struct BossSpawnInfo {
    std::string enemyId;
    std::optional<Engine::Vec2> offset; ///< From the camp's centre; without one, a random point of the camp.

    /// Reads "id" or "id(x,y)", white space aside. Throws FormatException for anything else.
    static BossSpawnInfo parse(std::string_view entry);

    bool operator==(const BossSpawnInfo&) const = default;
};

/// One boss fight.
struct BossPatternInfo : ConfigInfo<std::string, BossPatternInfo> {
    std::string key;
    std::string displayEnemyId;
    std::vector<std::string> enemies; ///< "id" spawns at a random point of the camp, "id(x,y)" at that offset.
    float timeLimit = 0;
    bool requireBossDefeatOnly = false;
    bool forceTargetBoss = false;

    /// `enemies` read, in their order, when the table is installed.
    std::vector<BossSpawnInfo> spawns;

    /// Fills `spawns` from `enemies`. A malformed entry is logged as an error, with the pattern's key, and left out.
    void readSpawns();

    class Manager;
    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

class BossPatternInfo::Manager final : public ConfigInfoManager<std::string, BossPatternInfo> {
    void onLoadComplete() override;
};

} // namespace Kelvo::Marchfall::Info
