// The members of the framework's records of texts, settings and progress in file order.
// Files written for an older layout still load, as long as new members are only added at the end.

#include "framework/tables/define_layout.h"
#include "framework/tables/define_record_texts.h"
#include "framework/tables/records/achievement_info.h"
#include "framework/tables/records/asset_info.h"
#include "framework/tables/records/daily_login_reward_info.h"
#include "framework/tables/records/daily_reward_info.h"
#include "framework/tables/records/feature_texts.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/localization_info.h"
#include "framework/tables/records/mission_info.h"
#include "framework/tables/records/quest_info.h"
#include "framework/tables/records/tutorial_info.h"
#include "framework/tables/records/whitelist_info.h"

namespace ZuGameEngine {
namespace {

// The unnamed namespace keeps this constant local to the source file, so another one can define
// the same name with a different text. The layouts below describe what a table file stores, which
// can be less than the struct holds: `LevelUpgradeInfo` leaves out `levelId`, because
// `LevelTableInfo::Manager::onLoadComplete` copies it in from the owning table. Their order also
// counts: `endLevel` stands last in `DailyObjectiveInfo`, after `rollCount`, and moving it up
// beside `startLevel` would no longer match existing files.
constexpr std::string_view layoutNamespace = "ZuGameEngine.info";

} // namespace

// clang-format off
RECORD_LAYOUT(LocalizationInfo, MEMBER(key).required(), MEMBER(extraData))

RECORD_LAYOUT(SystemLocalizationInfo, MEMBER(key).required(), MEMBER(extraData))

RECORD_LAYOUT(GlossaryInfo, MEMBER(key).required(), MEMBER(localizationKey).holds(TextUse::textKey), MEMBER(color))

RECORD_LAYOUT(GameSettingInfo, MEMBER(key).required(), MEMBER(value))

RECORD_LAYOUT(AssetInfo, MEMBER(key).required(), MEMBER(values))

RECORD_LAYOUT(AssetBundleInfo, MEMBER(key).required(), MEMBER(values))

RECORD_LAYOUT(AchievementInfo,
    MEMBER(groupId).required(),
    MEMBER(index),
    MEMBER(title),
    MEMBER(description),
    MEMBER(poster),
    MEMBER(category).required().refersTo<AchievementCategoryInfo>(),
    MEMBER(displayOrder),
    MEMBER(action).holds(TextUse::action),
    MEMBER(rewards).holds(TextUse::item),
    MEMBER(objective).holds(TextUse::objective))

RECORD_LAYOUT(AchievementCategoryInfo, MEMBER(category).required(), MEMBER(hidden), MEMBER(title))

RECORD_LAYOUT(BattlePassAchievementInfo,
    MEMBER(index),
    MEMBER(objective).holds(TextUse::objective),
    MEMBER(rewards).holds(TextUse::item),
    MEMBER(extraData))

RECORD_LAYOUT(BattlePassInfo,
    MEMBER(battlePassId).required(),
    MEMBER(unlockCondition).holds(TextUse::condition),
    MEMBER(achievements),
    MEMBER(displayName),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(extraData))

RECORD_LAYOUT(MissionInfo,
    MEMBER(missionId).required(),
    MEMBER(worldId).required(),
    MEMBER(stage),
    MEMBER(missionType),
    MEMBER(unlockCondition).holds(TextUse::condition),
    MEMBER(costs).holds(TextUse::item),
    MEMBER(sweepCosts).holds(TextUse::item),
    MEMBER(rewards).holds(TextUse::item),
    MEMBER(bonusStatusEffectId),
    MEMBER(firstTimeRewards).holds(TextUse::item))

RECORD_LAYOUT(QuestInfo,
    MEMBER(questId).required(),
    MEMBER(groupId),
    MEMBER(index),
    MEMBER(title),
    MEMBER(description),
    MEMBER(unlockConditions).holds(TextUse::condition),
    MEMBER(unlockCosts).holds(TextUse::item),
    MEMBER(objectives).holds(TextUse::objective),
    MEMBER(rewards).holds(TextUse::item),
    MEMBER(action).holds(TextUse::action),
    MEMBER(nextQuestId).refersTo<QuestInfo>())

RECORD_LAYOUT(TutorialInfo,
    MEMBER(type),
    MEMBER(id),
    MEMBER(rewards).holds(TextUse::item),
    MEMBER(isRestore),
    MEMBER(isSkippable))

RECORD_LAYOUT(DailyObjectiveTaskInfo,
    MEMBER(taskId),
    MEMBER(objective).holds(TextUse::objective),
    MEMBER(rewards).holds(TextUse::item),
    MEMBER(description),
    MEMBER(action).holds(TextUse::action))

RECORD_LAYOUT(DailyObjectiveInfo,
    MEMBER(groupId).required(),
    MEMBER(startLevel),
    MEMBER(taskInfos),
    MEMBER(allClearRewards).holds(TextUse::item),
    MEMBER(rollCount),
    MEMBER(endLevel))

RECORD_LAYOUT(FeatureUnlockInfo,
    MEMBER(featureId).required(),
    MEMBER(conditions).holds(TextUse::condition),
    TEXT_MEMBER(displayMessage))

RECORD_LAYOUT(FeatureCycleInfo,
    MEMBER(featureId).required(),
    MEMBER(cycleType),
    MEMBER(startDay),
    MEMBER(startHour),
    MEMBER(endDay),
    MEMBER(endHour),
    MEMBER(duration))

RECORD_LAYOUT(ExperimentPortionInfo,
    MEMBER(portion),
    MEMBER(start),
    MEMBER(end),
    MEMBER(experimentId),
    MEMBER(uniqueIndex))

RECORD_LAYOUT(ExperimentInfo, MEMBER(totalPortions), MEMBER(portionInfos))

RECORD_LAYOUT(StatisticsWhitelistInfo, MEMBER(type), MEMBER(values))

RECORD_LAYOUT(UserCounterSubscriberWhitelistInfo, MEMBER(subscriberId), MEMBER(allowActions))

RECORD_LAYOUT(UserCounterWhitelistInfo, MEMBER(counterId).required(), MEMBER(subscriberInfos))

RECORD_LAYOUT(DailyLoginRewardDayInfo,
    MEMBER(day),
    MEMBER(rewards).holds(TextUse::item),
    MEMBER(style),
    MEMBER(mailTitle))

RECORD_LAYOUT(DailyLoginRewardInfo,
    MEMBER(calendarId).required(),
    MEMBER(looping),
    MEMBER(canClaimPreviousDays),
    MEMBER(dayInfo),
    MEMBER(condition).holds(TextUse::condition),
    MEMBER(order),
    MEMBER(startTime),
    MEMBER(expiryTime),
    MEMBER(completionRewards).holds(TextUse::item),
    MEMBER(completionMailRewards).holds(TextUse::item),
    MEMBER(completionMailTitle),
    MEMBER(displayName),
    MEMBER(description),
    MEMBER(templatePath).holds(TextUse::template_),
    MEMBER(iconName).holds(TextUse::sprite))

RECORD_LAYOUT(DailyRewardTierInfo,
    MEMBER(tier),
    MEMBER(costs).holds(TextUse::item),
    MEMBER(rewards).holds(TextUse::item),
    MEMBER(extraData))

RECORD_LAYOUT(DailyRewardInfo,
    MEMBER(rewardId).required(),
    MEMBER(condition).holds(TextUse::condition),
    MEMBER(tiers),
    MEMBER(order))

RECORD_LAYOUT(LevelUpgradeInfo,
    MEMBER(level),
    MEMBER(expToNextLevel),
    MEMBER(costsToNextLevel).holds(TextUse::item),
    MEMBER(extraData))

RECORD_LAYOUT(LevelTableInfo, MEMBER(levelId).required(), MEMBER(levelingMethod), MEMBER(levelInfos))

RECORD_LAYOUT(FormationPageLevelInfo, MEMBER(formationKey).required(), MEMBER(levelTable).refersTo<LevelTableInfo>())
// clang-format on

} // namespace ZuGameEngine

// Explicit instantiation generates the members of this template here, where the included headers
// provide their definitions, so other source files can link against them. It stands outside the
// namespace block, which is why its names are fully qualified. `FeatureUnlockInfo` is the only
// record above whose layout has a `TEXT_MEMBER`, so it is the only one instantiated. A further
// record with such a member would need a line of its own here.
template class ZuGameEngine::RecordTexts<ZuGameEngine::FeatureUnlockInfo::Texts>;
