/*
 * Plays a five-second countdown popup in place of a video and reports the course of it through the
 * provider's events. Showing opens a request on the popup: running out resolves it and pays the
 * reward, closing it fails it, and both ways end with onHidden. Loading has nothing to fetch, so
 * onLoaded fires within the call itself.
 */
#include "platform/advertisement/countdown_video.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/elements/bars.h"
#include "ui/elements/interactive.h"
#include "ui/panels/request_popup.h"
#include "ui/panels/ui_root.h"

namespace Kelvo::Platform {

namespace {

/// Succeeds when it has run out, and is aborted when it is closed.
class CountdownVideoUI final : public AsyncRequestAnimatedPopupPanelElement<Nothing> {
public:
    CountdownVideoUI() {
        add<ButtonElement>("closeButton", [this] { hidePanel(); });
    }

private:
    static constexpr int lengthSeconds = 5;

    void onPanelShown(const StateParamPtr& stateParam, int prevState) override {
        AsyncRequestAnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
        secondsLeft.setFull();
        ticks = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addRepeatingTask(1, 1, [this] { tick(); }));
    }

    // Starting from 5, the fifth tick brings the bar to 0 and resolves the request.
    void tick() {
        secondsLeft.setCurrent(secondsLeft.current() - 1);
        if (secondsLeft.current() == 0)
            hideAndResolve({});
    }

    // Dropping the token cancels the repeating task, so a closing panel gets no further ticks.
    void _hidePanel() override {
        ticks = {};
        AsyncRequestAnimatedPopupPanelElement::_hidePanel();
    }

    SimpleBar& secondsLeft = add<SimpleBar>("secondsLeft", 0, lengthSeconds);
    Registration ticks;
};

class CountdownVideoProvider final : public RewardedVideoProvider {
public:
    void initialize(const AdServiceInitParam&) override {
        UIRoot::instance().attachUI("LocalUI/CountdownVideoUI", screen);
        onInitialized.fire(true);
    }

    void load() override { onLoaded.fire(); }
    // One screen serves all showings, so it is ready only while no countdown is pending.
    bool isReady() const override { return !screen.hasPendingRequest(); }

    void show() override {
        screen.enquire().onSuccess([this] { end(true); }).onFailure([this] { end(false); });
    }

private:
    void end(bool isRewarded) {
        if (isRewarded)
            onRewardReceived.fire();
        // The reward has to go out first: a listener that settles the showing on onHidden must
        // already know of it.
        onHidden.fire();
    }

    CountdownVideoUI screen;
};

} // namespace

std::unique_ptr<RewardedVideoProvider> createCountdownVideoProvider() {
    return std::make_unique<CountdownVideoProvider>();
}

} // namespace Kelvo::Platform
