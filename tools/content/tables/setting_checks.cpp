/*
 * Checks the game settings table against a fixed list of keys. The walk goes over that list and
 * not over the rows, so a required key without a row is reported, while a row whose key is not
 * listed is passed over. For a row that is found, checkValue tests the text as a number, or goes
 * through its lines and either checks each as a key of another table or records it as a use. Rows
 * come from the installed GameSettingInfo table; problems and uses both go into the TableSet.
 */
#include "content/tables/table_checks.h"
#include "core/text/parse.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/product_info.h"
#include "framework/tables/records/quest_info.h"
#include "game/info/advertisement_info.h"
#include "game/info/stage_info.h"

namespace ContentTools {
namespace {

using namespace Kelvo::Marchfall;
using namespace ZuGameEngine;

/// A setting that the game reads. `use` and `table` apply to each line of its value.
struct Setting {
    const char* key;
    // A getter and not the layout itself, so that the list can be constexpr and a layout is
    // fetched only when a value is checked. Null means that the lines are not keys.
    Member::LayoutGetter table = nullptr;
    TextUse use = TextUse::none;
    // Applies to the whole text, not to each line.
    bool isNumber = false;
    // Excuses only a missing row; a row that is there is checked like the others.
    bool isOptional = false;
};

// An entry with a key alone, such as DiscordLink, asks only that the row exists. The initializers
// must follow the order of the fields, or the list does not compile.
constexpr Setting settings[] = {
    {.key = "accountLevelTableId", .table = LevelTableInfo::layout, .isOptional = true},
    {.key = "amountMaxLength", .isNumber = true},
    {.key = "changeUsernameCost", .use = TextUse::item},
    {.key = "characterResetLevelCosts", .use = TextUse::item},
    {.key = "combatScanYOverXRatio", .isNumber = true},
    {.key = "dailyResetStackables", .use = TextUse::item},
    {.key = "dailyResetStackablesIfLess", .use = TextUse::item},
    {.key = "defaultGachaGroupId", .table = GachaGroupInfo::layout},
    {.key = "DiscordLink"},
    {.key = "dungeonLowFpsAnimMaxUpdateCountPerFrame", .isNumber = true},
    {.key = "dungeonUnitChaseOffset"},
    {.key = "dungeonUnitSize", .isNumber = true},
    {.key = "enterStageForceLoadingTime", .isNumber = true},
    {.key = "homeUIMonthCardPromotionId", .table = MonthCardInfo::layout},
    {.key = "linkAccountReward", .use = TextUse::item},
    {.key = "localUserDataAutoSaveIntervalSeconds", .isNumber = true},
    {.key = "loseStageForceDelayTime", .isNumber = true},
    {.key = "loseUICountDownTimeSecond", .isNumber = true},
    {.key = "maxConsumeAmount", .isNumber = true},
    {.key = "newCharacterForceDisplayRarity", .isNumber = true},
    {.key = "offlineAdvertisementId", .table = AdvertisementInfo::layout},
    {.key = "offlineAdvertisementMultiplier", .isNumber = true},
    {.key = "offlineEnemyKillPerMinute", .isNumber = true},
    {.key = "offlineMaxTimeMinutes", .isNumber = true},
    {.key = "offlineThresholdMinute", .isNumber = true},
    {.key = "PrivacyPolicyLink"},
    {.key = "purchaseWindowMaxBuyAmount", .isNumber = true},
    {.key = "ratingCondition", .use = TextUse::condition},
    {.key = "ratingRewards", .use = TextUse::item},
    {.key = "sfxNewPlayerStoryUI", .use = TextUse::sound},
    {.key = "sideDungeonVictoryUICountDownTimeSecond", .isNumber = true},
    {.key = "startingLobbyPortrait", .use = TextUse::sprite, .isOptional = true},
    {.key = "startingQuestIds", .table = QuestInfo::layout},
    {.key = "startingRewards", .use = TextUse::item, .isOptional = true},
    {.key = "tutorialCharacters", .isOptional = true},
    {.key = "tutorialControllerPath", .isOptional = true}, // a whole asset path, "Template/..." included
    {.key = "tutorialLeaderIndex", .isNumber = true, .isOptional = true},
    {.key = "tutorialWorldId", .table = WorldInfo::layout},
    {.key = "unitStartRandomDelay", .isNumber = true},
    {.key = "unlockBossFightCondition", .use = TextUse::condition},
    {.key = "usernameMaxLength", .isNumber = true},
    {.key = "usernameMinLength", .isNumber = true},
    {.key = "version1.2.0UpdateResetStackables", .use = TextUse::item},
    {.key = "version1.3.0UpdateResetStackables", .use = TextUse::item},
    {.key = "version1.5.0UpdateResetStackables", .use = TextUse::item},
    {.key = "version1.6.0UpdateResetStackables", .use = TextUse::item},
    {.key = "weeklyAchievementRefreshDay", .isNumber = true},
    {.key = "worldStartDuration", .isNumber = true},
};

void checkValue(TableSet& tables, const Setting& setting, const GameSettingInfo& row) {
    const ContentNode& source = tables.sourceOf(row, "value");
    if (setting.isNumber && !tryParseFloat(row.text())) {
        tables.error(source, fmt::format("the setting '{}' must be a number", row.key));
    }
    for (const std::string& line : GameSettingInfo::manager().getAsLines(row.key)) {
        // A table takes precedence over a use. Number settings have neither, so the loop does
        // nothing for them. For startingQuestIds, a value of three lines gives three key checks
        // against QuestInfo.
        if (setting.table) {
            tables.checkKey(setting.table(), line, source);
        } else if (setting.use != TextUse::none) {
            tables.addUse(setting.use, line, source);
        }
    }
}

} // namespace

void checkSettings(TableSet& tables) {
    const auto& rows = GameSettingInfo::manager();
    if (rows.count() == 0) {
        // Without rows there is no place to report a missing key at, and front() below needs at
        // least one row.
        return;
    }
    for (const Setting& setting : settings) {
        if (const GameSettingInfo* row = rows.tryGetValue(setting.key)) {
            checkValue(tables, setting, *row);
        } else if (!setting.isOptional) {
            // A missing setting has no line of its own, so the error is placed at the table's
            // first row.
            tables.error(tables.sourceOf(rows.values().front()),
                         fmt::format("the setting '{}' is missing", setting.key));
        }
    }
}

} // namespace ContentTools
