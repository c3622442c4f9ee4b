/*
 * Gives the start-up states their common ground: access to the shared StartUpParam, the loading
 * panel, and ways to wait for work and then move on. setShared() has to run before a state asks
 * for shared() or settings(). Callbacks are guarded by the state's visit, which ends on exit, so
 * late results do not drive a state that was left.
 */
#include "app/startup/start_up_state.h"
#include "app/startup/start_up_param.h"

#include "app/analytics_events.h"
#include "core/log.h"
#include "core/throw_error.h"
#include "engine/application.h"
#include "engine/render/render_device.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "framework/services/network_connection_checker.h"

namespace Kelvo::Marchfall {

namespace {

constexpr const char* sharedKey = "StartUpParam";

/// The steps of the first start that lie between the login, which starts the analytics, and the first screen.
bool isTimed(GameStateID state) {
    // Relies on the order of the GameStateID values: a state added between these two is timed as
    // well.
    return state >= GameStateID::BackEndLogin && state <= GameStateID::UIInitialization;
}

} // namespace

StartUpParam& StartUpFlowState::shared() const {
    return *tryGetSharedDataAs<std::shared_ptr<StartUpParam>>(sharedKey).value();
}

const ClientSettings& StartUpFlowState::settings() const {
    return shared().settings;
}

void StartUpFlowState::setShared(std::shared_ptr<StartUpParam> param) {
    if (!param)
        throwError<ArgumentException>("The game was started without its start-up parameters");
    setSharedData(sharedKey, std::move(param));
}

void StartUpFlowState::after(const Future<>& work, std::function<void()> next) {
    work.onComplete(visit.guard([next = std::move(next)](const Validation<>& outcome) {
        if (!outcome.hasException()) {
            LogUtil::logFailures(next);
            return;
        }
        // A step that failed leaves the start where it is: the player is told, and offered a new start, rather
        // than left before the loading screen.
        LogUtil::logException(outcome.exception());
        ErrorHandler::handleError(outcome.exception(), ErrorResolution::HardRestart).onFailure([] {});
    }));
}

void StartUpFlowState::goToNextStateAfter(const Future<>& work) {
    after(work, [this] { goToNextState(); });
}

// Calls itself after each failure that the player chooses to retry, so the future completes only
// once a download succeeds or the error handling itself fails. The network check is repeated each
// time, but its answer is not used: without a check the false merely starts the download.
Future<> StartUpFlowState::downloadUntilDone(bool checkNetwork, std::function<Future<>()> download) {
    const Future<bool> online =
        checkNetwork ? NetworkConnectionChecker::checkConnectivity(ErrorResolution::Retry) : futures::sFalse();
    return online.flatmap([checkNetwork, download](bool) {
        return download().recoverWith([checkNetwork, download](const ErrorPtr& error) {
            return ErrorHandler::handleError(error, ErrorResolution::Retry)
                .flatmap(
                    [checkNetwork, download](ErrorResolution) { return downloadUntilDone(checkNetwork, download); });
        });
    });
}

void StartUpFlowState::showLoading(const char* textKey) {
    LoadingUI::instance().showPanelLocalized(textKey, false);
}

// Hands the same work back, so that a caller can show its progress and wait for it in one
// expression.
Future<> StartUpFlowState::showLoading(const char* textKey, const Future<>& work) {
    LoadingUI::instance().showPanelLocalized(textKey, true);
    LoadingUI::instance().monitorProgress(work);
    return work;
}

void StartUpFlowState::showFirstScreen() {
    if (Engine::RenderDevice* device = Engine::Application::instance().host().renderDevice())
        device->setFramesWatched(true);
}

void StartUpFlowState::onEnter() {
    stateStartTime = DateTime::utcNow();
    _onEnter();
}

void StartUpFlowState::onExit(GameStateID) {
    // Ends the visit before _onExit(), so that callbacks still pending cannot call goToNextState()
    // for a state that is being left.
    visit.reset();
    _onExit();
    if (isTimed(id))
        sendBootstrapEvent(id, DateTime::utcNow() - stateStartTime);
}

} // namespace Kelvo::Marchfall
