/*
 * Drives two loading panels that poll futures once per frame and show their progress. LoadingUI
 * has a bar that only moves forward within one showing, and tips that change at intervals.
 * MiniLoadingUI counts its showings, so that overlapping loads share one panel, and it gives way
 * to popups opened after it. In both, the next poll is held in a registration, and hiding the
 * panel drops it to end the polling.
 */
#include "framework/panels/loading_ui.h"

#include "core/containers/lists.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "engine/device/device.h"
#include "engine/time.h"
#include "framework/backend/server_request_client.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/services/client_version_controller.h"
#include "framework/tables/records/localization_info.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

namespace ZuGameEngine {

LoadingUI::LoadingUI() : nextStep(std::make_unique<Registration>()) {
    setProperty("tips", "");
    LocalizationInfo::manager().loadConfigFuture().onSuccess(lifetime.guard([this] { collectTips(); }));
    showProgress(0);
    setVersion(ClientVersionController::version());
    if (const std::string deviceId = Engine::Device::instance().uniqueId(); !deviceId.empty())
        setProperty("shortDeviceId", deviceId.substr(0, 8));
}

LoadingUI::~LoadingUI() = default;

void LoadingUI::showPanel(const std::string& loadingText, bool showLoadingBar) {
    // A long queue of the session's calls to the back end gets a bar of its own.
    constexpr int longQueue = 4;
    UserServerRequestClient& backEnd = UserServerRequestClient::instance();
    // The bar is forced on from 5 waiting requests; with 4 or fewer, showLoadingBar decides.
    const bool isQueueLong = backEnd.pendingRequestCount() > longQueue;
    loadingBar.setEnabled(isQueueLong || showLoadingBar);
    // Each showing starts from an empty bar, also one that follows another without a hide between them: the start
    // shows its steps one after the other, and a step whose work has not begun is not done.
    showProgress(0);
    if (isQueueLong)
        monitorProgress(backEnd.pendingRequestsFuture());
    setProperty("loadingText", loadingText);
    // Without this reset, a showing that follows one that reached 1 would have its progress
    // ignored by updateLoadingBar().
    lastProgress = 0;
    refreshTips();
    UIPanelElement::showPanel();
}

void LoadingUI::showPanelLocalized(const std::string& localizationKey, bool showLoadingBar) {
    showPanel(LocalizationKey(localizationKey).localized(), showLoadingBar);
}

void LoadingUI::hidePanel() {
    nextStep->unregister();
    showProgress(0);
    if (state.currentState() != LoadingUIState::normal)
        state.setCurrentState(LoadingUIState::normal);
    UIPanelElement::hidePanel();
}

// After 0.6, a report of 0.4 leaves the bar alone. The tips are refreshed either way, so they go
// on changing while progress stalls.
void LoadingUI::updateLoadingBar(float progress) {
    if (progress > lastProgress) {
        showProgress(progress);
        lastProgress = progress;
    }
    refreshTips();
}

void LoadingUI::showProgress(float progress) {
    loadingBar.setFill(progress);
    loadingBar.setProperty("percentage", formatNumber(progress, "P"));
}

// Runs again each frame until the future completes, which counts as 1 whatever its progress says.
// Dropping the pending step first lets a newly followed future replace the earlier one.
void LoadingUI::follow(Future<> future) {
    nextStep->unregister();
    updateLoadingBar(future.isCompleted() ? 1 : future.progress());
    if (!future.isCompleted())
        *nextStep = cancelWhenDropped(NextFrame::execute([this, future] { follow(future); }));
}

void LoadingUI::collectTips() {
    for (const LocalizationInfo& text : LocalizationInfo::manager().values()) {
        if (text.key.starts_with("tooltips_loadingScreen"))
            tipKeys.push_back(text.key);
    }
    refreshTips();
}

void LoadingUI::refreshTips() {
    constexpr double secondsPerTip = 5;
    // This can be reached every frame, so a new tip is picked only when the last has stood for 5
    // seconds.
    if (tipKeys.empty() || Engine::Time::time() - lastUpdateTime < secondsPerTip)
        return;
    setProperty("tips", LocalizationKey(ListExtension::random(tipKeys)).localized());
    lastUpdateTime = Engine::Time::time();
}

void LoadingUI::setVersion(const std::string& version) {
    setProperty("version", version);
}

MiniLoadingUI::MiniLoadingUI()
    : popupWatch(std::make_unique<Registration>()), nextStep(std::make_unique<Registration>()) {}

MiniLoadingUI::~MiniLoadingUI() = default;

// Only the first of overlapping showings opens the panel and notes which popups are already open.
// The bar is reset for each one, and the latest caller decides whether it is enabled.
void MiniLoadingUI::showPanel(bool showLoadingBar) {
    if (showingCount == 0) {
        UIPanelElement::showPanel();
        GameStateMachine::instance().registerBlockingBackButton(*this);
        const auto& stack = PopupPanelElement::popupUIStack();
        popupsBelow.assign(stack.begin(), stack.end());
        watchPopups();
    }
    loadingBar.setFill(0);
    loadingBar.setEnabled(showLoadingBar);
    ++showingCount;
}

// Two showings need two hides, and a surplus hide changes nothing.
void MiniLoadingUI::hidePanel() {
    if (showingCount == 0 || --showingCount > 0)
        return;
    nextStep->unregister();
    popupWatch->unregister();
    loadingFutures.clear();
    // While the panel stands aside, its block of the back button is lifted. Coming back first
    // restores the block, so that the unregistration below has its match.
    stepAside(false);
    popupsBelow.clear();
    UIPanelElement::hidePanel();
    GameStateMachine::instance().unregisterBlockingBackButton(*this);
}

void MiniLoadingUI::watchPopups() {
    const auto& stack = PopupPanelElement::popupUIStack();
    // The panel stands aside while the topmost popup is one that was not open at the first
    // showing. It returns once the stack is empty or an earlier popup is on top.
    stepAside(!stack.empty() && std::ranges::find(popupsBelow, stack.back()) == popupsBelow.end());
    *popupWatch = cancelWhenDropped(NextFrame::execute([this] { watchPopups(); }));
}

void MiniLoadingUI::stepAside(bool aside) {
    // watchPopups() calls this every frame, so only a change of state may go on to register or
    // unregister.
    if (std::exchange(isAside, aside) == aside)
        return;
    setProperty(BinderProperty::canvasEnable, !aside);
    if (aside)
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    else
        GameStateMachine::instance().registerBlockingBackButton(*this);
}

void MiniLoadingUI::updateLoadingProgress() {
    nextStep->unregister();
    float sum = 0;
    bool allCompleted = true;
    for (const Future<>& future : loadingFutures) {
        sum += future.progress();
        allCompleted &= future.isCompleted();
    }
    // The bar shows the average: futures at 1 and 0.5 give 0.75. An empty list leaves allCompleted
    // true and gives 1, without a division by zero.
    setLoadingProgress(allCompleted ? 1 : sum / float(loadingFutures.size()));
    if (!allCompleted)
        *nextStep = cancelWhenDropped(NextFrame::execute([this] { updateLoadingProgress(); }));
}

ZU_SINGLETON_ACCESSORS(LoadingUI)

ZU_SINGLETON_ACCESSORS(MiniLoadingUI)

} // namespace ZuGameEngine
