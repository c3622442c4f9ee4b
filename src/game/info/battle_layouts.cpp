// The members of the records of enemies, stages and status effects in file order.
// Files written for an older layout still load, as long as new members are only added at the end.

#include "framework/tables/define_layout.h"
#include "framework/tables/define_record_texts.h"
#include "framework/tables/records/achievement_info.h"
#include "game/info/advertisement_info.h"
#include "game/info/battle_texts.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/character_info.h"
#include "game/info/dungeon_reward_multiplier_info.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/lose_suggestion_info.h"
#include "game/info/side_dungeon_texts.h"
#include "game/info/stage_info.h"
#include "game/info/status_effect_info.h"

namespace Kelvo::Marchfall::Info {
namespace {

// The records' own namespace, Kelvo::Marchfall::Info, written with dots. The unnamed namespace
// keeps it private to this translation unit, so another one can define a constant of the same name
// without a clash. Among the layouts that follow, RewardMultiplierInfo lists star twice, first
// under the name "index", so its rows have three places for two members; dropping the first would
// shift the others.
constexpr std::string_view layoutNamespace = "Kelvo.Marchfall.Info";

} // namespace

// clang-format off
RECORD_LAYOUT(EnemyInfo,
    MEMBER(enemyId).required(),
    MEMBER(type),
    MEMBER(class_),
    MEMBER(enemyStatId).refersTo<EnemyStatInfo>(),
    TEXT_MEMBER(displayName),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(portraitPath).holds(TextUse::sprite),
    MEMBER(uiModelPath).holds(TextUse::template_),
    MEMBER(templatePath).holds(TextUse::template_))

RECORD_LAYOUT(EnemyStatInfo,
    MEMBER(enemyStatId).required(),
    MEMBER(health),
    MEMBER(attack),
    MEMBER(defense),
    MEMBER(accuracy),
    MEMBER(evasion),
    MEMBER(attackSpeed),
    MEMBER(moveSpeed),
    MEMBER(criticalChance),
    MEMBER(criticalResist),
    MEMBER(criticalDamageMultiplier),
    MEMBER(attackRange),
    MEMBER(unitCount),
    MEMBER(scanAreaRadius),
    MEMBER(vulnerableHitChance),
    MEMBER(vulnerableHitDamageMultiplier),
    MEMBER(damageReductionChance),
    MEMBER(damageReductionMultiplier))

RECORD_LAYOUT(EnemySkillInfo,
    MEMBER(enemyId).required().refersTo<EnemyInfo>(),
    MEMBER(skillIdx),
    MEMBER(skillRange),
    MEMBER(previewDuration),
    MEMBER(extraData))

RECORD_LAYOUT(BossPatternInfo,
    MEMBER(key).required(),
    MEMBER(displayEnemyId).refersTo<EnemyInfo>(),
    MEMBER(enemies),
    MEMBER(timeLimit),
    MEMBER(requireBossDefeatOnly),
    MEMBER(forceTargetBoss))

RECORD_LAYOUT(StageInfo,
    MEMBER(worldId).required().refersTo<WorldInfo>(),
    MEMBER(stage),
    MEMBER(healthMultiplier),
    MEMBER(attackMultiplier),
    MEMBER(defenseMultiplier),
    MEMBER(accuracyMultiplier),
    MEMBER(evasionMultiplier),
    MEMBER(bossHealthMultiplier),
    MEMBER(bossAttackMultiplier),
    MEMBER(bossDefenseMultiplier),
    MEMBER(bossAccuracyMultiplier),
    MEMBER(bossEvasionMultiplier),
    MEMBER(bossPatternId).refersTo<BossPatternInfo>(),
    MEMBER(enemyIds).refersTo<EnemyInfo>(),
    MEMBER(dropRewards).holds(TextUse::stageDrop),
    MEMBER(clearRewards).holds(TextUse::item),
    MEMBER(bonusEffects),
    MEMBER(bonusModifiers),
    TEXT_MEMBER(displayName),
    MEMBER(bossCameraFocusTime))

RECORD_LAYOUT(WorldInfo,
    MEMBER(worldId).required(),
    MEMBER(nextWorldId).refersTo<WorldInfo>(),
    TEXT_MEMBER(displayName),
    MEMBER(banner).holds(TextUse::sprite),
    MEMBER(bgmEvent).holds(TextUse::sound),
    MEMBER(templatePath).holds(TextUse::template_),
    MEMBER(cameraTemplatePath).holds(TextUse::template_),
    MEMBER(bossAppearEventName).holds(TextUse::sound))

RECORD_LAYOUT(LoseSuggestionInfo,
    MEMBER(order),
    MEMBER(condition).holds(TextUse::condition),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(description),
    MEMBER(action).holds(TextUse::action),
    MEMBER(group))

RECORD_LAYOUT(SideDungeonInfo,
    MEMBER(dungeonId).required(),
    TEXT_MEMBER(name),
    TEXT_MEMBER(description),
    MEMBER(worldId).refersTo<WorldInfo>(),
    MEMBER(backgroundImage).holds(TextUse::sprite),
    MEMBER(monsterImage).holds(TextUse::sprite),
    MEMBER(monsterBackgroundImage).holds(TextUse::sprite),
    MEMBER(unlockCondition).holds(TextUse::condition),
    TEXT_MEMBER(lockedMessage),
    MEMBER(formationKey),
    MEMBER(advertisementId).refersTo<AdvertisementInfo>(),
    MEMBER(advertisementLimit),
    MEMBER(achievementCategory).refersTo<AchievementCategoryInfo>(),
    MEMBER(dungeonGroup).required(),
    MEMBER(dungeonRewardMultipliers).refersTo<DungeonRewardMultiplierInfo>())

RECORD_LAYOUT(SideDungeonBonusEffectInfo,
    MEMBER(effectId).required(),
    MEMBER(description),
    MEMBER(iconName).holds(TextUse::sprite))

RECORD_LAYOUT(RewardMultiplierInfo, MEMBER(star).copyNamed("index"), MEMBER(star), MEMBER(rewardIncrease))

RECORD_LAYOUT(DungeonRewardMultiplierInfo,
    MEMBER(dungeonRewardMultiplierId).required(),
    MEMBER(characterId).refersTo<CharacterInfo>(),
    MEMBER(multiplierInfos))

RECORD_LAYOUT(StatusEffectInfo,
    MEMBER(effectType),
    MEMBER(level),
    MEMBER(displayCategory),
    MEMBER(tags),
    MEMBER(applyMode),
    MEMBER(iconName).holds(TextUse::sprite),
    TEXT_MEMBER(displayName),
    TEXT_MEMBER(description),
    MEMBER(templatePath).holds(TextUse::template_),
    MEMBER(vfxRefPoint),
    MEMBER(param))
// clang-format on

} // namespace Kelvo::Marchfall::Info

// These explicit instantiations emit the RecordTexts members for each record above that has a
// TEXT_MEMBER, five in all. They stand outside Kelvo::Marchfall::Info because C++ wants an
// explicit instantiation in a namespace that encloses its template, and RecordTexts belongs to
// ZuGameEngine. Only members whose definitions are visible at this point are emitted, so the
// includes at the top matter here. Each line may occur once in the whole program; a second copy
// elsewhere breaks the one-definition rule, and the toolchain need not report it.
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::StageInfo::Texts>;
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::WorldInfo::Texts>;
// EnemyStatInfo and EnemySkillInfo have no counterpart here, as their layouts hold no TEXT_MEMBER.
// A record that gains its first one needs a Texts struct and a line in this list.
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::EnemyInfo::Texts>;
// Covers two texts, displayName and description. The descriptions of LoseSuggestionInfo and
// SideDungeonBonusEffectInfo are plain members, so those records are not listed.
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::StatusEffectInfo::Texts>;
// The Texts of this record are not among those in battle_texts.h, which is why
// side_dungeon_texts.h is included as well. They cover name, description and lockedMessage.
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::SideDungeonInfo::Texts>;
