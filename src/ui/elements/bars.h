#pragma once

#include "ui/core/element.h"

namespace ZuRuntime::UI {

/// An amount within a range. It writes "current" and "max", both counted from the minimum, for a label, and then
/// "fillPercent" for an image.
class SimpleBar : public UIElement {
public:
    SimpleBar();
    SimpleBar(std::int64_t min, std::int64_t max);
    SimpleBar(std::int64_t min, std::int64_t max, bool full, bool invert = false);

    std::int64_t current() const { return current_; }
    std::int64_t currentRelative() const;
    std::int64_t min() const { return min_; }
    std::int64_t max() const { return max_; }
    float fillPercent() const;
    void setFillPercent(float value);

    /// `capped` keeps the amount within the range; `invert` makes the fill shrink as it grows.
    void setCurrent(std::int64_t amount, bool capped = false, bool invert = false);
    void setFull(bool invert = false) { setCurrent(max_, true, invert); }
    /// Shows the last amount again, in the same way, within the new range.
    virtual void updateMinMax(std::int64_t min, std::int64_t max);
    virtual float calculatePercentage(std::int64_t amount) const;

private:
    std::int64_t min_ = 0;
    std::int64_t max_ = 0;
    std::int64_t current_ = 0;
    bool isCapped = false;
    bool isInverted = false;
};

/// A bar with a second one, at the path "preview", that shows what the amount would become.
class PreviewBar : public SimpleBar {
public:
    static constexpr std::string_view changePreviewProperty = "changePreview";

    PreviewBar();
    PreviewBar(std::int64_t min, std::int64_t max);

    void updateMinMax(std::int64_t min, std::int64_t max) override;
    /// Also writes the difference, such as "+3", as the preview amount.
    void preview(std::int64_t amount);
    void setPreviewEnable(bool enable) { previewBar.setEnabled(enable); }
    std::string previewAmount() const;
    void setPreviewAmount(std::string_view text);

private:
    SimpleBar& previewBar;
};

/// A bar that rolls from a start value to an end value over a duration, once started. It only holds the settings;
/// the view that watches them does the rolling. It rests hidden until `start`.
class RollingBar : public SimpleBar {
public:
    RollingBar();
    RollingBar(float startValue, float endValue);

    void start() { setEnabled(true); }

    /// Each throws `InvalidCastException` until it has been set.
    float startValue() const;
    void setStartValue(float value);
    float endValue() const;
    void setEndValue(float value);
    /// In seconds.
    float duration() const;
    void setDuration(float seconds);
};

/// A bar whose fill moves from one amount to another.
class TweenedBar : public UIElement {
public:
    TweenedBar() = default;
    TweenedBar(std::int64_t min, std::int64_t max) { updateMinMax(min, max); }

    void updateMinMax(std::int64_t min, std::int64_t max);
    void setCurrent(std::int64_t fromAmount, std::int64_t toAmount);
    float calculatePercentage(std::int64_t amount) const;

    /// In whole bars a second.
    void setFillRate(float fillRate);
    void setFillFinishCallback(Action action);
    void setFillUpdateCallBack(std::function<void(float fill)> action);

private:
    std::int64_t min = 0;
    std::int64_t max = 0;
};

} // namespace ZuRuntime::UI
