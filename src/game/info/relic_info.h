#pragma once

#include "core/containers/ordered_map.h"
#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "game/info/effect_level_info.h"
#include "game/info/namespaces.h"

#include <limits>

namespace Kelvo::Marchfall::Info {

using RelicInfoSkillStatInfo = EffectLevelInfo;

/// An account-wide item that grants heroes more with each of its levels.
struct RelicInfo : ConfigInfo<std::string, RelicInfo> {
    std::string relicId;
    int rarity = 0;
    std::string iconName;
    OrderedMap<int, RelicInfoSkillStatInfo> statInfos;

    /// Its name, description and the description of its effect, in `game/info/relic_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    class Manager;
    const Key& _key() const { return relicId; }
    static const RecordLayout& layout();
};

class RelicInfo::Manager final : public ConfigInfoManager<std::string, RelicInfo> {
public:
    /// The relics of that rarity, in alphabetical order of their ids.
    const InfoList<RelicInfo>& getInfosByRarity(int rarity) const;
    bool hasRarity(int rarity) const { return !getInfosByRarity(rarity).empty(); }
    /// Without relics, these are the largest and the smallest `int`.
    int minRarity() const { return minRarity_; }
    int maxRarity() const { return maxRarity_; }

private:
    void onLoadComplete() override;

    InfoGroups<int, RelicInfo> relicInfoByRarity;
    int minRarity_ = std::numeric_limits<int>::max();
    int maxRarity_ = std::numeric_limits<int>::min();
};

/// What the relics of one rarity cost to summon, and the table they level along.
struct RelicRarityInfo : ConfigInfo<int, RelicRarityInfo> {
    int rarity = 0;
    int summonLevel = 0;
    std::vector<std::string> summonCosts;
    std::string levelTableId;

    Key _key() const { return rarity; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
