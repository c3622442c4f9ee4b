#pragma once

#include "core/numbers/big_int.h"
#include "core/values/pair.h"
#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "game/info/namespaces.h"

#include <memory>

namespace Kelvo::Marchfall::Info {

/// One stage of a world: its opponents, the factors on their stats, and its rewards.
struct StageInfo : ConfigInfo<StringIntPair, StageInfo> {
    std::string worldId;
    int stage = 0;
    BigInt healthMultiplier{1};
    BigInt attackMultiplier{1};
    BigInt defenseMultiplier{1};
    BigInt accuracyMultiplier{1};
    BigInt evasionMultiplier{1};
    BigInt bossHealthMultiplier{1};
    BigInt bossAttackMultiplier{1};
    BigInt bossDefenseMultiplier{1};
    BigInt bossAccuracyMultiplier{1};
    BigInt bossEvasionMultiplier{1};
    std::string bossPatternId;
    std::vector<std::string> enemyIds;
    std::vector<std::string> dropRewards;  ///< Item strings, or "Optional(number,item)".
    std::vector<std::string> clearRewards; ///< Paid on the first win.
    std::vector<std::string> bonusEffects;
    std::vector<StringPair> bonusModifiers;
    float bossCameraFocusTime = 0;
    /// Its name, in `game/info/battle_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    class Manager;
    Key _key() const { return {worldId, stage}; }
    static const RecordLayout& layout();
};

class StageInfo::Manager final : public ConfigInfoManager<StringIntPair, StageInfo> {
public:
    /// The world's stages in ascending order.
    const InfoList<StageInfo>& getInfosByWorld(const std::string& worldId) const;

private:
    void onLoadComplete() override;

    InfoGroups<std::string, StageInfo> stageInfoByWorld;
};

/// A run of stages with its own scene and music. Worlds are chained by `nextWorldId`.
struct WorldInfo : ConfigInfo<std::string, WorldInfo> {
    std::string worldId;
    std::string nextWorldId;
    std::string banner;
    std::string bgmEvent;
    std::string templatePath;
    std::string cameraTemplatePath;
    std::string bossAppearEventName;
    /// Its name, in `game/info/battle_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    class Manager;
    const Key& _key() const { return worldId; }
    static const RecordLayout& layout();
};

class WorldInfo::Manager final : public ConfigInfoManager<std::string, WorldInfo> {
public:
    Manager();
    ~Manager() override;

    const WorldInfo* getPreviousWorldInfo(const std::string& worldId) const;
    /// The first world of the chain that the world lies on; null when the chain has no beginning.
    const WorldInfo* getStartingWorldInfo(const std::string& worldId) const;

private:
    void onLoadComplete() override;
    void indexChainFrom(const WorldInfo& start);

    /// The worlds before and at the start of each world's chain, kept out of this header.
    struct Chains;
    std::unique_ptr<Chains> chains;
};

} // namespace Kelvo::Marchfall::Info
