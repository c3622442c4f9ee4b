#pragma once

#include "core/futures/future.h"
#include "game/battle/world/battle_presenter.h"

#include <string>
#include <vector>

namespace Kelvo::Marchfall::Dungeon {

/// Notes what the battle shows. The defeat popup stays open until the test answers it; so do the others with
/// `holdsPopups`.
class RecordingPresenter final : public MutedBattlePresenter {
public:
    void showEnterStageBanner(const StageParam&, const EnemyInfo&) override { shown.push_back("banner"); }
    void showRewardStrip(const RewardData&) override { shown.push_back("strip"); }
    void showBossFailReminder() override { shown.push_back("reminder"); }
    Future<> inquireStageEntry(const StageParam&) override { return open("entry"); }
    Future<> inquireBossAppear(const WorldInfo&, const EnemyInfo&) override { return open("boss"); }
    Future<> inquireStageComplete(const RewardData&) override { return open("complete"); }
    Future<LoseResponse> inquireLose(CompleteStatus status, const std::string& group) override;
    /// As the game's popup: a pending question fails as aborted.
    void abortLose() override;
    Future<bool> inquireSideDungeonVictory(const MissionInfo&, const SideDungeonInfo&, const RewardData&) override;
    void returnToDungeonDetail(const std::vector<const SideDungeonInfo*>&, int) override { shown.push_back("detail"); }

    bool hasShown(const std::string& name) const;

    std::vector<std::string> shown;
    bool holdsPopups = false;
    Promise<> popup;
    Promise<LoseResponse> losePopup;
    Promise<bool> victoryPopup;

private:
    Future<> open(const std::string& name);
};

} // namespace Kelvo::Marchfall::Dungeon
