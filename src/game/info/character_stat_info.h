#pragma once

#include "core/numbers/big_int.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// A hero's base values at one level.
struct CharacterStatLevelInfo {
    int level = 0;
    BigInt attack;
    BigInt defense;
    BigInt health;
    float criticalChance = 0;
    float criticalResist = 0;
    float criticalDamageMultiplier = 0;
    float vulnerableHitChance = 0;
    float vulnerableHitDamageMultiplier = 0;
    float damageReductionChance = 0;
    float damageReductionMultiplier = 0;
    BigInt accuracy;
    BigInt evasion;
    float moveSpeed = 0;
    float attackRange = 0;

    static const RecordLayout& layout();
};

/// Base values by level.
struct CharacterStatInfo : ConfigInfo<std::string, CharacterStatInfo> {
    std::string key;
    std::vector<CharacterStatLevelInfo> levelInfos;

    /// The first row of that level, or null.
    const CharacterStatLevelInfo* findLevel(int level) const;

    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

/// Factors on a level's base values. Those of move speed and attack range are stored but not applied.
struct CharacterStatFactors {
    float attack = 1;
    float defense = 1;
    float health = 1;
    float criticalChance = 1;
    float criticalResist = 1;
    float criticalDamageMultiplier = 1;
    float vulnerableHitChance = 1;
    float vulnerableHitDamageMultiplier = 1;
    float damageReductionChance = 1;
    float damageReductionMultiplier = 1;
    float accuracy = 1;
    float evasion = 1;
    float moveSpeed = 1;
    float attackRange = 1;
};

struct CharacterRarityInfo : CharacterStatFactors {
    int rarity = 0;

    static const RecordLayout& layout();
};

/// Factors by rarity.
struct CharacterRarityStatInfo : ConfigInfo<std::string, CharacterRarityStatInfo> {
    std::string key;
    std::vector<CharacterRarityInfo> rarityInfos;

    /// The first row of that rarity, or null.
    const CharacterRarityInfo* findRarity(int rarity) const;

    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

struct CharacterStarInfo : CharacterStatFactors {
    int star = 0;

    static const RecordLayout& layout();
};

/// Factors by star.
struct CharacterStarStatInfo : ConfigInfo<std::string, CharacterStarStatInfo> {
    std::string key;
    std::vector<CharacterStarInfo> starInfos;

    /// The first row of that star, or null.
    const CharacterStarInfo* findStar(int star) const;

    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

/// Base values by rarity and star. The hero's stats are not computed from these.
struct CharacterRarityStarInfo : ConfigInfo<std::pair<int, int>, CharacterRarityStarInfo> {
    int rarity = 0;
    int star = 0;
    float attack = 0;
    float defense = 0;
    float health = 0;
    float criticalChance = 0;
    float criticalDamageMultiplier = 0;
    float accuracy = 0;
    float evasion = 0;
    float moveSpeed = 0;

    class Manager;
    Key _key() const { return {rarity, star}; }
    static const RecordLayout& layout();
};

class CharacterRarityStarInfo::Manager final : public ConfigInfoManager<std::pair<int, int>, CharacterRarityStarInfo> {
};

} // namespace Kelvo::Marchfall::Info
