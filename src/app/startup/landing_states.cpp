/*
 * Leads from the check of the tutorial's progress over the title screen and the attaching of the
 * UI to the stage where the player left off. TutorialCheckState settles nextTutorial and
 * showTutorials in the shared data, and UIInitializationState later goes by showTutorials to the
 * cinematic or to the landing. LandingState reads none of that data: it asks the controllers,
 * tells a new player the story and hands a stage parameter to the dungeon preload. The loading
 * screen is shown and hidden by hand along the way.
 */
#include "app/launch.h"
#include "app/startup/start_up_param.h"
#include "app/startup/states.h"

#include "app/game.h"
#include "app/screens.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/mobile_notifications/mobile_notifications_controller.h"
#include "framework/options/options_controller.h"
#include "framework/panels/loading_ui.h"
#include "framework/panels/start_screens.h"
#include "framework/player_data/total_play_timer.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/quest/quest_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/tutorial_info.h"
#include "framework/tutorial/tutorial_controller.h"
#include "framework/tutorial/tutorial_state.h"
#include "game/audio/audio_controller.h"
#include "game/audio/audio_studio.h"
#include "game/features/features.h"
#include "game/features/stages/stage_param.h"
#include "game/features/stages/stage_util.h"
#include "game/info/stage_info.h"
#include "game/models/animated_model_studio.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "ui/panels/ui_root.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall {

using TutorialTypes::MainTutorial;

namespace {

Future<> loadMainTutorial() {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("tutorialControllerPath");
    if (!setting || isBlank(setting->text()))
        return futures::failure("Missing or Invalid MainTutorialControllerPath Params in Tutorial Check State");
    const std::string path = setting->text();
    return AssetManager::instance().loadTemplateAsync(path).flatmap([path](const TemplateHandle& original) {
        // The template may lack the controller, which throws; inside exceptionToFailure that
        // becomes a failed future, like the blank path above, so the caller has one kind of
        // failure to deal with.
        return futures::exceptionToFailure([&] {
            auto* tutorial = original->instantiate(nullptr).getComponent<ComponentTutorialController>();
            if (!tutorial)
                throwError<NullReferenceException>("ComponentTutorialController not found: " + path);
            return tutorial->initialize(MainTutorial);
        });
    });
}

void skipMainTutorial(const UserData& userData) {
    if (userData.isNewData()) // otherwise the tutorial does this, and the first hero would only stand there
        OptionsController::instance().setAutoCombat(true);
    // Resolved although the tutorial never ran, so that what waits for its end is not held up.
    TutorialController::instance().resolveTutorialFinishedPromise(MainTutorial);
}

void openNotificationChannel() {
    MobileNotificationsController::instance().initialize("notification",
                                                         LocalizationKey("MobileNotification_ChannelName").toString(),
                                                         LocalizationKey("MobileNotification_ChannelDesc").toString());
}

/// Where the player left off; the end of their progress if that stage is unknown.
StateParamPtr currentStageParam() {
    WorldStage stage = UserProfileController::instance().currentStage();
    // The saved stage may be one that the tables do not hold. If there is no latest stage to fall
    // back on either, this throws, as no parameter could be made.
    if (!StageInfo::manager().tryGetValue(stage.worldId, stage.stage)) {
        const StageInfo* latest = Dungeon::StageUtil::getLatestStage();
        if (!latest)
            throwError<InvalidOperationException>("There is no stage to fight");
        stage = {latest->worldId, latest->stage};
    }
    return std::make_shared<Dungeon::StageParam>(stage.worldId, stage.stage, "default",
                                                 OptionsController::instance().formationSelection());
}

// tellStory counts a use under this name and hasSeenStory looks it up, so the two must go on
// sharing it.
constexpr const char* newPlayerStoryFeature = "NewPlayerStory";

bool hasSeenStory() {
    const std::optional<double> seen = StatisticsController::instance().tryGetStatisticsValue(
        StatisticsType::Statistics_UseFeature, newPlayerStoryFeature);
    // No record counts as 0, so a new player has not seen the story; one recorded use is enough to
    // skip it from then on.
    return seen.value_or(0) > 0;
}

/// The story's sounds. A blank line is no sound, and a name that no loaded settings know would never finish loading;
/// one that cannot be loaded, as when the sounds' bundle could not be downloaded, is left out of the story too.
Future<> loadStorySounds() {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("sfxNewPlayerStoryUI");
    const EngineAudioStudio* studio = EngineAudioStudio::instance();
    std::vector<Future<>> loads;
    // One sound name to a line: "wind", a blank line and "bell" give two loads. A missing setting
    // reads as empty text and gives none, and the story then starts without waiting for sounds.
    for (const std::string& line : split(setting ? setting->text() : "", '\n')) {
        const std::string name(trim(line));
        if (name.empty())
            continue;
        if (!studio || !studio->hasSettings(name)) {
            LogUtil::logWarning("No sound settings hold " + name + ", so the story goes on without it");
            continue;
        }
        loads.push_back(AudioController::preloadSound(AudioChannels::UI, name, 1, false));
    }
    return futures::all(loads).asAny();
}

Future<bool> tellStory() {
    return loadStorySounds().flatmap([] { return UI::NewPlayerStoryUI::instance().inquire(); }).map([](bool ranToEnd) {
        // Counted whether or not the story ran to its end, so a player who breaks it off is not
        // told it again.
        StatisticsController::instance().useFeature(newPlayerStoryFeature, 1, false).value();
        return ranToEnd;
    });
}

Future<> onLanding() {
    TotalPlayTimer::instance().resetTimer();
    // The quests are made ready while the story is told, and the landing waits for both.
    std::vector<Future<bool>> waits{QuestController::instance().ensureActiveQuests()};
    if (!hasSeenStory())
        waits.push_back(tellStory());
    return futures::allTrue(waits).asAny();
}

} // namespace

TutorialStateID getNextMainTutorial(TutorialStateID progress) {
    using enum TutorialStateID;
    constexpr TutorialStateID steps[] = {Start, Clear, None, SpawnBoss, Fight, EndFight, Main_FreeMan};
    if (progress >= Main_FreeMan)
        return None;
    const TutorialStateID* reached = std::find(std::begin(steps), std::end(steps), progress);
    if (reached == std::end(steps)) {
        LogUtil::logError(fmt::format("Current Tutorial Progress ID not Found: {}", static_cast<int>(progress)));
        return None;
    }
    // Stays within the table: its last entry, Main_FreeMan, was turned away at the top, so
    // `reached` is EndFight at most.
    const TutorialStateID* next = reached + 1;
    if (*next < SpawnBoss)
        return Start;
    // From the next step back, the first that may be resumed; the step before the boss's is the last one looked at.
    for (const TutorialStateID* step = next;; --step) {
        // With progress at Fight, the next step is EndFight. If that is not marked isRestore but
        // Fight is, the player resumes at Fight; if no step back to SpawnBoss is marked either,
        // the walk goes one further and then gives Start.
        if (const TutorialInfo* info = TutorialInfo::manager().tryGetValue(MainTutorial, *step);
            info && info->isRestore)
            return *step;
        // This also keeps the walk from running off the front of the table.
        if (*step < SpawnBoss)
            return Start;
    }
}

void TutorialCheckState::_onEnter() {
    TutorialController& tutorials = TutorialController::instance();
    StartUpParam& param = shared();
    param.nextTutorial = getNextMainTutorial(tutorials.getCurrentTutorialProgress(MainTutorial));
    // The flag can be turned off here but not on: a start that asked for no tutorials keeps its
    // false, and a player with none left gets false as well. nextTutorial must therefore be worked
    // out first.
    param.showTutorials = param.showTutorials && param.nextTutorial != TutorialStateID::None;
    // Skipping needs the profile, which must have been filled in by now. A controller that is
    // already there, as it may be after a soft restart, is not loaded a second time.
    if (!param.showTutorials)
        skipMainTutorial(param.profile.value());
    else if (!tutorials.hasTutorialController(MainTutorial))
        return goToNextStateAfter(showLoading("Loading_TutorialCheck", loadMainTutorial()));
    goToNextState();
}

void Click2StartState::_onEnter() {
    if (!settings().has(BootstrapOption::ShowClickToStart))
        return goToNextState();
    LoadingUI::instance().hidePanel();
    TitleScreenUI& title = TitleScreenUI::instance();
    UIRoot::instance().attachUI("LocalUI/TitleScreenUI", title);
    // The button is connected before the panel is shown, so that the first click finds its
    // handler.
    title.setClickStartButton(visit.guard([this] {
        TitleScreenUI::instance().hidePanel();
        goToNextState();
    }));
    title.showPanel();
    // The title has to be seen to be clicked, so this does not wait for home, whose first entry
    // makes the same call.
    showFirstScreen();
}

void UIInitializationState::_onEnter() {
    // A soft restart comes through this state again; the exchange then gives true, and the UIs,
    // monitors and channel are not set up twice.
    if (!std::exchange(initialized, true)) {
        showLoading("Loading_UIInitialization");
        attachUIs();
        createNotificationMonitors();
        openNotificationChannel();
    }
    if (shared().showTutorials)
        goToState(GameStateID::TutorialCinematic);
    else
        goToNextState();
}

void UIInitializationState::_onExit() {
    // Ends the pause in rendering that loadAnimatedModelStudio began. There may be no studio,
    // since a failed creation does not stop the start.
    if (AnimatedModelStudio* studio = AnimatedModelStudio::instance())
        studio->setAllowRender(true);
    // What the start-up loaded and nothing uses any more is let go once the bundles have been, or have failed to be.
    AssetManager::flushBundles().onComplete([] { AssetManager::instance().flush(); });
    LoadingUI::instance().hidePanel();
}

void LandingState::_onEnter() {
    if (Launch::instance().combatTest) {
        // The combat test scene stands in for the battle and the home screen, and its own buttons drive it.
        LoadingUI::instance().hidePanel();
        showFirstScreen();
        return;
    }
    showLoading("Loading_Landing");
    // onLanding may throw before it has a future to return; the wrapper turns that into a failed
    // outcome too. Either way the failure is only logged, and the player still gets to the stage.
    futures::exceptionToFailure(onLanding).onComplete(visit.guard([this](const Validation<>& outcome) {
        if (outcome.hasException())
            LogUtil::logException(outcome.exception());
        goToState(GameStateID::DUNGEON_PRELOAD, currentStageParam());
    }));
}

void LandingState::_onExit() {
    LoadingUI::instance().hidePanel();
}

} // namespace Kelvo::Marchfall
