#pragma once

#include <string>
#include <string_view>

/// The keys under which the statistics count what the player did. The save holds the counts by these keys, and the
/// tables' conditions, objectives and triggers name them, as in "Statistics_UseFeature(UpgradeTraitLevel-might,3)". A
/// key is built here and nowhere else, so that the code that counts and the code that reads agree, and a key keeps its
/// spelling. Most are an action and ids joined by "-", which is why the ids hold none.
namespace ZuGameEngine::StatisticKeys {

// Counted by the framework's features.
inline constexpr const char* sellItem = "SellItem";
inline constexpr const char* upgradeFormationPages = "UpgradeFormationPages";
std::string completeQuest(std::string_view questId);
std::string sweepMission(std::string_view missionId);
std::string claimDailyObjective(std::string_view taskId);
std::string claimDailyObjectiveFullClear(std::string_view groupId);
std::string refreshShopProducts(std::string_view shopId);
std::string purchaseDailyProduct(std::string_view productId);
std::string unlockPopupPackage(std::string_view popupId);
std::string claimMonthCard(std::string_view monthCardId, int purchaseCount);
std::string unlockCalendar(std::string_view calendarId);
std::string claimDailyLoginReward(std::string_view calendarId);
std::string claimDailyReward(std::string_view rewardId, int tier);
std::string assignCharacter(std::string_view characterId);
std::string gacha(std::string_view groupId, std::string_view pageId);
/// An item that is no stack, by its type and template, for the counts of items received or spent.
std::string item(std::string_view itemType, std::string_view templateId);

// Counted by the game's.
inline constexpr const char* upgradeInfluenceTier = "UpgradeInfluenceTier";
inline constexpr const char* summonRelic = "Relic-Summon";
std::string stageComplete(std::string_view worldId, int stage);
std::string stageFailed(std::string_view worldId, int stage);
/// Whether the key is that of a stage's wins.
bool isStageComplete(std::string_view key);
std::string enemyKill(std::string_view enemyType, std::string_view enemyId);
std::string upgradeCharacterLevel(std::string_view characterId);
std::string advanceCharacterStar(std::string_view characterId);
std::string claimCharacterStory(std::string_view characterId);
std::string upgradeAccessoryLevel(std::string_view accessoryId);
std::string upgradePetLevel(std::string_view petId);
std::string advancePetStar(std::string_view petId);
std::string upgradeTraitLevel(std::string_view traitId);
std::string upgradeInfluenceLevel(std::string_view influenceType, int tier);
std::string upgradeRelicSummonLevel(int summonLevel);
std::string levelUpRelic(std::string_view relicId);
std::string recycleRelic(std::string_view relicId);
std::string useDailyDish(std::string_view dishId);
std::string claimAdvertisementRewards(std::string_view advertisementId);
std::string claimDailyAchievement(std::string_view achievementId);
std::string claimDailyProgressReward(std::string_view rewardId);
std::string claimWeeklyAchievement(std::string_view achievementId);
std::string claimWeeklyProgressReward(std::string_view rewardId);
std::string claimRepeatedAchievement(std::string_view achievementId);
/// Also the key of the codex's record of that reward.
std::string claimCodexReward(std::string_view codexId, std::string_view characterId, std::string_view type, int order);

} // namespace ZuGameEngine::StatisticKeys
