/*
 * Builds the small game that the feature tests play in and gives them short ways to hand out items
 * and read the results. Fixed rows come from a YAML text, while the regular level curves and the
 * characters are computed and added in code. The constructor installs the tables and settings,
 * then the mailbox and the features, and leaves the controllers to be initialized at log in. A
 * test can therefore still change rows between construction and logIn.
 */
#include "game/features/support/features_test.h"

#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/mailbox.h"
#include "framework/support/tables.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/features.h"
#include "game/info/character_info.h"
#include "game/info/character_stat_info.h"
#include "game/info/support/shipped_tables.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall {
namespace {

// Rows refer to each other by name, so renaming a key such as stars, squad or pages here means
// changing what refers to it as well, including the characters built below. In the three cost
// tables the last level has no cost because nothing follows it. meadow 1 is the one stage with a
// drop, which gives reward tests a known amount.
constexpr const char* sampleTables = R"yaml(
CurrencyInfo:
  - {templateId: softCurrency, useBigInt: true}
  - {templateId: hardCurrency}
  - {templateId: universalCharacterShard_1}
LevelTableInfo:
  - levelId: stars
    levelingMethod: costs
    levelInfos:
      - {level: 1, costsToNextLevel: ["characterShard(any,10)"]}
      - {level: 2, costsToNextLevel: ["characterShard(any,20)"]}
      - {level: 3}
  - levelId: accessory
    levelingMethod: costs
    levelInfos: [{level: 0, costsToNextLevel: ["currency(hardCurrency,5)"]}, {level: 1}]
  - levelId: pages
    levelingMethod: costs
    levelInfos: [{level: 1, costsToNextLevel: ["currency(hardCurrency,50)"]}, {level: 2}]
CharacterRarityStatInfo: [{key: common, rarityInfos: [{rarity: 1}]}]
CharacterStarStatInfo: [{key: common, starInfos: [{star: 1}, {star: 2, attack: 1.5}, {star: 3, attack: 2}]}]
CharacterSquadUnitInfo:
  - {key: squad, star: 1, unitCount: 4}
  - {key: squad, star: 2, unitCount: 5}
  - {key: squad, star: 3, unitCount: 6}
CharacterStoryInfo: [{characterId: knight, rewards: ["currency(hardCurrency,30)"]}]
AccessoryInfo:
  - accessoryId: ring
    type: Ring
    unlockStarLevel: 2
    levelTableId: accessory
    levelInfos:
      - {level: 0, buff: "PercentAddMaxHealth(ring,0.25)"}
      - {level: 1, buff: "PercentAddMaxHealth(ring,0.5)"}
WorldInfo: [{worldId: meadow, nextWorldId: caves}, {worldId: caves}]
StageInfo:
  - {worldId: meadow, stage: 1, dropRewards: ["currency(softCurrency,10)"]}
  - {worldId: meadow, stage: 2}
  - {worldId: meadow, stage: 3}
  - {worldId: caves, stage: 1}
  - {worldId: caves, stage: 2}
FormationSizeInfo: [{key: default, row: 3, column: 5, heroCount: 3, unlockInfo: [{capacity: 1, count: 15, heroCount: 3}]}]
FormationCapacityUnlockInfo: [{key: default, infos: [{capacity: 1}, {capacity: 2}, {capacity: 3}, {capacity: 4}]}]
FormationPageLevelInfo: [{formationKey: default, levelTable: pages}]
)yaml";

// Values grow in a straight line so that expected numbers are easy to work out: level 3 has 300
// attack, 30 defense and 3000 health, and leaving it costs 300 softCurrency.
void installLevels() {
    LevelTableInfo costs{.levelId = "levels", .levelingMethod = "costs"};
    CharacterStatInfo stats{.key = "common"};
    for (int level = 1; level <= 10; ++level) {
        costs.levelInfos.push_back(
            {.level = level, .costsToNextLevel = {fmt::format("currency(softCurrency,{})", 100 * level)}});
        stats.levelInfos.push_back({.level = level,
                                    .attack = 100 * level,
                                    .defense = 10 * level,
                                    .health = 1000 * level,
                                    .criticalDamageMultiplier = 2,
                                    .accuracy = 100,
                                    .moveSpeed = 6,
                                    .attackRange = 2});
    }
    // The YAML text has already filled LevelTableInfo with stars, accessory and pages, so this row
    // is added to them. CharacterStatInfo has no rows there and is installed whole.
    addRows<LevelTableInfo>({costs});
    installRows<CharacterStatInfo>({stats});
}

} // namespace

// The table names must match keys in the sample tables. squadTable is set for heroes too, so type
// alone tells a hero from a squad here.
CharacterInfo character(std::string id, CharacterType type, CharacterClass characterClass) {
    return {.characterId = std::move(id),
            .type = type,
            .class_ = characterClass,
            .rarity = 1,
            .attackSpeed = 100,
            .squadTable = "squad",
            .statTable = "common",
            .rarityStatTable = "common",
            .starStatTable = "common",
            .levelTable = "levels",
            .starLevelTable = "stars"};
}

void installSampleTables() {
    // Must come before installLevels: it replaces the records of each table it names, so in the
    // other order the levels row would be lost.
    installTables(sampleTables);
    installLevels();
    installRows<CharacterInfo>({character("knight", CharacterType::Hero, CharacterClass::Tank),
                                character("archer", CharacterType::Hero, CharacterClass::Ranged),
                                character("pikemen", CharacterType::Squad, CharacterClass::Melee)});
    addSettings({{"amountMaxLength", "5"},
                 {"characterResetLevelCosts", "currency(hardCurrency,10)"},
                 {"offlineEnemyKillPerMinute", "2.9"}});
}

FeaturesTest::FeaturesTest() {
    installSampleTables();
    installMailbox();
    registerFeatures();
    // Passed as a function to be run at log in, not called here, so that the controllers start
    // from whatever rows and settings the test has added by then.
    onLogIn(initializeControllers);
}

void FeaturesTest::give(const std::vector<std::string>& items) {
    // Goes through the reward dispatcher instead of writing to the inventory, so items arrive the
    // way rewards do.
    RewardDispatcher::dispatch(RewardData(items));
}

int FeaturesTest::owned(const std::string& templateId, const std::string& itemType) {
    // The inventory takes the item type first and the template second, the reverse of this
    // method's own parameters.
    return InventoryController::instance().getStackableItemAmount<int>(itemType, templateId);
}

double FeaturesTest::timesUsed(const std::string& featureId) {
    return StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature, featureId);
}

} // namespace Kelvo::Marchfall
