/*
 * Builds the paths under which the notification dots hang, each a list of segments from a group of
 * screens down to a single thing. PathConstraints holds the fixed beginnings, and the get
 * functions add ids and fixed words to them through below(). Whoever lights a dot and whoever
 * shows it must get the same segments in the same order, so both should build the path here. The
 * helper at the end remembers which state group each side dungeon group belongs to and announces a
 * move, because that group is a segment of the dungeon's paths.
 */
#include "game/features/notifications/notification_path.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/tables/records/product_info.h"
#include "game/info/consumable_info.h"
#include "game/info/shop_catalog_info.h"

namespace Kelvo::Marchfall::NotificationPath {
namespace {

// Appends the segments from left to right, an order that the comma fold guarantees: {"Ability",
// "UI_Traits"} with "t1" gives {"Ability", "UI_Traits", "t1"}. The path is taken by value, so the
// caller's own is not changed.
template <class... Segments>
NoticePath below(NoticePath path, const Segments&... segments) {
    // Makes room for all the segments at once, so that the appends do not have to grow the vector
    // again.
    path.reserve(path.size() + sizeof...(segments));
    (path.emplace_back(segments), ...);
    return path;
}

} // namespace

namespace PathConstraints {

// The beginnings are written out in full and not built from one another. "UI_Home" stands in three
// of them, so a renamed segment must be changed in each, or the longer paths no longer start with
// the shorter ones.
NoticePath HomeUIPath() {
    return {"UI_Home"};
}
NoticePath HomeUISideMenuPath() {
    return {"UI_Home", "SubMenu"};
}
NoticePath MailPath() {
    return {"UI_Home", "SubMenu", "Mail"};
}
NoticePath CharacterGroupPath() {
    return {"Character"};
}
NoticePath InventoryGroupPath() {
    return {"Inventory"};
}
NoticePath AbilityGroupPath() {
    return {"Ability"};
}
NoticePath DungeonGroupPath() {
    return {"Dungeon"};
}
NoticePath AchievementGroupPath() {
    return {"Achievement"};
}
NoticePath ShopGroupPath() {
    return {"Shop"};
}
// From here on a path names a group and then a screen in it. The first segment has to match that
// of the group's own path above.
NoticePath AchievementPath() {
    return {"Achievement", "UI_Achievement"};
}
NoticePath DailyDishPath() {
    return {"Achievement", "UI_DailyDish"};
}
NoticePath CharacterPath() {
    return {"Character", "UI_Character"};
}
NoticePath CodexPath() {
    return {"Character", "UI_Codex"};
}
NoticePath GachaPath() {
    return {"Shop", "UI_Gacha"};
}
NoticePath ShopPath() {
    return {"Shop", "UI_Shop"};
}
NoticePath RelicsPath() {
    return {"Ability", "UI_Relics"};
}
NoticePath TraitsPath() {
    return {"Ability", "UI_Traits"};
}
NoticePath InfluencePath() {
    return {"Ability", "UI_Influence"};
}
NoticePath PotionPath() {
    return {"Inventory", "UI_Potion"};
}
NoticePath DishPath() {
    return {"Inventory", "UI_Dish"};
}
NoticePath GeneralGoodPath() {
    return {"Inventory", "UI_GeneralGood"};
}

} // namespace PathConstraints

using namespace PathConstraints;

NoticePath getAchievementTypePath(Segment achievementType) {
    return below(AchievementPath(), achievementType);
}

// The fixed word keeps the tasks apart from the progress rewards below, so a task and a reward
// with the same id get different paths.
NoticePath getAchievementIdPath(Segment achievementType, Segment id) {
    return below(AchievementPath(), achievementType, "ClaimAchievement", id);
}

NoticePath getAchievementProgressRewardPath(Segment achievementType, Segment id) {
    return below(AchievementPath(), achievementType, "ProgressReward", id);
}

NoticePath getDailyDishNotificationPath(Segment dishId) {
    return below(DailyDishPath(), dishId);
}

NoticePath getCharacterGalleryPath(Segment id) {
    return below(CharacterPath(), id);
}

// The id stands twice, before and after "advance": for "h1" the path ends in "h1", "advance",
// "h1". Both places are part of the path, so a reader has to repeat it as well.
NoticePath getCharacterGalleryAdvancePath(Segment id) {
    return below(CharacterPath(), id, "advance", id);
}

// The beginning of the paths of all the hero's accessories, which the overload below completes
// with an accessory id.
NoticePath getCharacterGalleryAccessoryPath(Segment characterId) {
    return below(CharacterPath(), characterId, "accessory");
}

NoticePath getCharacterGalleryAccessoryPath(Segment characterId, Segment accessoryId) {
    return below(CharacterPath(), characterId, "accessory", accessoryId);
}

// The four codex paths go one segment deeper each, from entry to character, type and order, so
// each is the beginning of the next.
NoticePath getCodexPath(Segment id) {
    return below(CodexPath(), id);
}

NoticePath getCodexCharacterPath(Segment codexId, Segment characterId) {
    return below(CodexPath(), codexId, characterId);
}

NoticePath getCodexCharacterTypePath(Segment codexId, Segment characterId, Segment type) {
    return below(CodexPath(), codexId, characterId, type);
}

NoticePath getCodexCharacterTypeOrderPath(Segment codexId, Segment characterId, Segment type, Segment order) {
    return below(CodexPath(), codexId, characterId, type, order);
}

NoticePath getGachaGroupPath(Segment gachaGroupId) {
    return below(GachaPath(), gachaGroupId);
}

NoticePath getGachaPageRewardAchievementPath(Segment gachaGroupId, Segment pageId) {
    return below(GachaPath(), gachaGroupId, pageId);
}

NoticePath getGachaPageRewardAchievementPath(Segment gachaGroupId, Segment pageId, Segment achievementGroupId) {
    return below(GachaPath(), gachaGroupId, pageId, achievementGroupId);
}

// Has the same shape as the page path above, with a category id where that one has a page id. No
// fixed word tells them apart, so the same three segments give the same path from either function.
NoticePath getGachaGroupLevelAchievementPath(Segment gachaGroupId, Segment achievementCategoryId,
                                             Segment achievementGroupId) {
    return below(GachaPath(), gachaGroupId, achievementCategoryId, achievementGroupId);
}

NoticePath getInfluenceNotificationPath(Segment influenceType) {
    return below(InfluencePath(), influenceType);
}

NoticePath getClaimRelicPath(Segment templateId) {
    return below(RelicsPath(), templateId);
}

// "Summon" stands beside the template ids of the relics, at the same depth.
NoticePath getSummonRelicPath() {
    return below(RelicsPath(), "Summon");
}

NoticePath getTraitNotificationPath(Segment traitId) {
    return below(TraitsPath(), traitId);
}

NoticePath getMailNotificationPath(Segment id) {
    return below(MailPath(), id);
}

// The state group comes before the dungeon group, so a dungeon that moves to another state group
// gets different paths. registerOnDungeonGroupPathChanged tells of such moves.
NoticePath getSideDungeonNotificationPath(Segment stateGroup, Segment dungeonGroup) {
    return below(DungeonGroupPath(), stateGroup, dungeonGroup);
}

NoticePath getSideDungeonNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId) {
    return below(DungeonGroupPath(), stateGroup, dungeonGroup, dungeonId);
}

// Without a mission this is the beginning of the cost paths of all the dungeon's missions.
NoticePath getSideDungeonCostNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId) {
    return below(DungeonGroupPath(), stateGroup, dungeonGroup, dungeonId, "cost");
}

NoticePath getSideDungeonCostNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId,
                                              Segment missionId) {
    return below(DungeonGroupPath(), stateGroup, dungeonGroup, dungeonId, "cost", missionId);
}

NoticePath getSideDungeonRewardNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId,
                                                Segment categoryId) {
    return below(DungeonGroupPath(), stateGroup, dungeonGroup, dungeonId, "reward", categoryId);
}

// The beginning of the reward paths of one dungeon under DungeonTemp. SideDungeonRewardMonitor
// lights its dots one segment deeper, at the achievement category.
NoticePath getTempSideDungeonRewardNotificationPath(Segment dungeonGroup, Segment dungeonId) {
    return below(DungeonGroupPath(), DungeonTemp, dungeonGroup, dungeonId, "reward");
}

NoticePath getSideDungeonAdNotificationPath(Segment stateGroup, Segment dungeonGroup, Segment dungeonId,
                                            Segment advertisementId) {
    return below(DungeonGroupPath(), stateGroup, dungeonGroup, dungeonId, "advertisement", advertisementId);
}

NoticePath getTempSideDungeonAdNotificationPath(Segment dungeonGroup, Segment dungeonId) {
    return below(DungeonGroupPath(), DungeonTemp, dungeonGroup, dungeonId, "advertisement");
}

NoticePath getPotionNotificationPath(Segment templateId) {
    return below(PotionPath(), templateId);
}

NoticePath getDishNotificationPath(Segment templateId) {
    return below(DishPath(), templateId);
}

NoticePath getGeneralGoodNotificationPath(Segment templateId) {
    return below(GeneralGoodPath(), templateId);
}

NoticePath getShopTypeNotificationPath(Segment shopType) {
    return below(ShopPath(), shopType);
}

NoticePath getProductNotificationPath(Segment shopType, Segment productId) {
    return below(ShopPath(), shopType, productId);
}

// Hangs one segment below the product's own path, so the mark for a new product can be set apart
// from the product's other dot.
NoticePath getProductNewIndicatorPath(Segment shopType, Segment productId) {
    return below(ShopPath(), shopType, productId, "new");
}

NoticePath getProductNotificationPath(const IProductInfo& product) {
    return getProductNotificationPath(getShopType(product), product.productId);
}

NoticePath getProductNewIndicatorPath(const IProductInfo& product) {
    return getProductNewIndicatorPath(getShopType(product), product.productId);
}

// Gives an empty string for a product with a blank catalog id or one that the table does not have.
// The product paths above then carry an empty segment in the place of the shop type.
std::string getShopType(const IProductInfo& product) {
    const auto* catalog =
        isBlank(product.catalogId) ? nullptr : Info::ShopCatalogInfo::manager().tryGetValue(product.catalogId);
    return catalog ? catalog->shopType : "";
}

NoticePath getConsumableNotificationPath(Info::ConsumableCategory category, Segment templateId) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // category added later. A value outside the three reaches the throw below.
    switch (category) {
    case Info::ConsumableCategory::Potion: return getPotionNotificationPath(templateId);
    case Info::ConsumableCategory::Dish: return getDishNotificationPath(templateId);
    case Info::ConsumableCategory::GeneralGood: return getGeneralGoodNotificationPath(templateId);
    }
    throwError<ArgumentOutOfRangeException>("category");
}

} // namespace Kelvo::Marchfall::NotificationPath

namespace Kelvo::Marchfall::DungeonNotificationHelper {
namespace {

// The one record of where each dungeon group stands, shared by the two functions below.
struct DungeonGroups : Singleton<DungeonGroups> {
    std::unordered_map<std::string, std::string> stateGroupOf;
    SmartEvent<std::string, std::string> pathChanged;
};

} // namespace

void assignDungeonGroup(const std::string& dungeonGroup, const std::string& stateGroup) {
    DungeonGroups& groups = DungeonGroups::instance();
    // Stores the new state group and compares it with the one it displaces, so repeating an
    // assignment fires nothing. A dungeon group seen for the first time starts from an empty
    // string, so its first non-empty state group counts as a change. The event gives the state
    // group first, the reverse of this function's parameters but the order in which the path
    // functions take them.
    if (std::exchange(groups.stateGroupOf[dungeonGroup], stateGroup) != stateGroup)
        groups.pathChanged.fire(stateGroup, dungeonGroup);
}

// Replays no earlier assignment to the new handler, so whoever subscribes late has to learn the
// present groups in another way.
Registration registerOnDungeonGroupPathChanged(std::function<void(const std::string&, const std::string&)> handler) {
    return DungeonGroups::instance().pathChanged.subscribe(std::move(handler));
}

} // namespace Kelvo::Marchfall::DungeonNotificationHelper
