#pragma once

#include "framework/namespaces.h"

#include <span>

namespace ZuEngine {
struct EnumEntry;
}

namespace ZuGameEngine {

/// The states of the game-state machine.
enum class GameStateID {
    None = 0,

    // Start-up.
    Start = 1,
    SplashScreen = 2,
    Bootstrapping = 3,
    VersionCheck = 4,
    ExternalLogin = 5,
    BackEndLogin = 6,
    InfoDownload = 7,
    InfoLoad = 8,
    AllowDownloadCheck = 9,
    AssetBundleDownload = 10,
    UILoad = 11,
    SoundLoad = 12,
    Initialization = 13,
    TutorialCheck = 14,
    Click2Start = 15,
    SoundDelayLoad = 16,
    UIInitialization = 17,
    TutorialCinematic = 18,
    Landing = 19,

    // Soft restart.
    RestartGame = 20,
    RestartVersionCheck = 21,
    RestartExternalLogin = 22,
    RestartBackEndLogin = 23,
    RestartInitialization = 24,
    RestartTutorialCheck = 25,

    // Play. The home screen lies over the main battle, so the two are one state.
    UI_Home = 50,
    DUNGEON_GAME = UI_Home,
    DUNGEON_PRELOAD = 51,
    SIDE_DUNGEON_GAME = 52,
    UI_Character = 60,
    UI_Formation = 61,
    UI_Pet = 62,
    UI_Catalogue = 63,
    UI_Codex = 64,
    UI_Potion = 65,
    UI_Dish = 66,
    UI_GeneralGood = 67,
    UI_Influence = 68,
    UI_Traits = 69,
    UI_Relics = 70,
    UI_Challenge = 71,
    UI_SpecialDungeon = 72,
    UI_SideDungeon = 73,
    UI_DailyDish = 74,
    UI_Achievement = 75,
    UI_Gacha = 76,
    UI_Shop = 77,
    UI_MonthCard = 78,
};

std::span<const ZuEngine::EnumEntry> enumTable(GameStateID);

/// The state's name, which is also its feature id, music key and tab name. The battle is always "UI_Home".
std::string toStr(GameStateID state);

} // namespace ZuGameEngine
