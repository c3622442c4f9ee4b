/*
 * Compiles tables and texts written as YAML and checks both ways out: what the game loads from the
 * packaged result, and which errors bad rows give. Tests write files under in/, and compile() runs
 * the table pass over the whole folder and returns its errors. Files stay between calls, so one
 * test can keep a good base and overwrite a single bad file. Errors are matched with their file
 * and line, so line breaks inside the YAML strings count.
 */
#include "content/tables/table_pass.h"

#include "content/build.h"
#include "core/destroy_singletons.h"
#include "core/io/files.h"
#include "engine/content/resources.h"
#include "engine/device/device.h"
#include "engine/support/engine_test.h"
#include "framework/tables/records/drop_pool_info.h"
#include "framework/tables/records/level_table_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/support/shipped_tables.h"

#include <gmock/gmock.h>

namespace ContentTools {
namespace {

using namespace Kelvo::Marchfall;
using namespace ZuGameEngine;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A small set of tables that refer to each other and compile without errors. The 'short' rows are
// gaps kept on purpose: nothing here uses them, and a bad row fails by naming one. Table 'two' has
// levels 1 and 2, so 'short' stats lack level 2, and 'short' stars, which hold only 2, lack star
// 1.
constexpr const char* heroTables = R"(
LevelTableInfo: [{levelId: two, levelingMethod: costs, levelInfos: [{level: 1}, {level: 2}]}]
CharacterStatInfo: [{key: full, levelInfos: [{level: 1}, {level: 2}]}, {key: short, levelInfos: [{level: 1}]}]
CharacterStarStatInfo: [{key: full, starInfos: [{star: 1}, {star: 2}]}, {key: short, starInfos: [{star: 2}]}]
CharacterRarityStatInfo: [{key: full, rarityInfos: [{rarity: 0}]}]
CharacterSquadFormationInfo: [{type: solo, slotInfos: [{index: 0}]}]
StatusEffectInfo: [{effectType: Poison, level: 1}]
CharacterInfo:
  - {characterId: knight, levelTable: two, starLevelTable: two, statTable: full, starStatTable: full, rarityStatTable: full}
)";

class TablePass : public Engine::EngineTest {
protected:
    void source(const std::string& path, const std::string& text) { Files::writeText(folder + "/in/" + path, text); }

    // Works on a new Build each time but on the same folders, so a call sees every source file
    // written so far, not just the last one.
    std::vector<std::string> compile() const {
        Build build({folder + "/in"}, folder + "/out");
        compileTables(build);
        build.finish();
        return build.errors();
    }

    Engine::Device device;
    std::string folder = device.dataFolder();
};

TEST_F(TablePass, RowsAndTextsFromManyFilesReachTheGame) {
    source("tables/heroes.yaml", heroTables);
    // Portions add up to running ends: 2, then 2 + 3 = 5, which is the end checked for the second
    // entry. Pool b is written in another file, so references must be resolved across files.
    source("tables/a.yaml",
           "ClientDropPoolInfo: [{dropPoolId: a, dropInfo: [{portion: 2, value: RollDropPool(b)}, {portion: 3}]}]");
    // The stars are an anchor under a key of its own that is no table, reused by the skill below.
    // They are written 2 before 1, while the game finds them by star number.
    source("tables/b.yaml", R"(_stars: &stars [{star: 2, extraData: {radius: 4}}, {star: 1}]
ClientDropPoolInfo:
  - {dropPoolId: b, iconName: chest, dropInfo: [{}]}
CharacterSkillInfo: [{characterId: knight, skillIdx: 3, statInfos: *stars}])");
    source("text/home.yaml", "Title: Marchfall");
    source("text/system/loading.yaml", "Loading: Loading...");
    ASSERT_THAT(compile(), IsEmpty());

    // Singletons made before this point must go first, so that the game's tables are loaded afresh
    // from the folder set next.
    destroySingletons();
    Engine::Resources::instance().setFolder(folder + "/out");
    loadShippedTables();
    EXPECT_EQ(ClientDropPoolInfo::manager().at("a").dropInfo[1].end, 5);
    // The one entry of pool b is empty, so its portion falls back to 1.
    EXPECT_EQ(ClientDropPoolInfo::manager().at("b").maxRollValue, 1);
    EXPECT_EQ(CharacterSkillInfo::manager().at("knight", 3).statInfos.at(2).extraData.getInt("radius"), 4);
    EXPECT_EQ(LocalizationKey("Title").localized(), "Marchfall");
    EXPECT_EQ(LocalizationKey("Loading").localized(), "Loading...");

    // The pass also records which sprites the tables name, with the place of each: 'chest' stands
    // on the third line of b.yaml.
    const ContentNode sprite = Engine::Resources::instance().readDocument(tableUsesFile).at("sprite").items().at(0);
    EXPECT_EQ(sprite.asString(), "chest");
    EXPECT_THAT(sprite.location().toString(), testing::EndsWith("tables/b.yaml:3"));
}

TEST_F(TablePass, BadRowsAreRefusedAtTheirLine) {
    struct Case {
        std::string table, row, reason;
    };
    // Beginnings of rows that are right as far as they go, so that each case adds only its own
    // mistake. 'hero' lacks the two stat tables, 'whole' has them, and 'skill' leaves its list
    // open for the case to close.
    const std::string hero = "levelTable: two, starLevelTable: two, rarityStatTable: full, ";
    const std::string whole = hero + "statTable: full, starStatTable: full, ";
    const std::string skill = "characterId: knight, statInfos: [{star: 1}, ";
    const Case cases[] = {
        {"CurrencyInfo", "templateId: a, rarty: 1", "CurrencyInfo has no member 'rarty' (did you mean 'rarity'?)"},
        {"CurrencyInfo", "templateId: a, rarity: 3000000000", "3000000000 is out of range"},
        {"CurrencyInfo", "rarity: 1", "this CurrencyInfo has no key"},
        {"EnemyInfo", "enemyId: a, type: Bos", "unknown value 'Bos'"},
        {"StatusEffectInfo", "effectType: Poison, level: 1", "StatusEffectInfo '(Poison, 1)' is written already, at "},
        {"QuestInfo", "questId: a, nextQuestId: b", "there is no QuestInfo 'b'"},
        {"BossPatternInfo", "key: a, enemies: ['ogre(1,2)']", "there is no EnemyInfo 'ogre'"},
        {"MissionInfo", "missionId: a, worldId: w, stage: 1", "the world 'w' has no stage 1"},
        {"WorldInfo", "worldId: a, nextWorldId: a", "the world 'a' leads back to itself"},
        {"WorldInfo", "worldId: a-b", "the id 'a-b' may not hold a '-'"},
        {"ClientDropPoolInfo", "dropPoolId: a, dropInfo: [{start: 1}]",
         "'start' of ClientDropPoolPortionInfo is computed"},
        {"ClientDropPoolInfo", "dropPoolId: a, dropInfo: [{displayItem: RollDropPool(a)}]",
         "the pool 'a' leads back to itself"},
        {"ClientDropPoolInfo", "dropPoolId: a", "the pool 'a' has nothing to draw"},
        {"GachaInfo", "pageId: a, groupId: g", "the page 'a' has no pool for level 1"},
        {"GameSettingInfo", "key: dungeonUnitSize, value: big", "the setting 'dungeonUnitSize' must be a number"},
        {"GameSettingInfo", "key: DiscordLink", "the setting 'worldStartDuration' is missing"},
        {"InfluenceInfo", "levelTableId: two, extraData: {attackValue: 1.5}", "Invalid influence value: 1.5"},
        {"CharacterInfo", "characterId: a", "'statTable' must name a CharacterStatInfo"},
        {"CharacterInfo", hero + "characterId: a, statTable: short",
         "CharacterStatInfo 'short' has no row for level 2"},
        {"CharacterInfo", hero + "characterId: a, starStatTable: short",
         "CharacterStarStatInfo 'short' has no row for star 1"},
        {"CharacterInfo", whole + "characterId: a, rarity: 4",
         "CharacterRarityStatInfo 'full' has no row for rarity 4"},
        {"CharacterInfo", whole + "characterId: a, type: Squad, squadTable: s",
         "CharacterSquadUnitInfo 's' has no soldiers for star 1"},
        {"CharacterSkillInfo", skill + "]", "the skill (knight, 0) has no row for star 2"},
        {"CharacterSkillInfo", skill + "{star: 1}]", "a second row for 1"},
        {"CharacterSkillInfo", skill + "{star: 2, extraData: {statusEffectLevel_中毒: 2}}]",
         "there is no StatusEffectInfo for Poison at level 2"},
        {"HeroDeployBonusSkillInfo", skill + "{star: 2}], statusType: Burn",
         "there is no StatusEffectInfo for Burn at level 1"},
    };
    // The base must compile clean before the loop, or an error found there might not come from the
    // bad row. The group 'g' has no pools, which the GachaInfo case needs.
    source("tables/a.yaml", std::string(heroTables) + "GachaGroupInfo: [{groupId: g, levelTableId: two}]");
    ASSERT_THAT(compile(), IsEmpty());
    for (const auto& [table, row, reason] : cases) {
        source("tables/bad.yaml", table + ":\n  - {" + row + "}");
        // Contains is enough because one row can break several rules: the row with 'statTable:
        // short' also names no star table.
        EXPECT_THAT(compile(), Contains(HasSubstr("tables/bad.yaml:2: " + reason)));
    }
    // The game's own loader tells of a malformed enemy too, as it leaves it out.
    source("tables/bad.yaml", "BossPatternInfo:\n  - {key: a, enemies: ['ogre(1)']}");
    EXPECT_THAT(compile(), Contains(HasSubstr("tables/bad.yaml:2: the offset of 'ogre(1)' needs two numbers")));
    EXPECT_THAT(log.errors, Contains(HasSubstr("BossPatternInfo 'a' leaves out an enemy")));
    log.clear();
    source("tables/bad.yaml", "EnergyInfo: []");
    EXPECT_THAT(compile(), ElementsAre(HasSubstr("bad.yaml:1: 'EnergyInfo' is no table")));
    // Settings may also be written as a map from key to value. The error then points at the line
    // of the setting itself, here the third.
    source("tables/bad.yaml", "GameSettingInfo:\n  DiscordLink:\n  startingQuestIds: [q]");
    EXPECT_THAT(compile(), Contains(HasSubstr("bad.yaml:3: there is no QuestInfo 'q'")));
}

TEST_F(TablePass, ATextKeyMayNotRepeatInAnyLetterCase) {
    source("text/a.yaml", "Title: one");
    // Texts from all folders share one set of keys, so TITLE clashes with Title from another file,
    // while Other passes.
    source("text/system/b.yaml", "Other: two\nTITLE: three");
    EXPECT_THAT(compile(), ElementsAre(HasSubstr("b.yaml:2: the text 'TITLE' is written already, at ")));
}

} // namespace
} // namespace ContentTools
