#include "game/screens/rewards/rating_ui.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "framework/conditions/condition.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/game_states/game_state_machine.h"
#include "game/features/rating/rating_prompt.h"
#include "game/screens/home/home_queue.h"
#include "platform/store/store_manager.h"

namespace Kelvo::Marchfall::UI {

RatingUI::RatingUI() {
    stateWatch = GameStateMachine::instance().onBeforeRestart([this] {
        if (const ConditionPtr old = std::exchange(ratingCondition, nullptr))
            old->dispose();
    });
}

bool RatingUI::isComplete() {
    return RatingPrompt::isComplete();
}

void RatingUI::inquire() {
    if (isComplete())
        return;
    if (!ratingCondition)
        ratingCondition = RatingPrompt::makeCondition();
    if (ratingCondition && !ratingCondition->isCompleted())
        return;
    // Not over a defeat or another popup, nor behind a screen: the player is asked on the home screen, at rest.
    HomeQueue::whenHomeIsFree(QUEUE_KEY, [this] {
        if (!isComplete() && !enabled())
            showPanel();
    });
}

void RatingUI::onRateButtonClicked() {
    // The popup stays enabled while its hide clip plays: a second tap must not grant again.
    if (isHidden() || isComplete())
        return;
    Platform::ZuStoreManager::instance().openInAppReview().onComplete(lifetime.guard([this] {
        if (!isComplete())
            grantAndComplete();
        hidePanel();
    }));
}

void RatingUI::grantAndComplete() {
    LogUtil::logFailures([] { RewardDispatcher::showNotice(RatingPrompt::complete()); });
}

void RatingUI::onCloseButtonClicked() {
    if (isHidden())
        return;
    LogUtil::logFailures([] { RatingPrompt::decline(); });
    hidePanel();
}

ZU_SINGLETON_ACCESSORS(RatingUI)

} // namespace Kelvo::Marchfall::UI
