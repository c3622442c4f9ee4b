#pragma once

#include "core/futures/future.h"
#include "framework/economy/fwd.h"
#include "game/battle/fwd.h"
#include "game/battle/world/complete_status.h"

namespace ZuGameEngine {
struct MissionInfo;
}
namespace Kelvo::Marchfall::Info {
struct EnemyInfo;
struct PetInfo;
struct SideDungeonInfo;
struct WorldInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::Dungeon {

class StageParam;

/// What the player chooses after a defeat.
enum class LoseResponse { PreviousStage, RetryStage, RetryBoss };

/// Which parts of the battle's screens are seen. A popup that is not shown is muted: it answers by itself.
struct BattleScreenVisibility {
    bool home = false;
    bool stageEntryPopup = false;
    bool sideDungeonVictoryPopup = false;
    /// The defeat, boss and stage-complete popups, the loading overlay and the joystick.
    bool shared = false;
};

/// All that the battle asks of the screens. This base is the battle without any: every question is answered at once.
class BattlePresenter {
public:
    virtual ~BattlePresenter() = default;

    static BattlePresenter& active();
    static void setActive(std::shared_ptr<BattlePresenter> presenter);

    /// The overlay that covers a change of stage, and the small one of a restart, until `load` completes.
    virtual void showStageLoading(const Future<>& /*load*/) {}
    virtual void showSmallLoading(const Future<>& /*load*/) {}
    virtual void setVisibility(const BattleScreenVisibility& /*visibility*/) {}

    virtual void bindHome(WorldInstance& /*world*/) {}
    virtual void bindSideDungeon(WorldInstance& /*world*/, int /*stage*/, const SideDungeonInfo& /*dungeon*/) {}
    /// Unbinds both screens.
    virtual void unbind() {}

    // On the home screen.
    virtual void showEnterStageBanner(const StageParam& /*stage*/, const EnemyInfo& /*boss*/) {}
    virtual void showRewardStrip(const RewardData& /*rewards*/) {}
    virtual void showBossFailReminder() {}

    virtual void showLoginPanels() {}
    /// Shows nothing unless a slot was unlocked.
    virtual void showFormationSlotUnlock() {}
    virtual Future<> inquireStageEntry(const StageParam& /*stage*/) { return futures::success(); }
    virtual Future<> inquireBossAppear(const WorldInfo& /*world*/, const EnemyInfo& /*boss*/) {
        return futures::success();
    }
    virtual Future<> inquireStageComplete(const RewardData& /*rewards*/) { return futures::success(); }
    /// `group` is "DungeonGame" or "SideDungeon".
    virtual Future<LoseResponse> inquireLose(CompleteStatus /*status*/, const std::string& /*group*/) {
        return futures::success(LoseResponse::RetryStage);
    }
    virtual void abortLose() {}
    /// Answers whether to go on to the next mission.
    virtual Future<bool> inquireSideDungeonVictory(const MissionInfo& /*mission*/, const SideDungeonInfo& /*dungeon*/,
                                                   const RewardData& /*rewards*/) {
        return futures::success(false);
    }

    /// Goes to the side dungeon's game state.
    virtual void enterSideDungeonScreen() {}
    /// Goes to the challenge screen and opens `dungeons` at `index`, unless the player is on the hero, trait, relic or
    /// gacha screen.
    virtual void returnToDungeonDetail(const std::vector<const SideDungeonInfo*>& /*dungeons*/, int /*index*/) {}
};

/// Where services that the battle does not know plug in: analytics, the tutorial's events and the pets. The application
/// implements every one and installs them before a battle starts; a battle without them is a fault.
class BattleSinks {
public:
    struct StartStageAnalyticsEvent {
        std::string arenaId;
        int stage = 0;
    };
    struct StageCompleteAnalyticsEvent {
        std::string arenaId;
        int stage = 0;
        bool isWin = false;
        std::vector<std::string> teamFormation;
    };

    virtual ~BattleSinks() = default;

    /// The sinks in force; an `InvalidOperationException` while none are installed.
    static BattleSinks& active();
    static bool isInstalled();
    static void setActive(std::shared_ptr<BattleSinks> sinks);

    virtual void stageStarted(const StartStageAnalyticsEvent& event) = 0;
    virtual void stageCompleted(const StageCompleteAnalyticsEvent& event) = 0;
    virtual void tutorialEvent(const std::string& name) = 0;
    /// The pet whose template a stage has to load; null for none.
    virtual const PetInfo* activePet() = 0;
};

} // namespace Kelvo::Marchfall::Dungeon
