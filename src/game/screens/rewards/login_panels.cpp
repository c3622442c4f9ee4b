#include "game/screens/rewards/login_panels.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "game/screens/rewards/daily_login_ui.h"
#include "game/screens/rewards/offline_reward_ui.h"
#include "game/screens/rewards/rating_ui.h"

namespace Kelvo::Marchfall::UI::LoginPanels {

namespace {

/// Follows the application's pause from the first showing on, for as long as the game runs. The reward is offered as
/// the player comes back, once the time just spent away has been counted: asked as the game went away, it would show
/// the absences before that one and leave this one for the next pause or start.
struct PauseWatch : Singleton<PauseWatch> {
    PauseWatch() {
        const SmartEvent<bool>& pause = Engine::Application::instance().onPause();
        reg = pause.subscribe([&pause](bool isPaused) {
            // The time away is counted by a listener of its own, which may have subscribed after this one.
            if (!isPaused)
                pause.afterFire(showUnpausePanels);
        });
    }
    Registration reg;
};

} // namespace

void showUnpausePanels() {
    OfflineRewardUI::instance().inquireNow().onFailure([] {}); // a newer request aborts it
}

void show() {
    PauseWatch::instance();
    DailyLoginUI::instance()
        .inquireForClaim()
        .flatmap([](bool) { return OfflineRewardUI::instance().inquireNow(); })
        .onComplete([] { RatingUI::instance().inquire(); })
        .onFailure([] {});
}

} // namespace Kelvo::Marchfall::UI::LoginPanels
