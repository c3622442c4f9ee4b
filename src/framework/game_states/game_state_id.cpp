/*
 * Pairs the game states with their names as text. enumTable hands out one constant table for the
 * enum helpers, and toStr gets a state's name through enumToString.
 */
#include "framework/game_states/game_state_id.h"

#include "core/enum_names.h"

namespace ZuGameEngine {

EnumTable enumTable(GameStateID) {
// The text is made from the enumerator itself, so the two cannot drift apart. Renaming an
// enumerator therefore also changes the feature id, music key and tab name.
#define STATE(name) EnumEntry(GameStateID::name, #name)
    // UI_Home and DUNGEON_GAME are both 50, so their two rows differ in name alone.
    static constexpr std::array table{
        STATE(None),
        STATE(Start),
        STATE(SplashScreen),
        STATE(Bootstrapping),
        STATE(VersionCheck),
        STATE(ExternalLogin),
        STATE(BackEndLogin),
        STATE(InfoDownload),
        STATE(InfoLoad),
        STATE(AllowDownloadCheck),
        STATE(AssetBundleDownload),
        STATE(UILoad),
        STATE(SoundLoad),
        STATE(Initialization),
        STATE(TutorialCheck),
        STATE(Click2Start),
        STATE(SoundDelayLoad),
        STATE(UIInitialization),
        STATE(TutorialCinematic),
        STATE(Landing),
        STATE(RestartGame),
        STATE(RestartVersionCheck),
        STATE(RestartExternalLogin),
        STATE(RestartBackEndLogin),
        STATE(RestartInitialization),
        STATE(RestartTutorialCheck),
        STATE(UI_Home),
        STATE(DUNGEON_GAME),
        STATE(DUNGEON_PRELOAD),
        STATE(SIDE_DUNGEON_GAME),
        STATE(UI_Character),
        STATE(UI_Formation),
        STATE(UI_Pet),
        STATE(UI_Catalogue),
        STATE(UI_Codex),
        STATE(UI_Potion),
        STATE(UI_Dish),
        STATE(UI_GeneralGood),
        STATE(UI_Influence),
        STATE(UI_Traits),
        STATE(UI_Relics),
        STATE(UI_Challenge),
        STATE(UI_SpecialDungeon),
        STATE(UI_SideDungeon),
        STATE(UI_DailyDish),
        STATE(UI_Achievement),
        STATE(UI_Gacha),
        STATE(UI_Shop),
        STATE(UI_MonthCard),
    };
#undef STATE
    // The caller gets a span over the table, which must be static to outlive this call.
    return table;
}

std::string toStr(GameStateID state) {
    return enumToString(state);
}

} // namespace ZuGameEngine
