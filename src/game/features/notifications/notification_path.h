/*
 * Declares the functions that turn ids into NoticePath values for red dots, from whole menu groups
 * down to a single mission, accessory or product. A builder asks only for the ids that tell its
 * dot from its siblings. Side dungeons need one step more: their builders take a state group,
 * which assignDungeonGroup ties to a dungeon group and which other code can follow through
 * registerOnDungeonGroupPathChanged.
 */
#pragma once

#include "framework/notifications/notification_controller.h"
#include "game/info/namespaces.h"

namespace ZuGameEngine {
// A forward declaration is enough here, because this header passes products by reference.
struct IProductInfo;
}

namespace Kelvo::Marchfall::Info {
// A scoped enum declared without a base has int underneath, so its full definition must keep int
// or the two declarations clash.
enum class ConsumableCategory;
}

/// Where each red dot hangs. A monitor and a badge agree on a dot only because both build its path here.
///
/// A path starts with its menu group and then the screen's state name: the menu's tabs listen to those two levels.
namespace Kelvo::Marchfall::NotificationPath {

using Segment = const std::string&;

// Passing one of these constants as a Segment makes a temporary std::string that dies with the
// calling expression, so a builder must not hold on to the reference.
inline constexpr const char* DailyAchievement = "DailyAchievement";
inline constexpr const char* WeeklyAchievement = "WeeklyAchievement";
inline constexpr const char* RepeatedAchievement = "RepeatedAchievement";
/// The state group of side-dungeon notices that no screen's tab has claimed.
inline constexpr const char* DungeonTemp = "DungeonTemp";

namespace PathConstraints {
NoticePath HomeUIPath();
NoticePath HomeUISideMenuPath();
NoticePath MailPath();
NoticePath CharacterGroupPath();
NoticePath InventoryGroupPath();
NoticePath AbilityGroupPath();
NoticePath DungeonGroupPath();
NoticePath AchievementGroupPath();
NoticePath ShopGroupPath();
NoticePath AchievementPath();
NoticePath DailyDishPath();
NoticePath CharacterPath();
NoticePath CodexPath();
NoticePath GachaPath();
NoticePath ShopPath();
NoticePath RelicsPath();
NoticePath TraitsPath();
NoticePath InfluencePath();
NoticePath PotionPath();
NoticePath DishPath();
NoticePath GeneralGoodPath();
} // namespace PathConstraints

NoticePath getAchievementTypePath(Segment achievementType);
// Both arguments are plain strings, so the compiler cannot catch a swapped pair; the dot would
// simply hang somewhere no badge looks.
NoticePath getAchievementIdPath(Segment achievementType, Segment id);
NoticePath getAchievementProgressRewardPath(Segment achievementType, Segment id);
NoticePath getDailyDishNotificationPath(Segment dishId);

NoticePath getCharacterGalleryPath(Segment id);
NoticePath getCharacterGalleryAdvancePath(Segment id);
NoticePath getCharacterGalleryAccessoryPath(Segment characterId);
// Leaving out the accessory id still compiles, since the overload above takes the character alone,
// and the caller then gets that overload's path.
NoticePath getCharacterGalleryAccessoryPath(Segment characterId, Segment accessoryId);
NoticePath getCodexPath(Segment id);
NoticePath getCodexCharacterPath(Segment codexId, Segment characterId);
NoticePath getCodexCharacterTypePath(Segment codexId, Segment characterId, Segment type);
NoticePath getCodexCharacterTypeOrderPath(Segment codexId, Segment characterId, Segment type, Segment order);

NoticePath getGachaGroupPath(Segment gachaGroupId);
NoticePath getGachaPageRewardAchievementPath(Segment gachaGroupId, Segment pageId);
NoticePath getGachaPageRewardAchievementPath(Segment gachaGroupId, Segment pageId, Segment achievementGroupId);
NoticePath getGachaGroupLevelAchievementPath(Segment gachaGroupId, Segment achievementCategoryId,
                                             Segment achievementGroupId);

NoticePath getInfluenceNotificationPath(Segment influenceType);
NoticePath getClaimRelicPath(Segment templateId);
NoticePath getSummonRelicPath();
NoticePath getTraitNotificationPath(Segment traitId);
NoticePath getMailNotificationPath(Segment id);

NoticePath getSideDungeonNotificationPath(Segment stateGroup, Segment dungeonGroup);
NoticePath getSideDungeonNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId);
NoticePath getSideDungeonCostNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId);
NoticePath getSideDungeonCostNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId,
                                              Segment missionId);
NoticePath getSideDungeonRewardNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId,
                                                Segment categoryId);
// Asks for neither a state group nor a category id, unlike the builder above, so it can be called
// before anyone knows which screen shows the dungeon group.
NoticePath getTempSideDungeonRewardNotificationPath(Segment dungeonGroup, Segment dungeonId);
NoticePath getSideDungeonAdNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId,
                                            Segment advertisementId);
NoticePath getTempSideDungeonAdNotificationPath(Segment dungeonGroup, Segment dungeonId);

NoticePath getPotionNotificationPath(Segment templateId);
NoticePath getDishNotificationPath(Segment templateId);
NoticePath getGeneralGoodNotificationPath(Segment templateId);
// The category is a typed enum, so it cannot be mixed up with the template id.
NoticePath getConsumableNotificationPath(Info::ConsumableCategory category, Segment templateId);

NoticePath getShopTypeNotificationPath(Segment shopType);
NoticePath getProductNotificationPath(Segment shopType, Segment productId);
NoticePath getProductNewIndicatorPath(Segment shopType, Segment productId);
// The overloads that take a product spare the caller both ids. A caller that feeds getShopType
// into the two-string forms instead must first deal with a product that has no tab.
NoticePath getProductNotificationPath(const IProductInfo& product);
NoticePath getProductNewIndicatorPath(const IProductInfo& product);
/// The tab of the product's catalogue; empty when it has none.
std::string getShopType(const IProductInfo& product);

} // namespace Kelvo::Marchfall::NotificationPath

/// Tells the monitors of side dungeons which screen shows a dungeon group, so that its dots light that screen's tab.
namespace Kelvo::Marchfall::DungeonNotificationHelper {

// The dungeon group comes first here, whereas the handler below receives the state group first.
// Both are strings, so a mix-up compiles.
void assignDungeonGroup(const std::string& dungeonGroup, const std::string& stateGroup);
// The handler is stored by value, so whatever it captures must stay valid for as long as the
// registration can call it.
Registration registerOnDungeonGroupPathChanged(
    std::function<void(const std::string& stateGroup, const std::string& dungeonGroup)> handler);

} // namespace Kelvo::Marchfall::DungeonNotificationHelper
