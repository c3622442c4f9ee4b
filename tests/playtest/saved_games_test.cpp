#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "core/numbers/big_int.h"
#include "core/observable/map.h"
#include "core/observable/seq.h"
#include "framework/conditions/start_marker.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/energy/energy_controller.h"
#include "framework/formation/formation_record.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/mail/mail_controller.h"
#include "framework/mission/mission_controller.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/player_data/user_profile_data.h"
#include "framework/protocol/protocol.h"
#include "game/features/codex/codex_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/features/influence/influence_controller.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/features/relics/relic_controller.h"
#include "playtest/shortcuts.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace Playtest {
namespace {

/// What a save holds, as the game shows it after loading it. A key names the thing, the value is what it is.
using Facts = std::map<std::string, std::string>;

/// One of the saves in `saves/`, each written by the game itself at a point of play, and what it must still show.
struct SavedGame {
    const char* file;
    Facts facts;
};

void PrintTo(const SavedGame& game, std::ostream* out) {
    *out << game.file;
}

/// Saved by version 1.6.1, by the scripts beside them. Keep the files as they are: a change to the save that loses
/// what one of them holds needs a conversion, keyed on the save's "version", that brings the old form forward. Add a
/// newer save beside them rather than remaking one.
const SavedGame savedGames[] = {
    {"new_player.json",
     {{"stage", "world_1-1"},
      {"heroes", "1"},
      {"hero hero_1002", "level 1, star 1"},
      {"currency softCurrency", "108"},
      {"consumable potionSmall", "5"},
      {"pets", "0"},
      {"relics", "0"}}},
    {"mid_game.json",
     {{"stage", "world_2-21"},
      {"heroes", "45"},
      {"hero hero_1002", "level 59, star 1"},
      {"hero squad_66", "level 27, star 2"},
      {"hero hero_1012", "level 1, star 1"},
      {"currency softCurrency", "332"},
      {"currency hardCurrency", "246"},
      {"pets", "7"},
      {"pet pet_batling", "level 37, star 1"},
      {"pet pet_lambkin", "level 3, star 2"},
      {"active pet", "pet_wisp"},
      {"relics", "5"},
      {"relic relic_iron_buckle", "level 2"},
      {"mission goldVault_1", "cleared"}}},
    {"late_game.json",
     {{"stage", "world_2-29"},
      {"heroes", "6"},
      {"hero hero_1001", "level 150, star 5"},
      {"hero hero_1008", "level 99, star 3"},
      {"currency softCurrency", "1234567890123456789012345678901234567890123456789012345678901234567998"},
      {"currency hardCurrency", "987654321"},
      {"pets", "2"},
      {"pet pet_pudding", "level 40, star 3"},
      {"relics", "0"}}},
};

/// Reads one saved record with today's types and writes it again, as the game does whenever the record changes. A
/// member renamed in the code is then missing from what is written, and its old name is left over.
using Rewrite = std::function<Json(const Json& record)>;

template <class T>
Json again(const Json& record) {
    return Protocol::toJson(Protocol::fromJson<T>(record));
}

Json itemAgain(const Json& record) {
    return GameItemFactory::convert(record)->toJson();
}

Json markerAgain(const Json& marker) {
    return marker.isNull() ? marker : ObjectiveStartMarker::fromJson(marker).toJson();
}

/// A relic is made anew from its id and level.
Json relicAgain(const Json& record) {
    const auto level = Protocol::getObject<LevelRecord>(record, "levelRecord");
    return Protocol::toJson(RelicRecord(record.getString("relicId"), level.level()));
}

/// The codex writes each record's key once more, as "id", before its members.
Json codexAgain(const Json& record) {
    Json written = Json::object({{"id", record.at("id")}});
    const Json members = again<CodexRecord>(record);
    for (const auto& [name, value] : members.asObject())
        written.set(name, value);
    return written;
}

Rewrite each(Rewrite rewrite) {
    return [rewrite](const Json& records) {
        Json written = Json::array();
        for (const Json& record : records.asArray())
            written.push(rewrite(record));
        return written;
    };
}

Rewrite eachMember(Rewrite rewrite) {
    return [rewrite](const Json& records) {
        Json written = Json::object();
        for (const auto& [key, record] : records.asObject())
            written.set(key, rewrite(record));
        return written;
    };
}

/// The members named are rewritten; the others are written under names fixed in their controller's code, and stay.
Rewrite members(std::map<std::string, Rewrite> rewrites) {
    return [rewrites](const Json& record) {
        Json written = record;
        for (const auto& [name, rewrite] : rewrites)
            if (const Json* member = record.find(name))
                written.set(name, rewrite(*member));
        return written;
    };
}

/// Each record of the save, under its key, as the code that owns it reads and writes it.
const std::map<std::string, Rewrite> savedRecords = {
    {"influence", each(again<InfluenceRecord>)},
    {"profile", again<UserProfileData>},
    {"formationPresets", members({{"formationPageLevelRecords", eachMember(again<LevelRecord>)},
                                  {"formations", eachMember(again<FormationRecord>)}})},
    {"characters", each(itemAgain)},
    {"accessory", each(itemAgain)},
    {"petGallery", members({{"pets", eachMember(itemAgain)}})},
    {"stackables", members({{"energies", eachMember(again<EnergyRecord>)}})},
    {"relic", each(relicAgain)},
    {"codex", each(codexAgain)},
    {"mails", each(again<Mail>)},
    {"gachaRecords", each(members({{"levelRecord", again<LevelRecord>}}))},
    {"activeQuestRecords", each(members({{"objectiveStartMarker", markerAgain}}))},
    {"weeklyAchievements", each(members({{"startMarker", markerAgain}}))},
    // Written member by member, under names fixed in their controllers' code.
    {"statistics", {}},
    {"dailyStatistics", {}},
    {"dailyLoginRecord", {}},
    {"newIndicator", {}},
    {"subscriptions", {}},
    {"weeklyProgressRewards", {}},
    {"questRecords", {}},
    {"missionRecords", {}},
    {"achievements", {}},
    {"highestScoreRecords", {}},
    // Stamped afresh before every write.
    {LocalUserData::LAST_TIMESTAMP, {}},
    {LocalUserData::VERSION, {}},
    {LocalUserData::TOTAL_PLAY_TIME, {}},
};

/// Where `written` differs from `saved`, one line for each member, by its path.
void addDifferences(const std::string& path, const Json& saved, const Json& written, std::vector<std::string>& out) {
    if (saved.isObject() && written.isObject()) {
        for (const auto& [name, value] : saved.asObject()) {
            if (const Json* again = written.find(name))
                addDifferences(path + "." + name, value, *again, out);
            else
                out.push_back(path + "." + name + " is lost: it held " + value.dump());
        }
        for (const auto& [name, value] : written.asObject())
            if (!saved.contains(name))
                out.push_back(path + "." + name + " was not saved, and is written as " + value.dump());
    } else if (saved.isArray() && written.isArray() && saved.size() == written.size()) {
        for (std::size_t i = 0; i < saved.size(); ++i)
            addDifferences(path + "[" + std::to_string(i) + "]", saved.at(i), written.at(i), out);
    } else if (!(saved == written)) {
        out.push_back(path + " held " + saved.dump() + ", and is written as " + written.dump());
    }
}

/// What a save, read and written again by today's game, no longer holds as it did.
std::vector<std::string> differencesOnRewrite(const Json& save) {
    std::vector<std::string> differences;
    for (const auto& [key, record] : save.asObject()) {
        const auto found = savedRecords.find(key);
        if (found == savedRecords.end())
            differences.push_back(key + " is saved, and this test does not know how the game writes it");
        else if (found->second)
            try {
                addDifferences(key, record, found->second(record), differences);
            } catch (const std::exception& error) {
                differences.push_back(key + " cannot be read again: " + error.what());
            }
    }
    return differences;
}

std::string levels(const StarredItem& item) {
    return "level " + std::to_string(item.level()) + ", star " + std::to_string(item.starLevel());
}

/// What the game now shows for the thing that `key` names.
std::string factOf(const std::string& key) {
    const auto space = key.find(' ');
    const std::string kind = key.substr(0, space), id = space == std::string::npos ? "" : key.substr(space + 1);
    const auto& heroes = CharacterGalleryController::instance().characterMap();
    const auto& pets = PetGalleryController::instance().petMap();
    const auto& relics = RelicController::instance().relicRecordMap();
    if (kind == "stage")
        return Shortcuts::currentStage();
    if (kind == "heroes")
        return std::to_string(heroes->count());
    if (kind == "hero")
        return heroes->containsKey(id) ? levels(*heroes->at(id)) : "missing";
    if (kind == "currency" || kind == "consumable")
        return InventoryController::instance().getStackableItemAmount(kind, id).toString();
    if (kind == "pets")
        return std::to_string(pets->count());
    if (kind == "pet")
        return pets->containsKey(id) ? levels(*pets->at(id)) : "missing";
    if (key == "active pet") {
        const PetItemPtr active = PetGalleryController::instance().activePetSeq()->contentOr(nullptr);
        return active ? active->templateId() : "none";
    }
    if (kind == "relics")
        return std::to_string(relics->count());
    if (kind == "relic")
        return relics->containsKey(id) ? "level " + std::to_string(relics->at(id)->levelRecord.level()) : "missing";
    if (kind == "mission")
        return MissionController::instance().missionMap()->containsKey(id) ? "cleared" : "open";
    return "no such fact";
}

/// The shipped game, started on a data folder that holds nothing but one of the saves.
class SavedGames : public testing::TestWithParam<SavedGame> {
protected:
    /// Starts the game a second after the save was written, so that no time away pays anything, and stops once the
    /// player's data is in place, before a battle wins or loses anything.
    void load(const std::string& file) {
        const std::string text = Files::readText((std::filesystem::path(SAVED_GAMES_FOLDER) / file).string());
        saved = Json::parse(text);
        const DateTime savedAt = DateTime::fromUnixTimeMilliseconds(saved.getLong("lastTimestamp"));
        Files::writeBytes(Paths::join(folder.dataFolder(), "sac.ii"), invertBytes(asBytes(text)));
        game.emplace(RunSettings{.launch = {.dataFolder = folder.dataFolder()}, .clock = savedAt.addSeconds(1)});
        game->start();
        ASSERT_TRUE(game->runUntil(
            [] { return GameStateMachine::instance().currentState() > GameStateID::Initialization; }, 30));
    }
    /// Plays on to the home screen, which fails on any error that the game logs on the way.
    void reachHome() {
        Player player(*game);
        Shortcuts::reachHome(*game, player);
    }

    Engine::Device folder;
    std::optional<GameRun> game;
    Json saved;
};

TEST_P(SavedGames, LoadWithEverythingTheyHold) {
    load(GetParam().file);
    Facts shown;
    for (const auto& [key, fact] : GetParam().facts)
        shown[key] = factOf(key);
    EXPECT_EQ(shown, GetParam().facts);
    reachHome();
}

TEST_P(SavedGames, AreWrittenAgainAsTheyWere) {
    load(GetParam().file);
    std::vector<std::string> onLoad;
    Json loaded = LocalUserDataController::instance().getLocalUserData()->data(), file = saved;
    // What the game rightly changes as it loads a save, and writes with the next one: the headers of every write, the
    // time away since the save, measured at each start, and the shop offers whose new-badge it retires on loading.
    for (Json* save : {&loaded, &file}) {
        for (const char* header :
             {LocalUserData::LAST_TIMESTAMP, LocalUserData::VERSION, LocalUserData::TOTAL_PLAY_TIME})
            save->erase(header);
        (*save)["dailyLoginRecord"].erase("offlineTime");
        (*save)["newIndicator"].erase("expiredIndicator");
    }
    addDifferences("save", file, loaded, onLoad);
    EXPECT_THAT(onLoad, testing::IsEmpty());
    EXPECT_THAT(differencesOnRewrite(saved), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(AtPointsOfPlay, SavedGames, testing::ValuesIn(savedGames),
                         [](const testing::TestParamInfo<SavedGame>& info) {
                             return std::filesystem::path(info.param.file).stem().string();
                         });

} // namespace
} // namespace Playtest
