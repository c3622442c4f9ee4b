/*
 * Checks what the record managers do beyond storing rows: how they group, sort, chain and index
 * them, and how they treat missing keys and bad data. Most tests install a few rows from YAML,
 * query the manager and compare the exact log. Two tests go through the binary serializer instead,
 * changing bytes or values to see what reading them back accepts. Some bad data is logged and left
 * out or overridden, while other data makes the load throw, and the tests pin down which applies
 * where.
 */
#include "core/errors.h"
#include "engine/support/engine_test.h"
#include "framework/tables/packed_binary_serializer.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/formation_info.h"
#include "game/info/game_state_info.h"
#include "game/info/influence_info.h"
#include "game/info/relic_info.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/squad_info.h"
#include "game/info/stage_info.h"
#include "game/info/status_effect_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/info/trait_info.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using GameRecords = Engine::EngineTest;

TEST_F(GameRecords, MissingPairKeysArePrintedByTheirParts) {
    // Both lookups log the missing key instead of throwing. The key is printed with the
    // enumerator's name, Poison, although identifierOf gives a different text for the same value.
    StatusEffectInfo::manager().get(Dungeon::StatusEffect::Type::Poison, 3);
    StageInfo::manager().get("w", 4);
    EXPECT_THAT(log.errors, ElementsAre("Key not found in ConfigInfoManager`2: (Poison, 3)",
                                        "Key not found in Manager: [StringIntPair: key=w, value=4]"));
    log.clear();
    EXPECT_EQ(identifierOf(Dungeon::StatusEffect::Type::Poison), "中毒");
}

TEST_F(GameRecords, ADeployBonusRowStoresItsStarAndBlockTwiceAndKeepsTheSecond) {
    const RecordLayout& layout = HeroDeployBonusSkillInfo::layout();
    const PackedBinarySerializer serializer;
    const Bytes file = serializer.serialize(layout, *readRows(layout, "[{statInfos: [{star: 3, extraData: {d: X}}]}]"));
    // The bytes of one stored copy, used as a search pattern to locate the first copy in the file.
    const Bytes row = {4, 3, 0, 0,   0,    1,    0,    0,    0, 0xFE, 0xFF, 0xFF, 0xFF, 1,
                       0, 0, 0, 'd', 0xFE, 0xFF, 0xFF, 0xFF, 1, 0,    0,    0,    'X'};
    Bytes changed = file;
    const auto firstCopy = std::search(changed.begin(), changed.end(), row.begin(), row.end());
    // Has to stop the test on failure, since the writes below would otherwise go through the end
    // iterator.
    ASSERT_NE(firstCopy, changed.end());
    // Changes the first copy alone: its star from 3 to 7 and its last byte from X to Y. If reading
    // took anything from that copy, writing the records again would not give back the original
    // file.
    firstCopy[1] = 7;
    firstCopy[static_cast<std::ptrdiff_t>(row.size()) - 1] = 'Y';
    EXPECT_EQ(serializer.serialize(layout, *serializer.deserialize(layout, changed)), file);
}

TEST_F(GameRecords, GroupsKeepTableOrderOrAreSorted) {
    installTables(R"(
        CharacterSkillInfo: [{characterId: h, skillIdx: 3}, {characterId: o, skillIdx: 1}, {characterId: h, skillIdx: 1}]
        StageInfo: [{worldId: w, stage: 3}, {worldId: w, stage: 1}]
        CharacterSquadFormationInfo: [{type: row, slotInfos: [{index: 1}, {index: 0, slot: [2, 5]}]}]
        RelicInfo: [{relicId: B1, rarity: 1}, {relicId: b1, rarity: 1}, {relicId: a2, rarity: 1}, {relicId: z, rarity: 3}]
        SideDungeonInfo: [{dungeonId: b, dungeonGroup: g}, {dungeonId: a, dungeonGroup: g}])");

    const auto& skills = CharacterSkillInfo::manager();
    // Skills stay in table order, so 3 comes before 1, while the stages below are sorted by
    // number.
    EXPECT_THAT(skills.getSkillInfosByCharacter("h"), ElementsAre(skills.get("h", 3), skills.get("h", 1)));
    EXPECT_THAT(skills.getSkillInfosByCharacter("x"), IsEmpty());
    const auto& stages = StageInfo::manager();
    EXPECT_THAT(stages.getInfosByWorld("w"), ElementsAre(stages.get("w", 1), stages.get("w", 3)));
    // The slot with index 0 is written second in the table but is found at position 0, so slots
    // are ordered by index.
    EXPECT_EQ(CharacterSquadFormationInfo::manager().at("row").slotInfos[0].slot, glm::ivec2(2, 5));

    const auto& relics = RelicInfo::manager();
    // Sorted by id without regard to case, and where two ids differ by case alone the lower-case
    // one goes first: b1 precedes B1 although B1 is listed earlier.
    EXPECT_THAT(relics.getInfosByRarity(1), ElementsAre(relics.get("a2"), relics.get("b1"), relics.get("B1")));
    EXPECT_EQ(std::tuple(relics.minRarity(), relics.maxRarity(), relics.hasRarity(2)), std::tuple(1, 3, false));

    const auto& dungeons = SideDungeonInfo::manager();
    EXPECT_THAT(*dungeons.tryGetInfosByGroup("g"), ElementsAre(dungeons.get("b"), dungeons.get("a")));
    // An unknown group gives null, whereas an unknown character above gives an empty list.
    EXPECT_EQ(dungeons.tryGetInfosByGroup("x"), nullptr);
}

TEST_F(GameRecords, ABossPatternsEnemiesAreReadWhenTheTableLoads) {
    // Spaces around the name and the numbers are allowed, and a repeated enemy is kept, as each
    // entry is a spawn of its own. In the second row everything after the first imp is malformed:
    // one number, a non-number, no name, no closing parenthesis, three numbers, and empty
    // parentheses.
    installTables(R"yaml(BossPatternInfo: [
        {key: camp, enemies: [imp, " ogre ( 1.5 , -2 )", "imp(0,3)"]},
        {key: bad, enemies: [imp, "ogre(1)", "ogre(a,2)", "(1,2)", "ogre(1,2", "ogre(1,2,3)", "ogre()"]}])yaml");
    const auto& patterns = BossPatternInfo::manager();
    // An enemy without a position holds nullopt, which is not the same as standing at the origin.
    EXPECT_THAT(patterns.at("camp").spawns,
                ElementsAre(BossSpawnInfo{"imp", std::nullopt}, BossSpawnInfo{"ogre", Engine::Vec2(1.5f, -2)},
                            BossSpawnInfo{"imp", Engine::Vec2(0, 3)}));
    EXPECT_THAT(patterns.at("bad").spawns, ElementsAre(BossSpawnInfo{"imp", std::nullopt}));
    // An assertion, because log.errors[0] is read further down. Each of the six bad entries is
    // logged by itself and leaves the rest of the pattern usable.
    ASSERT_EQ(log.errors.size(), 6u);
    for (const std::string& error : log.errors)
        EXPECT_THAT(error, testing::StartsWith("BossPatternInfo 'bad' leaves out an enemy: "));
    EXPECT_THAT(log.errors[0], testing::HasSubstr("'ogre(1)'"));
    log.clear();
}

TEST_F(GameRecords, WorldChainsEndAtMissingWorldsAndCycles) {
    // The rows cover a chain to a world that has no row (X), two worlds leading to one (M), a
    // world leading to itself (Self), and such a world entered from outside (Loop).
    installTables(R"(WorldInfo: [
        {worldId: A, nextWorldId: B}, {worldId: B, nextWorldId: X},
        {worldId: S1, nextWorldId: M}, {worldId: S2, nextWorldId: M}, {worldId: M},
        {worldId: Self, nextWorldId: Self},
        {worldId: In, nextWorldId: Loop}, {worldId: Loop, nextWorldId: Loop}])");
    const auto& worlds = WorldInfo::manager();
    // Each entry holds a world, its expected previous world and its expected starting world. X has
    // no row, yet B is still known as its predecessor. When two rows lead to the same world the
    // later one wins: S2 for M, and Loop itself over In. The start of Loop is still In.
    for (const auto& [id, previous, start] : std::vector<std::array<const char*, 3>>{{"A", "", "A"},
                                                                                     {"B", "A", "A"},
                                                                                     {"X", "B", ""},
                                                                                     {"M", "S2", "S2"},
                                                                                     {"Self", "Self", ""},
                                                                                     {"Loop", "Loop", "In"}}) {
        EXPECT_EQ(worlds.getPreviousWorldInfo(id), worlds.tryGetValue(previous)) << id;
        EXPECT_EQ(worlds.getStartingWorldInfo(id), worlds.tryGetValue(start)) << id;
    }
    // Self is not reported, since a single row leads to it.
    EXPECT_THAT(log.errors, ElementsAre("Setting Starting World Dictionary Twice for world Id: M",
                                        "Setting Starting World Dictionary Twice for world Id: Loop"));
    log.clear();
}

TEST_F(GameRecords, ASideDungeonsFormationPageIsTheStoredNumberOrOne) {
    installRows<SideDungeonInfo>({{.dungeonId = "mine"}});
    // Negative numbers are kept as they are, so callers can't count on a positive page. 2.5 is not
    // cut to 2 but refused as a whole, which gives page 1.
    for (const auto& stored : {std::pair{" 2 ", 2}, {"-4", -4}, {"", 1}, {"2.5", 1}}) {
        StringIntPair set;
        // The first callback stands in for reading the preference and the second for applying it,
        // so no real storage is touched.
        SideDungeonInfo::manager().restoreFormationSelections([&](auto&) { return stored.first; },
                                                              [&](auto& key, int page) {
                                                                  set = {key, page};
                                                              });
        EXPECT_EQ(set, (StringIntPair{"PREFERENCE_FORMATION_SELECTION-mine", stored.second}));
    }
}

TEST_F(GameRecords, OnlyGetFallsBackToTheDefaultFormation) {
    installTables("FormationCapacityUnlockInfo: [{key: default, infos: [{capacity: 2}, {capacity: 1}]}]");
    const auto& table = FormationCapacityUnlockInfo::manager();
    // Asking for an unknown key gives the default row, but containsKey and getMaxCapacity look at
    // the key itself, so other is absent and has capacity 0. The maximum is found by comparing, as
    // 2 is listed before 1.
    EXPECT_EQ(table.get("other"), table.get());
    EXPECT_FALSE(table.containsKey("other"));
    EXPECT_EQ(table.getMaxCapacity("default"), 2);
    EXPECT_EQ(table.getMaxCapacity("other"), 0);
}

// A flipped byte once made the home screen build ten million formation slots.
TEST_F(GameRecords, AValueThatSizesWhatIsBuiltIsBoundedWhenItsTableLoads) {
    const RecordLayout& layout = FormationCapacityUnlockInfo::layout();
    const PackedBinarySerializer serializer;
    // One value far too large and one negative, so both ends of the range are tested.
    for (const int capacity : {10'158'088, -1}) {
        const RecordListPtr rows = readRows(layout, "[{key: a}, {key: b, infos: [{capacity: 7}]}]");
        // The bad value is written into the parsed record, so that the serializer produces a
        // well-formed file whose one fault is that value. Index 1 is the second row, which the
        // message counts from one as record 2. Rows are read again for each value because they are
        // changed in place.
        const_cast<FormationCapacityUnlockInfo*>(static_cast<const FormationCapacityUnlockInfo*>(rows->at(1)))
            ->infos.at(0)
            .capacity = capacity;
        const Bytes damaged = serializer.serialize(layout, *rows);
        EXPECT_THAT([&] { serializer.deserialize(layout, damaged); },
                    testing::ThrowsMessage<Exception>(testing::HasSubstr(
                        "table FormationCapacityUnlockInfo holds a value out of bounds in its record 2 ('b'): "
                        "FormationCapacityUnlockConditionInfo.capacity is " +
                        std::to_string(capacity))))
            << capacity;
    }
    // 101 is already too many, and rows written as YAML are held to the limit as well as binary
    // ones.
    EXPECT_THROW(installTables("FormationCapacityUnlockInfo: [{key: a, infos: [{capacity: 101}]}]"), Exception);
}

TEST_F(GameRecords, AGameStateBelongsToTheFirstGroupThatListsIt) {
    using enum GameStateID;
    // State names are matched without regard to case, as ui_pet shows. DUNGEON_GAME and UI_Home
    // count as the same state, so G1 claims UI_Home before G2 does.
    installTables(
        "GameStateGroupInfo: [{group: G1, states: [ui_pet, DUNGEON_GAME]}, {group: G2, states: [UI_Relics, UI_Home]}]");
    const auto& table = GameStateGroupInfo::manager();
    EXPECT_EQ(&table.getGroupStates(UI_Pet), &table.getGroupStates(UI_Home));
    // The later group still lists the state it lost; just the lookup from the state back to its
    // group stays with G1.
    EXPECT_THAT(table.getGroupStates(UI_Relics), ElementsAre(UI_Relics, UI_Home));
    EXPECT_EQ(table.getGroup(UI_Home), "G1");
    EXPECT_EQ(table.getGroup(UI_Shop), "");
    EXPECT_THAT(log.errors, ElementsAre("Game State belongs to multiple group: UI_Home"));
    log.clear();
    // A name that is no state fails the load, unlike a state listed twice, which is logged.
    EXPECT_THROW(installTables("GameStateGroupInfo: [{group: G, states: [Nowhere]}]"), ArgumentException);
}

TEST_F(GameRecords, TraitLevelsAreFoundByLevelAndByRow) {
    installTables("TraitInfo: [{traitId: t, levelInfos: [{level: 1, row: 0}, {level: 2, row: 3}]}]");
    const auto& table = TraitInfo::manager();
    EXPECT_EQ(table.tryGetTraitLevelInfoByRow("t", 3), table.tryGetTraitLevelInfo("t", 2));
    EXPECT_EQ(table.tryGetTraitLevelInfoByRow("t", 2), nullptr);
    EXPECT_EQ(table.maxRow(), 3);
    // With no row given, both levels have the same default row, and the index by row refuses
    // duplicates.
    EXPECT_THROW(installTables("TraitInfo: [{traitId: t, levelInfos: [{level: 1}, {level: 2}]}]"), ArgumentException);
}

TEST_F(GameRecords, InfluenceValuesAreWholeNumbersWithAPointAndAnExponent) {
    const auto valueOf = [](const char* text) {
        return InfluenceInfo{.extraData = {{"attackValue", text}}}.getBaseValue(InfluenceType::Attack);
    };
    // The point and the exponent are applied before the value is judged: 150.E-1 is 15 and
    // therefore whole.
    for (const auto& [text, value] : {std::pair{"1200", 1200}, {"7.0", 7}, {"15e3", 15000}, {"150.E-1", 15}}) {
        EXPECT_EQ(valueOf(text), value);
    }
    // 15e-1 is refused because it comes to 1.5. Signs, spaces and commas are not accepted at all,
    // and an exponent too large for the result is reported as the same FormatException.
    for (const char* text : {"", "-1", " 1", "7,0", "7.5", "15e-1", "1e", "1e999999999"}) {
        EXPECT_THROW(valueOf(text), FormatException) << text;
    }
    EXPECT_EQ(InfluenceInfo().getIncrement(InfluenceType::Health), 0);
}

} // namespace
} // namespace Kelvo::Marchfall
