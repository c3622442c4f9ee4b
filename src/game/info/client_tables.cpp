/*
 * Lists the record types whose data files the game loads, and can install those files directly
 * into the tables. clientTables builds the list, in which each entry ties a record's layout to a
 * file name. Both load functions take their entries from that list and hand them to installFrom,
 * which reads, decodes and installs one file after another. The tables filled this way are reached
 * through the layouts, so nothing is returned to the caller.
 */
#include "game/info/client_tables.h"

#include "framework/tables/byte_config_info_source.h"
#include "framework/tables/record_layout.h"
#include "framework/tables/records/achievement_info.h"
#include "framework/tables/records/asset_info.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/daily_login_reward_info.h"
#include "framework/tables/records/drop_pool_info.h"
#include "framework/tables/records/feature_info.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/localization_info.h"
#include "framework/tables/records/mission_info.h"
#include "framework/tables/records/product_info.h"
#include "framework/tables/records/quest_info.h"
#include "framework/tables/records/timed_gacha_info.h"
#include "framework/tables/records/tutorial_info.h"
#include "game/info/accessory_info.h"
#include "game/info/advertisement_info.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/character_info.h"
#include "game/info/character_skill_display_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/character_stat_info.h"
#include "game/info/character_texts.h"
#include "game/info/codex_info.h"
#include "game/info/consumable_info.h"
#include "game/info/dungeon_reward_multiplier_info.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/formation_info.h"
#include "game/info/game_state_info.h"
#include "game/info/influence_info.h"
#include "game/info/lose_suggestion_info.h"
#include "game/info/periodic_achievement_info.h"
#include "game/info/pet_info.h"
#include "game/info/pet_skill_info.h"
#include "game/info/pet_texts.h"
#include "game/info/relic_info.h"
#include "game/info/shop_catalog_info.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/side_dungeon_texts.h"
#include "game/info/squad_info.h"
#include "game/info/stage_info.h"
#include "game/info/status_effect_info.h"
#include "game/info/trait_info.h"

namespace Kelvo::Marchfall::Info {
namespace {

// Makes the entry from the record type alone, so a list line can't pair a layout with another
// record's file. The prefix stays empty except for InfluenceInfo and ClientDropPoolInfo, which
// pass a DATA_PREFIX.
template <class Record>
TableEntry table(std::string_view dataPrefix = {}) {
    return TableEntry::of(Record::layout(), dataPrefix);
}

// Each table is replaced before the next file is read. If the fourth file throws, the first three
// tables already hold their new records and the rest keep what they had.
void installFrom(const std::string& folder, const std::vector<TableEntry>& tables) {
    for (const TableEntry& entry : tables) {
        const Bytes file = Files::readBytes(Paths::join(folder, entry.byteFileName));
        const RecordListPtr records = PackedBinarySerializer().deserialize(*entry.layout, file);
        // When decoding yields null, the table gets a fresh list from makeList instead, so records
        // of an earlier installation don't linger.
        entry.layout->table().replaceRecords(records ? *records : *entry.layout->makeList());
    }
}

} // namespace

TableRegistry clientTables() {
    TableRegistry registry;
    // Kept apart from the game tables because its file lies under a different root folder, as
    // loadShippedTables shows.
    registry.systemTables = {table<SystemLocalizationInfo>()};
    // A new record type needs a line here besides its RECORD_LAYOUT, or its file isn't loaded.
    // Types that exist only as rows inside another record get no line: CharacterStatLevelInfo
    // arrives within CharacterStatInfo, and CodexRewardInfo within CodexCharacterInfo.
    registry.gameTables = {
        table<PetCollectionEffectInfo>(),
        table<AccessoryInfo>(),
        table<AdvertisementInfo>(),
        table<AffiliationInfo>(),
        table<BossPatternInfo>(),
        table<CharacterInfo>(),
        table<CharacterRarityStarInfo>(),
        table<CharacterRarityStatInfo>(),
        table<CharacterSkillDisplayInfo>(),
        table<CharacterSkillInfo>(),
        table<CharacterSquadFormationInfo>(),
        table<CharacterSquadUnitInfo>(),
        table<CharacterStarStatInfo>(),
        table<CharacterStatInfo>(),
        table<CharacterStoryInfo>(),
        table<CodexCharacterInfo>(),
        table<CodexInfo>(),
        table<ConsumableInfo>(),
        table<DailyDishInfo>(),
        table<DungeonRewardMultiplierInfo>(),
        table<EnemyInfo>(),
        table<EnemySkillInfo>(),
        table<EnemyStatInfo>(),
        table<FormationCapacityUnlockInfo>(),
        table<FormationSizeInfo>(),
        table<GameStateGroupInfo>(),
        table<HeroDeployBonusSkillInfo>(),
        table<HeroDeploySkillDisplayInfo>(),
        table<InfluenceInfo>(InfluenceInfo::DATA_PREFIX),
        table<LoseSuggestionInfo>(),
        table<RelicInfo>(),
        table<SideDungeonInfo>(),
        table<StageInfo>(),
        table<TraitInfo>(),
        table<WorldInfo>(),
        table<DailyAchievementInfo>(),
        table<WeeklyAchievementInfo>(),
        table<RepeatedAchievementInfo>(),
        table<DailyAchievementProgressRewardInfo>(),
        table<WeeklyAchievementProgressRewardInfo>(),
        table<PetInfo>(),
        table<PetSkillDisplayInfo>(),
        table<PetSkillInfo>(),
        table<RelicRarityInfo>(),
        table<ShopCatalogInfo>(),
        table<SideDungeonBonusEffectInfo>(),
        table<StatusEffectInfo>(),
        table<SubscriptionDisplayInfo>(),
        table<AchievementCategoryInfo>(),
        table<AchievementInfo>(),
        table<AssetInfo>(),
        table<CurrencyInfo>(),
        table<DailyLoginRewardInfo>(),
        table<ClientDropPoolInfo>(DropPoolInfo::DATA_PREFIX),
        table<FeatureUnlockInfo>(),
        table<FormationPageLevelInfo>(),
        table<GachaGroupInfo>(),
        table<GachaInfo>(),
        table<GameSettingInfo>(),
        table<GlossaryInfo>(),
        table<LevelTableInfo>(),
        table<LocalizationInfo>(),
        table<MissionInfo>(),
        table<TutorialInfo>(),
        table<MonthCardInfo>(),
        table<PopupPackageInfo>(),
        table<ProductInfo>(),
        table<QuestInfo>(),
        table<TimedGachaInfo>(),
        table<TimedProductInfo>(),
    };
    return registry;
}

void loadShippedTable(const RecordLayout& layout) {
    std::vector<TableEntry> tables = clientTables().gameTables;
    // Compares layouts by address, not by content, so the caller must pass the very object that
    // the record's layout() returns. At CharacterInfo::layout() only the CharacterInfo entry
    // survives. A layout that isn't among the game tables, such as that of SystemLocalizationInfo
    // or of a nested row type, leaves the list empty, and installFrom then does nothing and
    // reports nothing.
    std::erase_if(tables, [&](const TableEntry& entry) { return entry.layout != &layout; });
    installFrom(ByteConfigDataHelper::defaultByteRoot(), tables);
}

void loadShippedTables() {
    const TableRegistry registry = clientTables();
    // The system table goes first, so a failure here leaves all game tables untouched.
    installFrom(ByteConfigDataHelper::defaultSystemByteRoot(), registry.systemTables);
    installFrom(ByteConfigDataHelper::defaultByteRoot(), registry.gameTables);
}

} // namespace Kelvo::Marchfall::Info
