#pragma once

#include "core/containers/ordered_map.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"
#include "game/info/skill_stat_info.h"
#include "game/info/status_effect_type.h"

namespace Kelvo::Marchfall::Info {

struct CharacterSkillStatInfo : SkillStatInfo {
    static const RecordLayout& layout();
};

/// One skill of a hero. Index 1 is the normal attack, 2 the critical attack, 3 the ability, 101 to 199 passives.
struct CharacterSkillInfo : ConfigInfo<std::pair<std::string, int>, CharacterSkillInfo> {
    std::string characterId;
    int skillIdx = 0;
    std::optional<float> skillRange; ///< The unit's attack range when absent.
    OrderedMap<int, CharacterSkillStatInfo> statInfos;

    /// The parameters at that star, or null.
    const CharacterSkillStatInfo* tryGetStatInfo(int starLevel) const { return statInfos.find(starLevel); }

    class Manager;
    Key _key() const { return {characterId, skillIdx}; }
    static const RecordLayout& layout();
};

/// A table of skills that also lists those of each hero, in table order.
template <class TValue>
class CharacterSkillManager : public ConfigInfoManager<std::pair<std::string, int>, TValue> {
public:
    const InfoList<TValue>& getSkillInfosByCharacter(const std::string& characterId) const {
        return _skillDictionary[characterId];
    }

private:
    void onLoadComplete() override { _skillDictionary.rebuild(this->values(), &TValue::characterId); }

    InfoGroups<std::string, TValue> _skillDictionary;
};

class CharacterSkillInfo::Manager final : public CharacterSkillManager<CharacterSkillInfo> {};

struct HeroDeployBonusSkillStatInfo : SkillStatInfo {
    static const RecordLayout& layout();
};

/// A status effect that a hero grants to formation slots chosen relative to its own.
struct HeroDeployBonusSkillInfo : ConfigInfo<std::pair<std::string, int>, HeroDeployBonusSkillInfo> {
    std::string characterId;
    int skillIdx = 0;
    std::string trigger; ///< "OnAssign", "OnReachInterval(seconds)", "OnBeforeDie" or "OnDead".
    Dungeon::StatusEffect::Type statusType{};
    std::vector<std::string> positions; ///< "All", "Vertical(x)", "Horizontal(y)" or "Direction(x,y,dx,dy,count)".
    OrderedMap<int, HeroDeployBonusSkillStatInfo> statInfos;

    class Manager;
    Key _key() const { return {characterId, skillIdx}; }
    static const RecordLayout& layout();
};

class HeroDeployBonusSkillInfo::Manager final : public CharacterSkillManager<HeroDeployBonusSkillInfo> {};

} // namespace Kelvo::Marchfall::Info
