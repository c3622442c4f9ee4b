#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "framework/economy/inventory_controller.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/mission/mission_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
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
        const DateTime savedAt = DateTime::fromUnixTimeMilliseconds(Json::parse(text).getLong("lastTimestamp"));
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
};

TEST_P(SavedGames, LoadWithEverythingTheyHold) {
    load(GetParam().file);
    Facts shown;
    for (const auto& [key, fact] : GetParam().facts)
        shown[key] = factOf(key);
    EXPECT_EQ(shown, GetParam().facts);
    reachHome();
}

INSTANTIATE_TEST_SUITE_P(AtPointsOfPlay, SavedGames, testing::ValuesIn(savedGames),
                         [](const testing::TestParamInfo<SavedGame>& info) {
                             return std::filesystem::path(info.param.file).stem().string();
                         });

} // namespace
} // namespace Playtest
