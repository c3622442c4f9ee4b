#include "game/battle/world/side_dungeon_util.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/observable/map.h"
#include "core/throw_error.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/error_handler.h"
#include "framework/formation/formation_controller.h"
#include "framework/mission/mission_controller.h"
#include "framework/options/options_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/tables/records/mission_info.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/stage_flow.h"
#include "game/features/dungeons/side_dungeon_levels.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/info/enemy_info.h"
#include "game/info/side_dungeon_info.h"
#include "runtime/scheduler/schedulers.h"

namespace Kelvo::Marchfall::Dungeon::SideDungeonUtil {
namespace {

/// One attempt at a mission, from its battle to the player's choice of what follows. Its records are the tables' own.
struct MissionRun {
    void start(const StageParam& stage) const {
        StageFlow::instance().cleanUp();
        StageFlow::instance().start(stage, [*this](WorldInstance& world) { setUp(world); });
        BattlePresenter::active().enterSideDungeonScreen();
    }

    void setUp(WorldInstance& world) const {
        BattlePresenter::active().bindSideDungeon(world, mission.stage, dungeon);
        StageFlow& flow = StageFlow::instance();
        flow.keep(world.onBossSummonedEvent().subscribe(
            [&world](const EnemyInfo* boss) { StageFlow::instance().announceBoss(world, *boss); }));
        flow.handleResults(world, [*this](WorldInstance& ended, CompleteStatus status, const RewardData&) {
            if (status == CompleteStatus::Win)
                onHandleMissionWin(&ended);
            else
                StageFlow::inquireLose(ended, status, "SideDungeon",
                                       std::bind_front(&MissionRun::onLoseResponse, *this));
        });
    }

    void onHandleMissionWin(const StageFlow::WorldRef& world) const {
        const auto carryOn = [*this, world](bool toNextMission) {
            if (!world)
                return;
            const MissionInfo* next = toNextMission ? SideDungeonLevels::tryGetNextDungeonStage(mission) : nullptr;
            // A refused start would leave the player in the finished battle, so a level that cannot be paid for, or
            // the end of the ladder, leaves the dungeon.
            if (next && SideDungeonLevels::quoteEntry(*next).isAllowed())
                enterDungeon(*next, dungeon);
            else
                exitDungeon(dungeon);
        };
        MissionController::instance()
            .completeMission({result.transactionId})
            .onSuccess([*this, carryOn] {
                BattlePresenter::active()
                    .inquireSideDungeonVictory(mission, dungeon, result.rewards)
                    .onSuccess(carryOn);
            })
            .onFailure([carryOn](const ErrorPtr& error) {
                ErrorHandler::handleError(error).onComplete([carryOn] { carryOn(false); });
            });
    }

    void onLoseResponse(WorldInstance& world, LoseResponse response) const {
        switch (response) {
        case LoseResponse::RetryBoss: return world.restartStage(true);
        case LoseResponse::RetryStage: return exitDungeon(dungeon);
        case LoseResponse::PreviousStage:
            if (const MissionInfo* previous = SideDungeonLevels::tryGetPreviousDungeonStage(mission))
                return enterDungeon(*previous, dungeon);
            return world.restartStage(true);
        }
        throwError<ArgumentOutOfRangeException>("res");
    }

    const MissionInfo& mission;
    const SideDungeonInfo& dungeon;
    StartMissionResult result;
};

} // namespace

void enterDungeon(const MissionInfo& mission, const SideDungeonInfo& dungeon) {
    if (!SideDungeonLevels::quoteEntry(mission).isAllowed())
        return;
    MissionController::instance()
        .startMission(mission.missionId, SideDungeonLevels::getRewardMultiplier(dungeon))
        .onSuccess([&mission, &dungeon](const StartMissionResult& result) {
            const int page =
                std::min(OptionsController::instance().getPreferenceInt(dungeon.formationPreferenceKey(), 1),
                         FormationController::instance().getUnlockedFormationPage(dungeon.formationKey));
            MissionRun{mission, dungeon, result}.start(
                {mission.worldId, mission.stage, dungeon.formationKey, page, true, true});
        });
}

void exitDungeon(const SideDungeonInfo& dungeon) {
    const InfoList<SideDungeonInfo>* group = SideDungeonInfo::manager().tryGetInfosByGroup(dungeon.dungeonGroup);
    const InfoList<SideDungeonInfo> dungeons = group ? *group : InfoList<SideDungeonInfo>{&dungeon};
    const auto own = std::find_if(dungeons.begin(), dungeons.end(),
                                  [&](auto* each) { return each->dungeonId == dungeon.dungeonId; });
    BattlePresenter::active().returnToDungeonDetail(
        dungeons, own == dungeons.end() ? 0 : static_cast<int>(own - dungeons.begin()));

    // The stage's battle comes back behind the screens in the next frame: ending the dungeon's world and making the
    // stage's, with its first drawing, on top of the screens' change, took the frame of the tap past its time. What
    // starts another stage before then (the level entered again at once, a restart) cleans the flow up, which calls it
    // off.
    StageFlow::instance().keep(cancelWhenDropped(NextFrame::execute([] {
        const WorldStage stage = UserProfileController::instance().currentStage();
        DungeonGameplayUtil::preloadAndStartWorld({stage.worldId, stage.stage,
                                                   FormationController::DEFAULT_FORMATION_KEY,
                                                   OptionsController::instance().formationSelection()});
    })));
}

} // namespace Kelvo::Marchfall::Dungeon::SideDungeonUtil
