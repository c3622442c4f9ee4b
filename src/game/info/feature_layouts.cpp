// The members of the records of relics, traits, items, achievements and screens in file order.
// Files written for an older layout still load, as long as new members are only added at the end.

#include "framework/tables/define_layout.h"
#include "framework/tables/define_record_texts.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/product_info.h"
#include "game/info/accessory_info.h"
#include "game/info/advertisement_info.h"
#include "game/info/consumable_texts.h"
#include "game/info/game_state_info.h"
#include "game/info/influence_info.h"
#include "game/info/periodic_achievement_info.h"
#include "game/info/relic_texts.h"
#include "game/info/shop_catalog_info.h"
#include "game/info/trait_info.h"

namespace Kelvo::Marchfall::Info {
namespace {

// The C++ namespace of these records, spelled with dots instead of double colons. It sits in an
// unnamed namespace, so another source file can define its own constant of the same name without a
// clash.
constexpr std::string_view layoutNamespace = "Kelvo.Marchfall.Info";

} // namespace

// clang-format off
#define ACHIEVEMENT_MEMBERS \
    MEMBER(achievementId).required(), \
    MEMBER(order), \
    MEMBER(objective).holds(TextUse::objective), \
    MEMBER(title), \
    MEMBER(description), \
    MEMBER(reward).holds(TextUse::item), \
    MEMBER(action).holds(TextUse::action)

// Shared by the daily and weekly progress rewards, whose members come from one common base struct,
// so a change here alters both layouts at once. The list is pasted in as the tail of
// RECORD_LAYOUT's arguments: it needs commas between its entries and none after the last.
#define PROGRESS_REWARD_MEMBERS \
    MEMBER(rewardId).required(), \
    MEMBER(objective).holds(TextUse::objective), \
    MEMBER(reward).holds(TextUse::item)

// Position counts here, not the order in the struct: RelicInfo declares its texts last, yet its
// layout lists them third to fifth. Putting a new member before states would move states from
// third to fourth place, and older files would no longer match. TEXT_MEMBER is for members of a
// record's separate Texts struct, while a LocalizationKey held by the record itself, like
// displayName here, takes MEMBER. AccessoryLevelInfo lists level twice, first under the name
// "index", so buff is its third entry. RelicRarityInfo and InfluenceInfo, keyed by an int, do not
// mark their key as required.
RECORD_LAYOUT(GameStateGroupInfo, MEMBER(group).required(), MEMBER(displayName), MEMBER(states))

RECORD_LAYOUT(BGMInfo, MEMBER(stateId).required(), MEMBER(eventName).holds(TextUse::sound))

RECORD_LAYOUT(AdvertisementInfo,
    MEMBER(advertisementId).required(),
    MEMBER(condition).holds(TextUse::condition),
    MEMBER(skipCondition).holds(TextUse::condition),
    MEMBER(rewards).holds(TextUse::item))

RECORD_LAYOUT(EffectLevelInfo, MEMBER(level), MEMBER(actions))

RECORD_LAYOUT(RelicInfo,
    MEMBER(relicId).required(),
    MEMBER(rarity).refersTo<RelicRarityInfo>(),
    TEXT_MEMBER(displayName),
    TEXT_MEMBER(description),
    TEXT_MEMBER(effectDescription),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(statInfos))

RECORD_LAYOUT(RelicRarityInfo,
    MEMBER(rarity),
    MEMBER(summonLevel),
    MEMBER(summonCosts).holds(TextUse::item),
    MEMBER(levelTableId).refersTo<LevelTableInfo>())

RECORD_LAYOUT(TraitLevelInfo,
    MEMBER(level),
    MEMBER(row),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(displayName),
    MEMBER(description),
    MEMBER(actions))

RECORD_LAYOUT(TraitInfo,
    MEMBER(traitId).required(),
    MEMBER(order),
    MEMBER(displayName),
    MEMBER(levelTableId).refersTo<LevelTableInfo>(),
    MEMBER(levelInfos).required())

RECORD_LAYOUT(AccessoryLevelInfo,
    MEMBER(level).copyNamed("index"),
    MEMBER(level),
    MEMBER(buff),
    MEMBER(iconName).holds(TextUse::sprite))

RECORD_LAYOUT(AccessoryInfo,
    MEMBER(accessoryId).required(),
    MEMBER(type),
    MEMBER(unlockStarLevel),
    MEMBER(levelTableId).refersTo<LevelTableInfo>(),
    MEMBER(displayName),
    MEMBER(statLabel),
    MEMBER(levelInfos))

RECORD_LAYOUT(InfluenceInfo, MEMBER(tier), MEMBER(levelTableId).refersTo<LevelTableInfo>(), MEMBER(extraData))

RECORD_LAYOUT(ConsumableInfo,
    MEMBER(templateId).required(),
    MEMBER(rarity),
    TEXT_MEMBER(displayName),
    TEXT_MEMBER(description),
    MEMBER(order),
    MEMBER(defaultConsumeValue),
    MEMBER(category),
    MEMBER(disallowCooldown),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(actions),
    MEMBER(extraData))

RECORD_LAYOUT(DailyDishInfo,
    MEMBER(dishId).required(),
    TEXT_MEMBER(displayName),
    TEXT_MEMBER(description),
    MEMBER(order),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(durationSeconds),
    MEMBER(costs).holds(TextUse::item),
    MEMBER(actions),
    MEMBER(rewards).holds(TextUse::item),
    MEMBER(advertisementIds).refersTo<AdvertisementInfo>())

RECORD_LAYOUT(DailyAchievementInfo, ACHIEVEMENT_MEMBERS)

RECORD_LAYOUT(WeeklyAchievementInfo, ACHIEVEMENT_MEMBERS)

RECORD_LAYOUT(RepeatedAchievementInfo, ACHIEVEMENT_MEMBERS)

RECORD_LAYOUT(DailyAchievementProgressRewardInfo, PROGRESS_REWARD_MEMBERS)

RECORD_LAYOUT(WeeklyAchievementProgressRewardInfo, PROGRESS_REWARD_MEMBERS)

RECORD_LAYOUT(ProductGroup, MEMBER(index), MEMBER(productIds).refersTo<ProductInfo>())

RECORD_LAYOUT(ShopCatalogInfo,
    MEMBER(shopType),
    MEMBER(catalogId).required(),
    MEMBER(displayName),
    MEMBER(description),
    MEMBER(index),
    MEMBER(isBigDisplayType),
    MEMBER(startTime),
    MEMBER(expiryTime),
    MEMBER(productGroups))

RECORD_LAYOUT(SubscriptionDisplayInfo,
    MEMBER(subscriptionId).required(),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(displayName),
    MEMBER(description))
// clang-format on

} // namespace Kelvo::Marchfall::Info

// The header of RelicInfo only declares Texts, so code that includes it alone cannot instantiate
// the members of RecordTexts that need the full type. This line instantiates them here, where
// relic_texts.h has completed it. It stands after the closing brace because C++ allows an explicit
// instantiation only in a namespace that encloses the template, and Kelvo::Marchfall::Info does
// not enclose ZuGameEngine.
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::RelicInfo::Texts>;
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::ConsumableInfo::Texts>;
// The three records instantiated here are the ones whose layouts above use TEXT_MEMBER.
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::DailyDishInfo::Texts>;
