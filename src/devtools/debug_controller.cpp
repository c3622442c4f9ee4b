/*
 * Draws the developer menu as an overlay each late frame and carries out its grants and resets.
 * onStarted fills the button list and then creates the DebugGui, onFrame turns the D key into
 * debugMode_, and drawGui reads that flag to decide whether to ask for the grid besides the corner
 * button. A press is answered inside drawGui, which runs the entry's callback there and then.
 * Resources and shards become a RewardData that is dispatched and can be shown as a notice, while
 * consumables go straight to the inventory.
 */
#include "devtools/debug_controller.h"

#include "core/futures/future.h"
#include "core/io/base64.h"
#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/player_data/local_user_data_bridge.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/display/system_message.h"
#include "game/features/stages/stage_util.h"
#include "game/info/character_info.h"
#include "game/info/consumable_info.h"
#include "game/info/pet_info.h"
#include "game/info/stage_info.h"
#include "game/screens/rewards/daily_login_ui.h"

namespace Kelvo::Marchfall {
namespace {

/// The document's JSON text, decoded from the form that the file's extension gives it, so that the copy can be read
/// and put back.
std::string readSaveText(const std::string& path) {
    // The extension alone picks the decoder. An unknown one throws, and copyData then puts the
    // error's text on the clipboard instead of a save.
    const std::string extension = Paths::extension(path);
    if (extension == ".ii")
        return std::string(asText(readInvertedFile(path)));
    if (extension == ".ba")
        return std::string(asText(decodeBase64(Files::readText(path))));
    if (extension == ".json")
        return Files::readText(path);
    throwError<NotSupportedException>("No Stream Creator for File Extension: " + extension);
}

/// Above every screen and popup of the game.
constexpr int overlaySortingOrder = 32000;

constexpr float baseButtonWidth = 240;
constexpr float baseButtonHeight = 20;
constexpr float baseDebugButtonWidth = 40;

const std::vector<std::string>& allResources() {
    // Built once, on the first call, and shared by reference afterwards.
    static const std::vector<std::string> rewards{
        "currency(softCurrency,40000000)", "currency(hardCurrency,40000000)",      "currency(characterEXP,40000000)",
        "currency(vuzidarozEXP,40000000)", "currency(basicSummonTicket,40000000)", "currency(ArtifactsShard,100000)",
        "currency(MasteryOrb,10000000)",   "currency(ChallengeDungeonKey,10000)",  "currency(Pearl, 40000000)",
    };
    return rewards;
}

/// A shard stack of 100,000,000 for every record of the table.
template <class Info, class Key>
RewardData allShards(const char* type, Key Info::*key) {
    // The member pointer selects the id field, so one template serves both the character and the
    // pet table.
    GameItemList items;
    for (const Info& info : Info::manager().values())
        items.push_back(GameItemFactory::createStackableItem(type, info.*key, BigInt(100'000'000)));
    return RewardData(std::move(items));
}

} // namespace

// Scales with the screen but never falls below the base size: 1600 pixels give 1600 / 800 * 240 =
// 480, while 400 would give 120 and is raised to 240.
float DebugController::buttonWidth(Engine::Vec2 screen) {
    return std::max(baseButtonWidth, screen.x / baseScreenWidth * baseButtonWidth);
}

float DebugController::buttonHeight(Engine::Vec2 screen) {
    return std::max(baseButtonHeight, screen.y / baseScreenHeight * baseButtonHeight);
}

// Only the screen's width counts here, as cornerRect uses the result for both sides of a square.
float DebugController::debugButtonWidth(Engine::Vec2 screen) {
    return std::max(baseDebugButtonWidth, screen.x / baseScreenWidth * baseDebugButtonWidth);
}

// Unlike the button sizes this has no lower limit: a base size of 8 becomes 16 on a screen 900
// high and 4 on one 225 high.
int DebugController::getScaledFontSize(Engine::Vec2 screen, int baseFontSize) {
    return roundToInt(static_cast<double>(screen.y) / baseScreenHeight * baseFontSize);
}

// Fills rows from left to right, with the padding shifting the whole grid sideways only. At 800 by
// 450 a button is 240 by 20 and 800 / 240 gives 3 columns, so index 4 lands in row 1, column 1, at
// x = 250 and y = 20.
Engine::Rect DebugController::gridRect(Engine::Vec2 screen, int index) {
    const float width = buttonWidth(screen);
    const float height = buttonHeight(screen);
    const int wholeWidth = saturatingCast<int>(width);
    // A screen narrower than one button gives zero columns; the checks here and on the next line
    // then avoid an integer division by zero and keep everything in row 0.
    const int columns = wholeWidth > 0 ? saturatingCast<int>(screen.x) / wholeWidth : 0;
    const int row = columns > 0 ? index / columns : 0;
    const int column = index - columns * row;
    return {width * static_cast<float>(column) + padding, height * static_cast<float>(row), width, height};
}

// Measured back from the far edges: at 800 by 450 the side is 40, which puts the square at x = 750
// and y = 400.
Engine::Rect DebugController::cornerRect(Engine::Vec2 screen) {
    const float side = debugButtonWidth(screen);
    return {screen.x - side - padding, screen.y - side - padding, side, side};
}

void DebugController::onStarted() {
    // The callbacks capture this, so the list must not be handed to anything that outlives the
    // component.
    topMidButtons_ = {
        {"All Consumables", [this] { grantAllConsumables(); }, {}},
        {"All Resources", [this] { grantAllResources(); }, {}},
        {"Unlock All Stages", [this] { unlockAllStages(); }, {}},
        {"Copy Data", [this] { copyData(); }, {}},
        {"Advertisement Status", [this] { showAdvertisementStatus(); }, {}},
    };
    gui = std::make_unique<DebugGui>(sceneObject(), overlaySortingOrder);
}

void DebugController::onFrame() {
    // Holding the key shows the grid and letting it go hides it, whatever the corner button did.
    const bool held = Engine::Input::instance().isKeyHeld(Engine::Key::D);
    // While the key is down the flag is set again every frame, which overrides a toggle by the
    // corner button. Only the frame of the release clears it; with the key untouched, the value
    // from the corner button or setDebugMode stays.
    if (held)
        debugMode_ = true;
    else if (wasKeyHeld)
        debugMode_ = false;
    wasKeyHeld = held;
}

void DebugController::onLateFrame() {
    drawGui();
}

void DebugController::onDestroyed() {
    // Destroys the overlay's objects with it; drawGui checks for the null pointer and returns.
    gui.reset();
}

void DebugController::drawGui() {
    if (!gui)
        return;
    gui->begin();
    // With an empty list nothing is asked for between begin and end, so end hides the corner
    // button too.
    if (!topMidButtons_.empty()) {
        const Engine::Vec2 screen = DebugGui::screenSize();
        guiStyle = DebugGuiStyle::button();
        guiStyle.fontSize = static_cast<float>(getScaledFontSize(screen, buttonFontSize));
        guiStyle.textColor = {1, 1, 1, 1};
        // Asked for first in every frame, so it keeps the first slot whether or not the grid
        // follows. The flag is read after the toggle, so a press shows or hides the grid in the
        // same frame.
        if (gui->button(cornerRect(screen), "D", guiStyle))
            debugMode_ = !debugMode_;
        if (debugMode_) {
            // A press may change the list; the copies keep each callback alive while it runs.
            const std::vector<UIDebugButton> buttons = topMidButtons_;
            for (std::size_t index = 0; index < buttons.size(); ++index) {
                const UIDebugButton& button = buttons[index];
                const DebugGuiStyle style = button.customStyleFn ? button.customStyleFn() : guiStyle;
                // The button is asked for before cb is tested, so an entry without a callback is
                // still drawn and its press is used up.
                if (gui->button(gridRect(screen, static_cast<int>(index)), button.functionName, style) && button.cb)
                    button.cb();
            }
        }
    }
    gui->end();
}

void DebugController::grantAllConsumables() {
    // Adds a stack of one for each record, without a dispatcher or a notice.
    for (const ConsumableInfo& info : ConsumableInfo::manager().values())
        InventoryController::instance().addGameItem(
            GameItemFactory::createStackableItem(ItemTypes::Consumable, info.templateId, BigInt(1)));
}

void DebugController::grantAllResources() {
    grantRewards(allResources(), true);
}

void DebugController::unlockAllStages() {
    // The key is made from both world id and stage, so stages with the same number in different
    // worlds are counted separately.
    for (const StageInfo& info : StageInfo::manager().values())
        StatisticsController::instance().useFeature(StatisticKeys::stageComplete(info.worldId, info.stage), 1, false);
}

void DebugController::copyData() {
    std::string text;
    try {
        const std::vector<std::string> paths = LocalUserDataHelper::localUserDataLoadFilePath();
        // Only the first path is considered. The empty test must precede front(), and the
        // existence test keeps a missing file out of readSaveText, so that it yields
        // missingSaveText rather than a read error.
        text = !paths.empty() && Files::exists(paths.front()) ? readSaveText(paths.front()) : missingSaveText;
    } catch (const std::exception& error) {
        text = error.what();
    }
    Engine::Device::instance().setClipboardText(text);
}

void DebugController::showAdvertisementStatus() {
    const Future<bool> loaded = AdvertisementController::instance().loadAdvertisementFuture();
    // The order matters: the future may be empty, and its value is read only after success. A load
    // that failed and one still running therefore give the same message.
    const bool ready = loaded && loaded.isSuccess() && loaded.value();
    SystemMessage::trigger(SystemMessage::Type::Toast,
                           ready ? "Rewarded video: loaded" : "Rewarded video: not loaded yet");
}

void DebugController::grantRewards(const std::vector<std::string>& rewardList, bool displayNotice) {
    // One RewardData serves both calls, so the notice shows exactly what was dispatched.
    const RewardData data(rewardList);
    RewardDispatcher::dispatch(data);
    if (displayNotice)
        RewardDispatcher::showNotice(data);
}

void DebugController::grantRewards(const std::string& rewardStrings) {
    // Two lines such as "currency(hardCurrency,10000)" and "currency(softCurrency,5)" become two
    // entries of one dispatch, under a single notice.
    grantRewards(split(rewardStrings, '\n'), true);
}

void DebugController::grantReward(const std::string& reward, bool displayNotice) {
    // Decodes a single item string itself, where the list overload leaves the strings to
    // RewardData.
    const RewardData data(GameItemFactory::decode(reward));
    RewardDispatcher::dispatch(data);
    if (displayNotice)
        RewardDispatcher::showNotice(data);
}

void DebugController::grantAllCharacters() {
    // The shards of all characters go out as one reward, so there is one dispatch and one notice
    // however long the table is.
    const RewardData data = allShards(ItemTypes::CharacterShard, &CharacterInfo::characterId);
    RewardDispatcher::dispatch(data);
    RewardDispatcher::showNotice(data);
}

void DebugController::grantAllPets() {
    const RewardData data = allShards(ItemTypes::PetShard, &PetInfo::petId);
    RewardDispatcher::dispatch(data);
    RewardDispatcher::showNotice(data);
}

void DebugController::resetDay() {
    // The earliest possible time makes any present day later than the last login. The save is
    // requested before the restart, so the change is not left in memory only.
    DailyLoginController::instance().setLastLoginTime(DateTime::minValue());
    LocalUserDataController::instance().saveLocalUserData();
    restartGame();
}

void DebugController::restartGame() {
    GameStateMachine::instance().goToState(GameStateID::RestartGame);
}

void DebugController::dailyCuisine() {
    // The daily dish screen is a game state of its own here.
    if (!GameStateMachine::instance().tryGetState(GameStateID::UI_DailyDish)) {
        LogUtil::logWarning("The daily dish screen is not in this build");
        return;
    }
    // Reached only once the lookup has found the state, so the machine is not sent to one it does
    // not hold.
    GameStateMachine::instance().goToState(GameStateID::UI_DailyDish);
}

void DebugController::viewCalendars() {
    UI::DailyLoginUI::instance().inquire();
}

} // namespace Kelvo::Marchfall
