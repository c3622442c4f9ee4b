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

/// Follows the application's pause from the first showing on, for as long as the game runs.
struct PauseWatch : Singleton<PauseWatch> {
    PauseWatch() {
        reg = Engine::Application::instance().onPause().subscribe([](bool isPaused) {
            if (isPaused)
                showUnpausePanels();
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
