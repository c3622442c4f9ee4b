#pragma once

#include "ui/core/binder.h"
#include "ui/text/text_template_user.h"
#include "ui/text/timer_formatter.h"

#include <optional>

namespace Engine {
class Image;
class Text;
} // namespace Engine

namespace ZuRuntime::UI {

/// Counts a `CountdownTimer` down, draws it every frame while it runs, and reports its end. Time that passes while its
/// object is inactive is caught up afterwards.
class TimerBase : public CanvasBinder {
public:
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }

    void onEnabled() override;
    void onStarted() override;
    void onFrame() override;
    void onDisabled() override { updatePassiveTimer(); }

protected:
    void monitorProperties() override;
    virtual void setValue(double remainingSeconds) = 0;
    /// The timer's clock: unscaled time.
    virtual double currentTime() const;

private:
    void updatePassiveTimer();
    void countDownSince(double time);
    /// Draws the remaining time between frames.
    void showRemaining();

    double duration_ = 0;
    double remainingTime = 0;
    bool running = false;
    double lastFrameTime = 0;
    std::optional<double> disableTime; // since when it has been running unseen
};

/// Writes the remaining time to a label, whose own text is the `Custom` template or, with `keepText`, a prefix.
class CanvasTimerBinder : public TimerBase, public ITextTemplateUser {
public:
    void changeTemplate(const std::string& text) override;

    void onCreated() override;
    void onStarted() override;

protected:
    void monitorProperties() override;
    void setValue(double remainingSeconds) override;

private:
    void onChangedTimerFormatter(const std::string& text);

    Engine::Handle<Engine::Text> myText;
    TimerFormat timerFormat = TimerFormat::SecondsFull;
    bool suppressOutput = false;
    bool keepText = false;

    std::string prefix;
    TimerFormatter::TimeTemplate textTemplate;
    std::string output; // kept for its memory

    ENGINE_FIELDS(TimerBase, myText, timerFormat, suppressOutput, keepText)
};

/// Shows the share of the time that remains as the fill of an image.
class CanvasTimerImageFillBinder : public TimerBase {
public:
    void onCreated() override;

protected:
    void setValue(double remainingSeconds) override;

private:
    Engine::Handle<Engine::Image> myImage;
    bool invert = false;
    float offsetTime = 0; ///< the fill stays full for this long

    ENGINE_FIELDS(TimerBase, myImage, invert, offsetTime)
};

} // namespace ZuRuntime::UI
