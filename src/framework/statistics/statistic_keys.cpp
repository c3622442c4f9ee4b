/*
 * Builds the text keys under which statistics are counted. The functions hand an action name and
 * their ids to join(), except for isStageComplete(), which tests a finished key. Code that counts
 * and code that reads must build the key the same way, because the action's spelling and the order
 * of the ids are both part of it. Changing either one leads to a different count.
 */
#include "framework/statistics/statistic_keys.h"

#include <fmt/core.h>

namespace ZuGameEngine::StatisticKeys {

namespace {

/// The action and its ids, joined by "-".
template <class... Ids>
std::string join(std::string_view action, const Ids&... ids) {
    // The fold appends the ids from left to right, each with its own "-", so "ClaimMonthCard" with
    // "gold" and 2 gives "ClaimMonthCard-gold-2". Ids are not escaped, so a key is meant to be
    // compared as a whole, not split.
    std::string key(action);
    ((key += '-', key += fmt::format("{}", ids)), ...);
    return key;
}

} // namespace

std::string completeQuest(std::string_view questId) {
    return join("CompleteQuest", questId);
}

std::string sweepMission(std::string_view missionId) {
    return join("SweepMission", missionId);
}

std::string claimDailyObjective(std::string_view taskId) {
    return join("ClaimDailyObjective", taskId);
}

std::string claimDailyObjectiveFullClear(std::string_view groupId) {
    return join("ClaimDailyObjectiveFullClear", groupId);
}

// ShopController counts this after each applied refresh, whether free or paid.
std::string refreshShopProducts(std::string_view shopId) {
    return join("RefreshShopProducts", shopId);
}

std::string purchaseDailyProduct(std::string_view productId) {
    return join("PurchaseDailyProduct", productId);
}

std::string unlockPopupPackage(std::string_view popupId) {
    return join("UnlockPopupPackage", popupId);
}

// The purchase count is part of the key, so claims made under the first and the second purchase
// are counted apart.
std::string claimMonthCard(std::string_view monthCardId, int purchaseCount) {
    return join("ClaimMonthCard", monthCardId, purchaseCount);
}

std::string unlockCalendar(std::string_view calendarId) {
    return join("UnlockCalendar", calendarId);
}

std::string claimDailyLoginReward(std::string_view calendarId) {
    return join("ClaimDailyLoginReward", calendarId);
}

std::string claimDailyReward(std::string_view rewardId, int tier) {
    return join("ClaimDailyReward", rewardId, tier);
}

std::string assignCharacter(std::string_view characterId) {
    return join("AssignCharacter", characterId);
}

std::string gacha(std::string_view groupId, std::string_view pageId) {
    return join("Gacha", groupId, pageId);
}

// The item type takes the place of a fixed action, so type "Hero" and template "7" give "Hero-7".
std::string item(std::string_view itemType, std::string_view templateId) {
    return join(itemType, templateId);
}

// isStageComplete() recognizes these keys by their prefix, so the two must change together.
std::string stageComplete(std::string_view worldId, int stage) {
    return join("StageComplete", worldId, stage);
}

std::string stageFailed(std::string_view worldId, int stage) {
    return join("StageFailed", worldId, stage);
}

// The "-" in the prefix keeps out longer action names that merely begin with the same word.
bool isStageComplete(std::string_view key) {
    return key.starts_with("StageComplete-");
}

std::string enemyKill(std::string_view enemyType, std::string_view enemyId) {
    return join("EnemyKill", enemyType, enemyId);
}

std::string upgradeCharacterLevel(std::string_view characterId) {
    return join("UpgradeCharacterLevel", characterId);
}

std::string advanceCharacterStar(std::string_view characterId) {
    return join("AdvanceCharacterStar", characterId);
}

std::string claimCharacterStory(std::string_view characterId) {
    return join("ClaimCharacterStory", characterId);
}

std::string upgradeAccessoryLevel(std::string_view accessoryId) {
    return join("UpgradeAccessoryLevel", accessoryId);
}

std::string upgradePetLevel(std::string_view petId) {
    return join("UpgradePetLevel", petId);
}

std::string advancePetStar(std::string_view petId) {
    return join("AdvancePetStar", petId);
}

std::string upgradeTraitLevel(std::string_view traitId) {
    return join("UpgradeTraitLevel", traitId);
}

std::string upgradeInfluenceLevel(std::string_view influenceType, int tier) {
    return join("UpgradeInfluenceLevel", influenceType, tier);
}

// The level is the only id, so each level has its own count: level 3 gives
// "UpgradeRelicSummonLevel-3".
std::string upgradeRelicSummonLevel(int summonLevel) {
    return join("UpgradeRelicSummonLevel", summonLevel);
}

// The action itself contains a "-", so a relic "r1" gives "Relic-LevelUp-r1", three parts for one
// id.
std::string levelUpRelic(std::string_view relicId) {
    return join("Relic-LevelUp", relicId);
}

std::string recycleRelic(std::string_view relicId) {
    return join("Relic-Recycle", relicId);
}

std::string useDailyDish(std::string_view dishId) {
    return join("UseDailyDish", dishId);
}

std::string claimAdvertisementRewards(std::string_view advertisementId) {
    return join("ClaimAdvertisementRewards", advertisementId);
}

std::string claimDailyAchievement(std::string_view achievementId) {
    return join("ClaimDailyAchievement", achievementId);
}

std::string claimDailyProgressReward(std::string_view rewardId) {
    return join("ClaimDailyProgressReward", rewardId);
}

std::string claimWeeklyAchievement(std::string_view achievementId) {
    return join("ClaimWeeklyAchievement", achievementId);
}

std::string claimWeeklyProgressReward(std::string_view rewardId) {
    return join("ClaimWeeklyProgressReward", rewardId);
}

std::string claimRepeatedAchievement(std::string_view achievementId) {
    return join("ClaimRepeatedAchievement", achievementId);
}

// The codex comes first and the order last: "c1", "h2", "story" and 3 give
// "ClaimCodexReward-c1-h2-story-3".
std::string claimCodexReward(std::string_view codexId, std::string_view characterId, std::string_view type, int order) {
    return join("ClaimCodexReward", codexId, characterId, type, order);
}

} // namespace ZuGameEngine::StatisticKeys
