#pragma once

#include "game/battle/world/battle_presenter.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::UI {

/// The battle's way to the screens: it binds the battle screens to each world, and puts the battle's questions to
/// the player through the popups.
class BattleScreensPresenter final : public Dungeon::BattlePresenter {
public:
    // The home screen over the main battle.
    void bindHome(Dungeon::WorldInstance& world) override;
    void unbind() override;
    void showEnterStageBanner(const Dungeon::StageParam& stage, const EnemyInfo& boss) override;
    void showRewardStrip(const RewardData& rewards) override;
    void showBossFailReminder() override;

    // The common dialogs, banners and popups of the battle.
    void showStageLoading(const Future<>& load) override;
    void showSmallLoading(const Future<>& load) override;
    /// The home screen's part too.
    void setVisibility(const Dungeon::BattleScreenVisibility& visibility) override;
    void showLoginPanels() override;
    void showFormationSlotUnlock() override;
    Future<> inquireStageEntry(const Dungeon::StageParam& stage) override;
    Future<> inquireBossAppear(const WorldInfo& world, const EnemyInfo& boss) override;
    Future<> inquireStageComplete(const RewardData& rewards) override;
    Future<Dungeon::LoseResponse> inquireLose(Dungeon::CompleteStatus status, const std::string& group) override;
    void abortLose() override;

    // The side dungeons.
    void bindSideDungeon(Dungeon::WorldInstance& world, int stage, const SideDungeonInfo& dungeon) override;
    Future<bool> inquireSideDungeonVictory(const MissionInfo& mission, const SideDungeonInfo& dungeon,
                                           const RewardData& rewards) override;
    void enterSideDungeonScreen() override;
    void returnToDungeonDetail(const std::vector<const SideDungeonInfo*>& dungeons, int index) override;
};

} // namespace Kelvo::Marchfall::UI
