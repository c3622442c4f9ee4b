#pragma once

#include "core/futures/fwd.h"
#include "framework/economy/fwd.h"
#include "game/battle/fwd.h"
#include "game/battle/world/complete_status.h"

namespace ZuGameEngine {
struct MissionInfo;
}
namespace Kelvo::Marchfall::Info {
struct EnemyInfo;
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

/// All that the battle asks of the screens. The application implements every one and installs it before a battle
/// starts; a battle without one is a fault.
class BattlePresenter {
public:
    virtual ~BattlePresenter() = default;

    /// The presenter in force; an `InvalidOperationException` while none is installed.
    static BattlePresenter& active();
    static void setActive(std::shared_ptr<BattlePresenter> presenter);

    /// The overlay that covers a change of stage, and the small one of a restart, until `load` completes.
    virtual void showStageLoading(const Future<>& load) = 0;
    virtual void showSmallLoading(const Future<>& load) = 0;
    virtual void setVisibility(const BattleScreenVisibility& visibility) = 0;

    virtual void bindHome(WorldInstance& world) = 0;
    virtual void bindSideDungeon(WorldInstance& world, int stage, const SideDungeonInfo& dungeon) = 0;
    /// Unbinds both screens.
    virtual void unbind() = 0;

    // On the home screen.
    virtual void showEnterStageBanner(const StageParam& stage, const EnemyInfo& boss) = 0;
    virtual void showRewardStrip(const RewardData& rewards) = 0;
    virtual void showBossFailReminder() = 0;

    virtual void showLoginPanels() = 0;
    /// Shows nothing unless a slot was unlocked.
    virtual void showFormationSlotUnlock() = 0;
    virtual Future<> inquireStageEntry(const StageParam& stage) = 0;
    virtual Future<> inquireBossAppear(const WorldInfo& world, const EnemyInfo& boss) = 0;
    virtual Future<> inquireStageComplete(const RewardData& rewards) = 0;
    /// `group` is "DungeonGame" or "SideDungeon".
    virtual Future<LoseResponse> inquireLose(CompleteStatus status, const std::string& group) = 0;
    virtual void abortLose() = 0;
    /// Answers whether to go on to the next mission.
    virtual Future<bool> inquireSideDungeonVictory(const MissionInfo& mission, const SideDungeonInfo& dungeon,
                                                   const RewardData& rewards) = 0;

    /// Goes to the side dungeon's game state.
    virtual void enterSideDungeonScreen() = 0;
    /// Goes to the challenge screen and opens `dungeons` at `index`, unless the player is on the hero, trait, relic or
    /// gacha screen.
    virtual void returnToDungeonDetail(const std::vector<const SideDungeonInfo*>& dungeons, int index) = 0;
};

/// The battle without its screens: nothing is shown, and every question is answered at once as by a player who goes on.
/// Only for a battle that is meant to run without them, as the tests of the fight and the long unattended battles of
/// the automatic player do; the game installs its screens.
class MutedBattlePresenter : public BattlePresenter {
public:
    void showStageLoading(const Future<>&) override {}
    void showSmallLoading(const Future<>&) override {}
    void setVisibility(const BattleScreenVisibility&) override {}
    void bindHome(WorldInstance&) override {}
    void bindSideDungeon(WorldInstance&, int, const SideDungeonInfo&) override {}
    void unbind() override {}
    void showEnterStageBanner(const StageParam&, const EnemyInfo&) override {}
    void showRewardStrip(const RewardData&) override {}
    void showBossFailReminder() override {}
    void showLoginPanels() override {}
    void showFormationSlotUnlock() override {}
    Future<> inquireStageEntry(const StageParam& stage) override;
    Future<> inquireBossAppear(const WorldInfo& world, const EnemyInfo& boss) override;
    Future<> inquireStageComplete(const RewardData& rewards) override;
    Future<LoseResponse> inquireLose(CompleteStatus status, const std::string& group) override;
    void abortLose() override {}
    Future<bool> inquireSideDungeonVictory(const MissionInfo& mission, const SideDungeonInfo& dungeon,
                                           const RewardData& rewards) override;
    void enterSideDungeonScreen() override {}
    void returnToDungeonDetail(const std::vector<const SideDungeonInfo*>&, int) override {}
};

} // namespace Kelvo::Marchfall::Dungeon
