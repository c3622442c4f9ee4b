/*
 * Drives the game past its screens for a script, mostly by calling the game's own singletons. Only
 * the popups met on the way home are handled as a player would, through taps and the back key. The
 * state lives in those singletons and nothing is kept here between calls. A step that cannot be
 * done throws StepFailure with the reason. Apart from reachHome, which waits, the functions do not
 * check that the game has started, so expectStarted has to come before those that need it.
 */
#include "playtest/shortcuts.h"

#include "core/futures/future.h"
#include "core/observable/collections.h"
#include "engine/input/event_system.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/stackable_item.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/features/stages/stage_util.h"
#include "game/info/stage_info.h"
#include "playtest/screen.h"
#include "playtest/step_failure.h"
#include "ui/panels/panel.h"

#include <fmt/core.h>

namespace Playtest::Shortcuts {

using namespace Dungeon;

namespace {

// Bounds both the way home and the wait for a save to be written.
constexpr double patienceSeconds = 60;
/// The popups of a login wait for the banner of the first stage.
constexpr double quietSeconds = 4;

// Also the guard for reading the top popup, since back() on an empty stack is undefined.
bool isPopupOpen() {
    return !PopupPanelElement::popupUIStack().empty();
}

bool isAtHome() {
    return GameStateMachine::instance().currentState() == GameStateID::UI_Home;
}

/// Popups that the back key does not close, with the button that takes what they offer.
constexpr std::pair<std::string_view, const char*> answeredByButton[] = {
    {"UI/OfflineRewardUI", "OfflineRewardUI/confirmButton"},
    {"UI/LoseUI", "LoseUI/closeButton"}, // a weak team can lose before home has been quiet for long
};

/// Closes the top popup as a player would: by the back key, or by its button where the back key does nothing.
void closeTopPopup(Player& player) {
    const std::string& top = PopupPanelElement::popupUIStack().back()->panelPath();
    for (const auto& [panel, button] : answeredByButton) {
        if (top != panel)
            continue;
        // The button may be shown more than once, so the first one with a reachable point is
        // tapped, and one call makes at most one tap.
        for (Engine::SceneObject* shown : findShown(button)) {
            if (const std::optional<Engine::Vec2> point = Engine::EventSystem::instance().reachablePoint(*shown))
                return player.tap(*point);
        }
        // Falling through to the back key would do nothing for these panels. reachHome calls again
        // after its next step.
        return; // it is still coming in
    }
    player.pressKey(Engine::Key::Escape);
}

} // namespace

// Home has to stay free of popups for 4 seconds in a row, which is 16 steps of 0.25. A popup or
// another state puts the count back to 0, so one that comes up after 3.75 quiet seconds starts the
// wait over.
void reachHome(GameRun& game, Player& player) {
    constexpr double step = 0.25;
    for (double spent = 0, quiet = 0; quiet < quietSeconds; spent += step) {
        // Time is counted in steps of the game, not by a clock. At exactly 60 one more step is
        // still run, and the failure comes at 60.25.
        if (spent > patienceSeconds)
            throw StepFailure(isPopupOpen() ? PopupPanelElement::popupUIStack().back()->panelPath() + " stays open"
                                            : "the state is " + toStr(GameStateMachine::instance().currentState()));
        quiet = isAtHome() && !isPopupOpen() ? quiet + step : 0;
        if (isPopupOpen())
            closeTopPopup(player);
        game.runFor(step);
    }
}

// Compares ids by their order, so where a new state stands in GameStateID decides whether it
// counts as started.
bool isStarted() {
    // The start-up, the opening and the restart's chain come before every state of play, home's first.
    return GameStateMachine::instance().currentState() >= GameStateID::UI_Home;
}

void expectStarted(std::string_view command) {
    if (!isStarted())
        throw StepFailure(fmt::format("{} needs the game started, and it is still in {}: play must come first", command,
                                      toStr(GameStateMachine::instance().currentState())));
}

void give(const std::string& itemString) {
    RewardDispatcher::dispatch(RewardData(GameItemList{GameItemFactory::decode(itemString)}));
}

bool has(const std::string& itemString) {
    const GameItemPtr item = GameItemFactory::decode(itemString);
    // A hero is looked up by its template, and any amount in the text plays no part.
    if (const auto hero = std::dynamic_pointer_cast<const CharacterItem>(item))
        return CharacterGalleryController::instance().characterMap()->containsKey(hero->templateId());
    // Anything else is treated as a price: the player has it if the cost check raises no
    // exception.
    return !CostHelper::validateEnoughCost(itemAs<StackableItem>(item)).hasException();
}

void count(const std::string& featureId, int times) {
    StatisticsController::instance().useFeature(featureId, times).value();
}

std::string currentStage() {
    return UserProfileController::instance().currentStage().toString();
}

void clearStagesBefore(const std::string& stageName) {
    const std::optional<WorldStage> target = WorldStage::tryParse(stageName);
    // A text that does not parse and a stage missing from the table fail alike, before anything is
    // counted.
    if (!target || !StageInfo::manager().tryGetValue(target->worldId, target->stage))
        throw StepFailure("there is no such stage");
    // Walks backwards from the target until no stage precedes it. The target itself is not counted
    // as won.
    for (const StageInfo* stage = StageUtil::tryGetPreviousStage(target->worldId, target->stage); stage;
         stage = StageUtil::tryGetPreviousStage(stage->worldId, stage->stage)) {
        // Stages already won are skipped so that their count does not rise. With three earlier
        // stages, one of them won, two counts are added.
        if (!StageUtil::isStageCompleted(stage->worldId, stage->stage))
            count(StatisticKeys::stageComplete(stage->worldId, stage->stage), 1);
    }
    DungeonGameplayUtil::changeStage(target->worldId, target->stage);
}

void goTo(const std::string& stateName, const std::vector<std::string>& arguments) {
    GameState* state = GameStateMachine::instance().tryGetStateByName(stateName);
    if (!state)
        throw StepFailure("there is no such state");
    // Without arguments the state gets a null parameter and is not asked to build one from an
    // empty list.
    GameStateMachine::instance().goToState(state->stateId(),
                                           arguments.empty() ? nullptr : state->createStateParam(arguments));
}

void fightBoss() {
    WorldInstance* world = DungeonManager::getWorld();
    if (!world)
        throw StepFailure("there is no battle");
    world->restartStage(true);
}

void save(GameRun& game) {
    const Future<bool> write = LocalUserDataController::instance().saveLocalUserData();
    // The game has to keep running while the write is under way, so this steps it until the future
    // completes.
    game.runUntil([&] { return write.isCompleted(); }, patienceSeconds);
    if (!write.isSuccess())
        throw StepFailure("the save was not written");
}

} // namespace Playtest::Shortcuts
