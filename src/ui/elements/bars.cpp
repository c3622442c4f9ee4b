/*
 * Turns amounts within a range into the fill shares and label numbers that a view watches. The
 * bars keep their range as whole numbers and write the results as properties; `fillPercent` and
 * the `RollingBar` getters read those properties back. `SimpleBar` remembers its amount and flags,
 * so a new range can show them again, while `TweenedBar` remembers the range alone.
 */
#include "ui/elements/bars.h"

#include "core/numbers/math.h"

#include <algorithm>
#include <fmt/core.h>

namespace ZuRuntime::UI {
namespace {

/// 0 for an empty range.
float shareOf(std::int64_t amount, std::int64_t min, std::int64_t max) {
    if (min == max)
        return 0;
    // Not limited to 0..1. From -50 to 150, an amount of 0 gives 50 / 200 = 0.25, and 200 gives
    // 1.25.
    return static_cast<float>(saturatingSubtract(amount, min)) / static_cast<float>(saturatingSubtract(max, min));
}

} // namespace

// Writes a fill at once, so that `fillPercent` has a number to read before any amount is set.
SimpleBar::SimpleBar() {
    setFillPercent(0);
}

SimpleBar::SimpleBar(std::int64_t min, std::int64_t max) : SimpleBar() {
    SimpleBar::updateMinMax(min, max);
}

SimpleBar::SimpleBar(std::int64_t min, std::int64_t max, bool full, bool invert) : SimpleBar(min, max) {
    setCurrent(full ? max : min, true, invert);
}

std::int64_t SimpleBar::currentRelative() const {
    return saturatingSubtract(current_, min_);
}

float SimpleBar::fillPercent() const {
    return getProperty(BinderProperty::fillPercent).as<float>();
}

void SimpleBar::setFillPercent(float value) {
    setProperty(BinderProperty::fillPercent, value);
}

void SimpleBar::setCurrent(std::int64_t amount, bool capped, bool invert) {
    isCapped = capped;
    isInverted = invert;
    // The excess is lost when capped: 130 in 0..100 is kept as 100, and widening the range to 200
    // then shows half a bar, not 0.65.
    current_ = capped ? std::max(min_, std::min(max_, amount)) : amount;
    setProperty(BinderProperty::current, currentRelative());
    setProperty(BinderProperty::max, max_ == 0 ? 0 : saturatingSubtract(max_, min_));

    // Limits the fill even when the amount is not capped, so `calculatePercentage` is asked only
    // for amounts inside a range that is not empty. In 0..200, 50 fills 0.25, or 0.75 inverted.
    const float fill = current_ > max_ ? 1 : current_ < min_ || max_ <= min_ ? 0 : calculatePercentage(current_);
    setFillPercent(invert ? 1 - fill : fill);
}

void SimpleBar::updateMinMax(std::int64_t min, std::int64_t max) {
    min_ = min;
    max_ = max;
    setCurrent(current_, isCapped, isInverted);
}

float SimpleBar::calculatePercentage(std::int64_t amount) const {
    return shareOf(amount, min_, max_);
}

PreviewBar::PreviewBar() : previewBar(add<SimpleBar>("preview")) {}

PreviewBar::PreviewBar(std::int64_t min, std::int64_t max) : PreviewBar() {
    PreviewBar::updateMinMax(min, max);
}

void PreviewBar::updateMinMax(std::int64_t min, std::int64_t max) {
    previewBar.updateMinMax(min, max);
    SimpleBar::updateMinMax(min, max);
}

// The text is worked out against `current()` at this moment; a later `setCurrent` does not refresh
// it. With 10 now, 13 gives "+3", 7 gives "-3" and 10 clears the text.
void PreviewBar::preview(std::int64_t amount) {
    previewBar.setCurrent(amount);
    const std::int64_t change = saturatingSubtract(amount, current());
    setPreviewAmount(change == 0 ? "" : fmt::format("{:+}", change));
}

std::string PreviewBar::previewAmount() const {
    return getProperty(changePreviewProperty).toText();
}

void PreviewBar::setPreviewAmount(std::string_view text) {
    setProperty(changePreviewProperty, text);
}

RollingBar::RollingBar() {
    setEnabled(false);
}

RollingBar::RollingBar(float startValue, float endValue) : RollingBar() {
    setStartValue(startValue);
    setEndValue(endValue);
}

float RollingBar::startValue() const {
    return getProperty(BinderProperty::startValue).as<float>();
}

void RollingBar::setStartValue(float value) {
    setProperty(BinderProperty::startValue, value);
}

float RollingBar::endValue() const {
    return getProperty(BinderProperty::endValue).as<float>();
}

void RollingBar::setEndValue(float value) {
    setProperty(BinderProperty::endValue, value);
}

float RollingBar::duration() const {
    return getProperty(BinderProperty::counterDuration).as<float>();
}

void RollingBar::setDuration(float seconds) {
    setProperty(BinderProperty::counterDuration, seconds);
}

// Leaves the fill as it was, since the amounts are not kept: call `setCurrent` afterwards to show
// them in the new range.
void TweenedBar::updateMinMax(std::int64_t newMin, std::int64_t newMax) {
    min = newMin;
    max = newMax;
    setProperty(BinderProperty::max, saturatingSubtract(max, min));
}

void TweenedBar::setCurrent(std::int64_t fromAmount, std::int64_t toAmount) {
    setProperty(BinderProperty::fillPercent, calculatePercentage(fromAmount));
    setProperty(BinderProperty::fillTarget, calculatePercentage(toAmount));
}

float TweenedBar::calculatePercentage(std::int64_t amount) const {
    return shareOf(amount, min, max);
}

void TweenedBar::setFillRate(float fillRate) {
    setProperty(BinderProperty::fillRate, fillRate);
}

void TweenedBar::setFillFinishCallback(Action action) {
    setCallback(BinderProperty::fillEndCallback, std::move(action));
}

void TweenedBar::setFillUpdateCallBack(std::function<void(float)> action) {
    setCallback<float>(BinderProperty::fillUpdateCallback, std::move(action));
}

} // namespace ZuRuntime::UI
