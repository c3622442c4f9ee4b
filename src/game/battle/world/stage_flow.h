#pragma once

#include "core/events/registration.h"
#include "core/lifetime.h"
#include "game/battle/world/battle_presenter.h"
#include "game/battle/world/world_instance.h"

namespace Kelvo::Marchfall::Dungeon {

/// What the main path and the side dungeons share of running a stage.
class StageFlow {
public:
    static StageFlow& instance();
    static bool hasInstance();
    StageFlow(const StageFlow&) = delete;
    StageFlow& operator=(const StageFlow&) = delete;
    StageFlow() = default;

    using WorldRef = PooledRef<WorldInstance>;
    using ResultHandler = std::function<void(WorldInstance&, CompleteStatus, const RewardData&)>;

    /// After a `cleanUp`: loads the stage behind the overlay, creates its world and has `setUp` listen to it. A
    /// start that is overtaken by another, or by `cleanUp`, is aborted.
    Future<> start(const StageParam& stage, std::function<void(WorldInstance&)> setUp);
    void cleanUp();

    /// Keeps a subscription until the stage ends.
    void keep(Registration registration) { worldRegs += std::move(registration); }
    /// Has the formation cheer at a win, and calls the handler a moment after any result, unless the stage has ended.
    void handleResults(WorldInstance& world, ResultHandler handler);
    /// Holds the battle under the boss's popup, and then grants the grace period.
    void announceBoss(WorldInstance& world, const EnemyInfo& boss);
    /// Stops the boss's timer while the boss makes its entrance.
    static void grantGracePeriod(WorldInstance& world);
    Future<> pauseWorldWhileWaiting(const Future<>& future, WorldInstance& world);
    /// Asks what follows a defeat, and acts on the answer unless the stage has ended meanwhile.
    static void inquireLose(WorldInstance& world, CompleteStatus status, const std::string& group,
                            std::function<void(WorldInstance&, LoseResponse)> act);

    std::function<void(const StageParam&)> changeStageAction;

private:
    RegistrationGroup worldRegs;
    Lifetime currentStage;
    int pendingPauses = 0;
};

} // namespace Kelvo::Marchfall::Dungeon
