/*
 * Loads the table files that ship with the game and checks that they are registered, readable and
 * written back byte for byte. Tables are found through the registry that clientTables returns,
 * whose entries tie a prefix and a file name to a record layout. The load tests hand that registry
 * to the shared ConfigDataLoader before loading from storage, as the loader needs the managers
 * first. The last test needs no files: it serializes small samples, damages the bytes and feeds
 * them straight to a table.
 */
#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/futures/future.h"
#include "framework/errors/service_exception.h"
#include "framework/tables/config_data_loader.h"
#include "framework/tables/record_layout.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/localization_info.h"
#include "game/info/client_tables.h"
#include "game/info/influence_info.h"
#include "game/info/support/shipped_tables.h"
#include "runtime/io/web_storage.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

#include <random>

namespace Kelvo::Marchfall {
namespace {

using TableFiles = RuntimeTest;

// The prefix must be a registered one, since the search result is used unchecked. The list of
// entries is local, but an entry merely points to its layout, so the reference does not refer into
// the list.
const RecordLayout& layoutOf(std::string_view dataPrefix) {
    const std::vector<TableEntry> tables = clientTables().gameTables;
    return *std::ranges::find(tables, dataPrefix, &TableEntry::dataPrefix)->layout;
}

TEST_F(TableFiles, TheShippedTablesLoadAsAtStartUp) {
    using namespace ByteConfigDataHelper;
    ConfigDataLoader& loader = ConfigDataLoader::instance();
    loader.addClientInfoManagers(clientTables());
    // Has to be raised or lowered whenever a table is registered or removed.
    EXPECT_EQ(loader.configDataPrefixes().size(), 70);

    // The loader takes this source by reference, so it must stay alive until the system load has
    // been awaited.
    ByteConfigInfoSource systemSource(std::make_shared<WebStorage>(defaultSystemByteRoot()));
    const Future<bool> systemLoad = loader.loadSystemConfigInfo(systemSource);
    // The manifest has to be set before the game tables are loaded, as it tells the loader which
    // local files there are.
    loader.setLocalConfigData(
        LocalConfigDataItem::parseManifest(Files::readText(Paths::join(defaultByteRoot(), CONFIG_DATA_MANIFEST_NAME))));
    const auto source = std::make_shared<ByteConfigInfoSource>(std::make_shared<WebStorage>(defaultByteRoot()));
    const Future<bool> gameLoad = loader.loadConfigInfo({{ConfigDataType::Byte, source}});
    // Both loads have been started by now and are awaited afterwards, so neither may rely on the
    // other having finished.
    EXPECT_TRUE(await(systemLoad));
    EXPECT_TRUE(await(gameLoad));
}

// A game table's registered file only names it (the file read is the one its version names), but the system table's is
// the file read, and the drop pools are the one table whose prefix is not its record type's.
TEST_F(TableFiles, EachTableIsRegisteredUnderItsPrefixAndFileName) {
    const TableRegistry registry = clientTables();
    ASSERT_EQ(registry.systemTables.size(), 1);
    EXPECT_EQ(registry.systemTables[0].dataPrefix, "SystemLocalizationInfo");
    EXPECT_EQ(registry.systemTables[0].byteFileName, "SystemLocalizationInfo.bytes");
    // The first and last entries pin the order of registration, not just the presence of the
    // tables.
    EXPECT_EQ(registry.gameTables.front().dataPrefix, "PetCollectionEffectInfo");
    EXPECT_EQ(registry.gameTables.back().dataPrefix, "TimedProductInfo");
    for (const auto& [prefix, fileName] : {
             std::pair<std::string, std::string>{"DropPoolInfo", "ClientDropPoolInfo.bytes"},
             {InfluenceInfo::DATA_PREFIX, "InfluenceInfo.bytes"},
             {"GameSettingInfo", GameSettingInfo::BYTE_FILE_NAME},
             {"LevelTableInfo", LevelTableInfo::BYTE_FILE_NAME},
         }) {
        const auto entry = std::ranges::find(registry.gameTables, prefix, &TableEntry::dataPrefix);
        ASSERT_NE(entry, registry.gameTables.end()) << prefix;
        EXPECT_EQ(entry->byteFileName, fileName);
    }
    // The loop above compares constants with the registry, which would still agree if a constant
    // and its registration changed together. These lines hold the constants to their literal
    // values.
    EXPECT_EQ(std::string(InfluenceInfo::DATA_PREFIX), "InfluenceInfo");
    EXPECT_EQ(std::string(GameSettingInfo::BYTE_FILE_NAME), "GameSettingInfo.bytes");
    EXPECT_EQ(std::string(LevelTableInfo::BYTE_FILE_NAME), "LevelTableInfo.bytes");
}

// The online account's refusals reach the player in the error popup and the link's result, as the text of their key:
// one without a text would show the key itself.
TEST_F(TableFiles, EveryErrorOfTheOnlineAccountHasATextForThePlayer) {
    using Service = ZuGameEngine::KelvoServiceException;
    ConfigDataLoader& loader = ConfigDataLoader::instance();
    loader.addClientInfoManagers(clientTables());
    ByteConfigInfoSource systemSource(std::make_shared<WebStorage>(ByteConfigDataHelper::defaultSystemByteRoot()));
    // An assertion, because without the system table each lookup below would fail and hide the
    // real cause.
    ASSERT_TRUE(await(loader.loadSystemConfigInfo(systemSource)));
    for (const ErrorDefinition& error : {
             Service::cmn_internet_not_reached,
             Service::auth_cloud_backend_uninitialized,
             Service::auth_user_not_signed_in,
             Service::auth_player_info_not_found,
             Service::auth_id_provider_not_logged_in,
             Service::auth_id_provider_not_supported,
             Service::auth_id_provider_already_linked_by_other,
             Service::auth_id_provider_already_linked_by_user,
             Service::auth_id_provider_access_token_invalid,
             Service::auth_id_provider_access_token_null,
             Service::auth_canceled,
             Service::auth_unexpected,
             Service::auth_cloud_unhandled,
             Service::cloud_save_player_data_not_found,
             Service::cloud_save_player_data_deserialize_error,
             Service::cloud_save_conflict_unknown_resolution,
             Service::cloud_save_conflict_local_play_time_longer,
             Service::cloud_save_conflict_cloud_play_time_longer,
             Service::cloud_save_conflict_version_below_min,
             Service::cloud_save_conflict_login_canceled,
             Service::cloud_save_conflict_user_name_not_equal,
         }) {
        // The text is looked up by the error's message with ERROR_ in front, so a new error needs
        // a row under exactly that key.
        EXPECT_NE(SystemLocalizationInfo::manager().tryGetValue("ERROR_" + std::string(error.errorMessage)), nullptr)
            << error.errorMessage;
    }
}

TEST_F(TableFiles, EveryShippedTableIsWrittenBackUnchanged) {
    const PackedBinarySerializer serializer;
    for (const TableEntry& table : clientTables().gameTables) {
        const Bytes file = Files::readBytes(Paths::join(ByteConfigDataHelper::defaultByteRoot(), table.byteFileName));
        // Compared inside EXPECT_TRUE so that a mismatch prints the table's prefix and not two
        // whole files. Equality means that reading loses nothing and that writing makes the same
        // choices as the shipped file.
        EXPECT_TRUE(serializer.serialize(*table.layout, *serializer.deserialize(*table.layout, file)) == file)
            << table.dataPrefix;
    }
    loadShippedTables();
}

TEST_F(TableFiles, ADamagedFileLoadsOrFailsItsLoad) {
    // Between them, these rows hold every kind of member and every index that can refuse its data.
    const StringPair samples[] = {
        {"StageInfo",
         "[{worldId: w, stage: 1, healthMultiplier: 7e60, enemyIds: [é], bonusModifiers: [[a, b]]}, {worldId: w}]"},
        {"HeroDeployBonusSkillInfo", "[{characterId: h, statInfos: [{star: 1, extraData: {a: 1, b: 2}}, {star: 2}]}]"},
        {"DailyLoginRewardInfo",
         "[{calendarId: c, looping: true, dayInfo: [{style: Special}], startTime: 2027-01-01}]"},
        {"DropPoolInfo", "[{dropPoolId: p, rarity: 1, dropInfo: [{portion: 2000000000}, {value: x}]}]"},
        {"CharacterSquadFormationInfo", "[{type: t, unitSpacing: [1, 2], slotInfos: [{index: 1, slot: [1, 1]}, {}]}]"},
        {"StatusEffectInfo", "[{effectType: Burn, tags: [Debuff], param: [0.5]}, {effectType: Burn, level: 1}]"},
        {"WorldInfo", "[{worldId: a, nextWorldId: b}, {worldId: b, nextWorldId: c}, {worldId: c}]"},
        {"MissionInfo", "[{missionId: m, costs: ['currency(a,1)']}]"},
        {"GameStateGroupInfo", "[{group: g, states: [UI_Pet, UI_Shop]}]"},
        {"TraitInfo", "[{traitId: t, levelInfos: [{level: 1, actions: [a]}, {level: 2, row: 1}]}]"},
    };
    // Needs no storage, because the bytes are handed over with the load parameters.
    ByteConfigInfoSource source(nullptr);
    // A fixed seed makes this generator give the same sequence on each run, so a failing round can
    // be repeated.
    std::mt19937 random(4);
    for (const auto& [prefix, rows] : samples) {
        const RecordLayout& layout = layoutOf(prefix);
        // Clears the table first, so that rows from the previous load can't affect the next one.
        const auto load = [&](Bytes bytes) {
            layout.table().clear();
            return layout.table().loadConfig(source, GetByteConfigInfoParam("", {}, "", std::move(bytes)));
        };
        const Bytes file = PackedBinarySerializer().serialize(layout, *readRows(layout, rows));
        // The undamaged file must load, or the failures below would prove nothing about the
        // damage.
        EXPECT_TRUE(load(file).isSuccess()) << prefix;
        // Cuts the file at each length from one byte to one short of the whole. Every cut must
        // fail with one of two messages about missing data, so no shortened file may pass as a
        // smaller table.
        for (auto end = file.begin() + 1; end != file.end(); ++end) {
            EXPECT_THAT(
                load({file.begin(), end}).exception()->message(),
                testing::AnyOf("Unexpected end of table data.", testing::EndsWith("exceeds the remaining data.")));
        }
        for (int round = 0; round < 400; ++round) {
            Bytes changed = file;
            // Changes one to three bytes: round 0 runs the loop once, round 1 twice and round 2
            // three times, then it starts over. A position may be hit twice or receive the value
            // it already had.
            for (int count = 0; count <= round % 3; ++count) {
                // The right side of an assignment is evaluated first, so the new value is drawn
                // before the position and the sequence stays the same across compilers.
                changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
            }
            // A changed byte can still form valid data, so success is not ruled out. What counts
            // is that the load finishes, either way, without an exception escaping or a crash.
            EXPECT_TRUE(load(changed).isCompleted());
        }
    }
    // Damaged rows may log errors as they load, and which ones depends on the random bytes, so
    // they are dropped without being compared.
    log.clear();
}

} // namespace
} // namespace Kelvo::Marchfall
