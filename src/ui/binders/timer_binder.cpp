/*
 * Counts seconds down and shows what is left as text or as the fill of an image. Properties set
 * the time and the running flag; each frame subtracts what has passed since lastFrameTime, hands
 * the rest to the concrete setValue and, at zero, stops and dispatches timeUpCallback. Time spent
 * hidden is counted from disableTime and taken off on enabling.
 */
#include "ui/binders/timer_binder.h"

#include "core/numbers/math.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "engine/scene/component_class.h"
#include "engine/ui/text.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"

namespace ZuRuntime::UI {

void TimerBase::monitorProperties() {
    CanvasBinder::monitorProperties();
    monitorProperty(BinderProperty::countdownEnable, [this](bool value) {
        running = value;
        // Without this the first frame would also subtract the time during which the timer stood
        // still.
        lastFrameTime = currentTime();
        updatePassiveTimer();
    });
    monitorProperty(BinderProperty::countdown, [this](double seconds) {
        duration_ = remainingTime = seconds;
        updatePassiveTimer();
    });
    // The duration stays, so a bar with no offset set to 15 of 60 seconds is a quarter full.
    monitorProperty(BinderProperty::remaining, [this](double seconds) {
        remainingTime = seconds;
        updatePassiveTimer();
    });
}

double TimerBase::currentTime() const {
    return Engine::Time::unscaledTime();
}

void TimerBase::updatePassiveTimer() {
    // A write while hidden restarts the hidden span: 60 seconds set at time 30 and shown at 50
    // leave 40, whenever the object was hidden.
    disableTime.reset();
    if (running && !sceneObject().activeInHierarchy())
        disableTime = currentTime();
}

void TimerBase::countDownSince(double time) {
    remainingTime = std::max(0.0, remainingTime - (currentTime() - time));
}

void TimerBase::onEnabled() {
    // The exchange empties disableTime, so one hidden span is not subtracted twice.
    if (const std::optional<double> since = std::exchange(disableTime, std::nullopt))
        countDownSince(*since);
    // Otherwise the next frame would take the hidden span off again.
    lastFrameTime = currentTime();
    // Shown again, it shows the time left now, not what it showed when it went, until its next frame.
    if (running && isStarted())
        showRemaining();
}

void TimerBase::onStarted() {
    CanvasBinder::onStarted();
    // A timer that is set and shown in one frame, after that frame's own step, reads right in that frame.
    if (running)
        showRemaining();
}

void TimerBase::showRemaining() {
    // As a frame would show it: a time already past is 0, which the next frame reports as the end.
    setValue(std::max(0.0, remainingTime));
}

void TimerBase::onFrame() {
    if (!running)
        return;
    countDownSince(std::exchange(lastFrameTime, currentTime()));
    setValue(remainingTime);
    if (remainingTime <= 0) {
        // Cleared before the dispatch, so that a handler which enables the countdown again is not
        // overruled.
        running = false;
        dispatch(BinderProperty::timeUpCallback);
    }
}

void CanvasTimerBinder::onCreated() {
    findOwn(*this, myText);
}

void CanvasTimerBinder::onStarted() {
    // The label's text has to be read before the base shows the time, which overwrites it.
    if (myText)
        changeTemplate(myText->text());
    TimerBase::onStarted();
}

void CanvasTimerBinder::monitorProperties() {
    TimerBase::monitorProperties();
    if (timerFormat == TimerFormat::Binder)
        monitorProperty(BinderProperty::timeFormatter, &CanvasTimerBinder::onChangedTimerFormatter);
}

void CanvasTimerBinder::changeTemplate(const std::string& text) {
    if (timerFormat == TimerFormat::Custom)
        onChangedTimerFormatter(text);
    else if (keepText)
        prefix = isBlank(text) ? "" : text;
}

void CanvasTimerBinder::onChangedTimerFormatter(const std::string& text) {
    textTemplate = TimerFormatter::parse(text);
}

void CanvasTimerBinder::setValue(double remainingSeconds) {
    // Suppressing the output silences only the text; timeChangeCallback is still dispatched.
    if (!suppressOutput && myText) {
        const auto span =
            TimeSpan::fromTicks(saturatingCast<std::int64_t>(remainingSeconds * TimeSpan::ticksPerSecond));
        output = prefix;
        TimerFormatter::formatNonAlloc(
            output, span, timerFormat == TimerFormat::Binder ? TimerFormat::Custom : timerFormat, &textTemplate);
        myText->setText(output);
    }
    dispatch(BinderProperty::timeChangeCallback, {static_cast<float>(remainingSeconds)});
}

void CanvasTimerImageFillBinder::onCreated() {
    findOwn(*this, myImage);
}

void CanvasTimerImageFillBinder::setValue(double remainingSeconds) {
    const double whole = duration() - offsetTime;
    // With a duration of 60 and an offset of 10, 20 seconds left fill 0.4, or 0.6 inverted. A
    // whole of zero or less counts as empty, which avoids the division.
    const float fill = whole > 0 ? static_cast<float>(remainingSeconds / whole) : 0;
    myImage->setFillAmount(invert ? 1 - fill : fill);
}

namespace {

/// Stands still with the game.
class CanvasScaledTimerBinder final : public CanvasTimerBinder {
    double currentTime() const override { return Engine::Time::time(); }
};

} // namespace

void registerTimerBinders(Engine::ComponentRegistry& registry) {
    registry.add<CanvasTimerBinder, CanvasScaledTimerBinder, CanvasTimerImageFillBinder>();
    registry.addAs<CanvasTimerImageFillBinder>("CanvasTimerSlicedFilledImageBinder");
}

} // namespace ZuRuntime::UI
