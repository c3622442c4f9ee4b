#include "app/startup/start_up_param.h"
#include "app/startup/states.h"
#include "core/error_ptr.h"

#include "core/log.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/options/options_controller.h"
#include "framework/panels/loading_ui.h"
#include "framework/panels/start_screens.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tutorial/tutorial_controller.h"
#include "framework/tutorial/tutorial_state.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/stage_preloader.h"
#include "game/battle/world/world_instance.h"
#include "game/features/stages/stage_param.h"
#include "game/info/stage_info.h"
#include "game/tutorial/tutorial_util.h"
#include "runtime/pooling/template_pool.h"
#include "runtime/threading/thread_futures.h"

namespace Kelvo::Marchfall {

using TutorialTypes::MainTutorial;

namespace {

/// Pools that three stage loads in a row have not used are emptied.
constexpr int maxPoolAge = 3;

bool isOpeningDue(bool showTutorials) {
    const std::optional<double> story =
        StatisticsController::instance().tryGetStatisticsValue(StatisticsType::Statistics_UseFeature, "NewPlayerStory");
    return showTutorials && story.value_or(0) <= 0.001;
}

} // namespace

void TutorialCinematicState::_onEnter() {
    if (!isOpeningDue(shared().showTutorials))
        return goToNextState();

    // The battle's stage may wait for its sounds, which come in the background and may take long on a slow
    // connection: the loading screen stays until the battle starts, rather than an empty screen.
    showLoading("Loading_Landing");
    TitleScreenUI::instance().hidePanel();
    showFirstScreen();
    Dungeon::DungeonGameplayUtil::cleanUp();
    OptionsController::instance().setAutoCombat(true);

    const std::string worldId = GameSettingInfo::manager().getAsString("tutorialWorldId");
    FormationRecord formation{.leaderIndex = Tutorial::TutorialUtil::getLeaderIndex()};
    for (const CharacterItemPtr& hero : Tutorial::TutorialUtil::getTutorialCharacters()) {
        if (hero)
            formation.characters.push_back(hero->templateId());
    }
    LogUtil::log("start loading - world: " + worldId);
    if (!WorldInfo::manager().tryGetValue(worldId)) {
        LogUtil::logException(newError<KeyNotFoundException>("WorldInfo not found: " + worldId));
        return goToNextState();
    }

    const Dungeon::StageParam stage(worldId, 1, formation);
    // An opening battle that cannot be loaded or started is skipped, as a missing one is: the new player would
    // otherwise wait on a hidden loading screen with nothing to tap.
    ThreadUtil::currentThreadResolve(Dungeon::DungeonManager::ensureInstance().stagePreloader().preload(stage))
        .onSuccess(visit.guard([this, stage] {
            if (!LogUtil::logFailures([&] { startBattle(stage); }))
                goToNextState();
        }))
        .onFailure(visit.guard([this](const ErrorPtr& error) {
            LogUtil::logException(error);
            goToNextState();
        }));
}

void TutorialCinematicState::startBattle(const Dungeon::StageParam& stage) {
    LoadingUI::instance().hidePanel();
    Dungeon::DungeonManager::ensureInstance().createWorld(stage);
    TemplatePoolManager::instance().incrementAndFlushAgeGreaterThan(maxPoolAge);
    Dungeon::ActionEventPool::instance().incrementAndFlushAgeGreaterThan(maxPoolAge);

    ComponentTutorialController* tutorial = TutorialController::instance().getTutorialController(MainTutorial);
    if (!tutorial)
        throwError<InvalidOperationException>("There is no controller for the tutorial " + std::string(MainTutorial));
    // The tutorial takes over once the world has set up the heroes and its first phase, which would otherwise put
    // them back at their start.
    worldStartedReg = Dungeon::DungeonManager::getWorld()->onAfterStateChangeFromTo().subscribeOnce(
        [tutorial = Engine::Handle(tutorial)](Dungeon::WorldStateID from, Dungeon::WorldStateID) {
            if (from != Dungeon::WorldStateID::Start || !tutorial)
                return;
            TutorialController::instance().startTutorial(MainTutorial, TutorialStateID::Start);
            tutorial->tutorialUI().showPanel();
        });
}

void TutorialCinematicState::_onExit() {
    worldStartedReg.unregister();
    // The script holds the battle still between its lines; whatever comes next finds it running, physics included.
    if (Dungeon::WorldInstance* world = Dungeon::DungeonManager::getWorld(); world && world->paused()) {
        world->unpause();
        Dungeon::DungeonTime::resume();
    }
    TutorialController& tutorials = TutorialController::instance();
    tutorials.resolveTutorialFinishedPromise(MainTutorial);
    if (ComponentTutorialController* tutorial = tutorials.getTutorialController(MainTutorial))
        tutorial->tutorialUI().hidePanel();
    // The opening tutorial never reports its end, and the back key must not stay off for the rest of the session.
    GameStateMachine::instance().forceDisableBackButton = false;
}

} // namespace Kelvo::Marchfall
