/*
 * Pointer and submit events become presses, clicks and values, which are shown on the control's
 * parts and reported to listeners. The base control records when its press last changed, and the
 * drawn scale is worked out from that time on the unscaled clock. Value setters come in pairs: the
 * one without notice stores and shows, and the plain one calls it and then reports a change.
 * Sliders and scrollbars share the conversion between screen points and shares of a track.
 */
#include "engine/ui/widgets.h"

#include "core/events/smart_event.h"
#include "engine/input/event_system.h"
#include "engine/math/curve.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float dipSeconds = 0.05f;
constexpr float springBackSeconds = 0.2f;

float within01(float value) {
    // A NaN fails the comparison and becomes 0 too.
    return value > 0 ? std::min(value, 1.0f) : 0;
}

} // namespace

bool Selectable::isInteractable() const {
    return interactable_ && CanvasGroup::allowsInteraction(sceneObject());
}

void Selectable::select() {
    EventSystem::instance().setSelected(&sceneObject());
}

float Selectable::dip() const {
    const auto seconds = float(Time::unscaledTime() - pressChangeTime);
    if (pressed)
        return ease(Ease::Out, seconds / dipSeconds);
    // OutBack overshoots, so the dip falls briefly below 0 and the control swells a little past
    // its size. As pressChangeTime starts at -1, a control that was never pressed is at rest from
    // time 0.
    return seconds < springBackSeconds ? 1 - ease(Ease::OutBack, seconds / springBackSeconds) : 0;
}

void Selectable::modifyCanvas(CanvasState& state) const {
    // Its own switch alone turns it grey; a group above that blocks interaction does not.
    state.paint.isGrey |= greyWhenDisabled && !interactable_;
    if (const float scale = 1 + (pressedScale - 1) * dip(); scale != 1) {
        const Vec2 center = transform().transformPoint(rectTransform().rect().center());
        // The offset keeps the centre in place: at scale 0.94 a centre at 100 maps to 6 + 94 =
        // 100, while a point at 200 moves to 194.
        state.warp = state.warp * Affine::from(center * (1 - scale), 0, Vec2(scale));
    }
}

std::uint64_t Selectable::hitKey() const {
    // Adding 1 keeps a world version of 0 apart from the 0 that stands for an unscaled control.
    return pressedScale != 1 && dip() != 0 ? std::uint64_t{transform().worldVersion()} + 1 : 0;
}

bool Selectable::isHit(Vec2 point) const {
    return rectTransform().rect().contains(point) && !getComponent<MeshGraphic>();
}

void Selectable::setInteractable(bool value) {
    if (std::exchange(interactable_, value) != value)
        noteChangeIfMet();
}

bool Selectable::isSettled() const {
    const auto seconds = float(Time::unscaledTime() - pressChangeTime);
    // With a scale of 1 the dip changes nothing on screen, so there is no animation to wait for.
    return pressedScale == 1 || seconds >= (pressed ? dipSeconds : springBackSeconds);
}

void Selectable::setPressed(bool value) {
    // A repeated state must not restart the timing of the dip or the spring back.
    if (std::exchange(pressed, value) == value)
        return;
    pressChangeTime = Time::unscaledTime();
    noteChangeIfMet();
}

void Selectable::onPointerDown(PointerEvent& event) {
    if (event.button != PointerButton::Left || !isInteractable())
        return;
    setPressed(true);
    select();
}

void Selectable::onPointerUp(PointerEvent&) {
    // Unlike a press, a release is taken without checks, so a control switched off while held
    // still springs back.
    setPressed(false);
}

void Selectable::onEnabled() {
    CanvasSystem::noteChange();
    refresh();
}

void Selectable::onDisabled() {
    // Set directly, so that disabling does not time a new spring back.
    pressed = false;
    deselect();
    CanvasSystem::noteChange();
}

void Selectable::onFieldsChanged() {
    noteChangeIfMet();
    refresh();
}

void Selectable::deselect() {
    // A selection that has moved on to another object is left alone.
    if (EventSystem::hasInstance() && EventSystem::instance().selected() == &sceneObject())
        EventSystem::instance().setSelected(nullptr);
}

const Event<>& Button::onClick() const {
    return clicked.event();
}

void Button::click() {
    // Code and event lists can call this without a pointer, so the check belongs here and not in
    // the pointer handler.
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    onClick_.invoke();
    clicked.fire();
}

void Button::onPointerClick(PointerEvent& event) {
    if (event.button == PointerButton::Left)
        click();
}

const Event<bool>& Toggle::onValueChanged() const {
    return switched.event();
}

ToggleGroup* Toggle::group() const {
    return getComponentInParent<ToggleGroup>(Search::IncludeInactive);
}

void Toggle::setIsOn(bool value) {
    if (isOn_ == value)
        return;
    // The rest of the group is switched off in here, so with A on, turning B on reports A's false
    // before B's true.
    setIsOnWithoutNotify(value);
    switched.fire(value);
}

void Toggle::setIsOnWithoutNotify(bool value) {
    isOn_ = value;
    show();
    if (const ToggleGroup* owner = group(); owner && value) {
        for (Toggle* other : owner->toggles()) {
            // The others report being switched off even when this toggle was set without notice.
            // Passing false skips this loop in them, which ends the recursion.
            if (other != this)
                other->setIsOn(false);
        }
    }
}

void Toggle::onPointerClick(PointerEvent& event) {
    if (event.button == PointerButton::Left)
        onSubmit();
}

void Toggle::onSubmit() {
    const ToggleGroup* owner = group();
    // Without allowSwitchOff the player cannot turn off the toggle that is on, though code still
    // can through setIsOn().
    if (isInteractable() && (!isOn_ || !owner || owner->allowSwitchOff))
        setIsOn(!isOn_);
}

void Toggle::show() {
    if (onMark)
        onMark->setActive(isOn_);
    if (offMark)
        offMark->setActive(!isOn_);
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> members = getComponentsInChildren<Toggle>(Search::IncludeInactive);
    // Toggles below a nested group belong to that nearer group and are dropped.
    std::erase_if(members, [this](const Toggle* toggle) { return toggle->group() != this; });
    return members;
}

const Event<float>& TrackWidget::onValueChanged() const {
    return moved.event();
}

int TrackWidget::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool TrackWidget::isReversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

float TrackWidget::shareAt(Vec2 screenPoint, const RectTransform* part) const {
    const SceneObject* parent = part ? part->sceneObject().parent() : nullptr;
    const RectTransform& track = parent ? parent->rectTransform() : rectTransform();
    const float length = track.size()[axis()];
    // On a track 200 long whose rectangle starts at -100, a point at 50 gives 150 / 200 = 0.75, or
    // 0.25 when reversed. A track without length gives 0 before reversal.
    const float share =
        length > 0 ? (track.inverseTransformPoint(screenPoint) - track.rect().min())[axis()] / length : 0;
    return isReversed() ? 1 - share : share;
}

void TrackWidget::span(RectTransform& part, float from, float to) const {
    Vec2 min = part.anchorMin();
    Vec2 max = part.anchorMax();
    // Reversal mirrors the span and swaps its ends to keep min below max: 0.2 to 0.5 becomes 0.5
    // to 0.8. The other axis keeps its anchors.
    min[axis()] = isReversed() ? 1 - to : from;
    max[axis()] = isReversed() ? 1 - from : to;
    part.setAnchors(min, max);
}

void Slider::setValue(float value) {
    const float before = value_;
    setValueWithoutNotify(value);
    // A value set from a listener of the slider's report, such as a screen keeping it to a whole or a least amount,
    // is reported in turn once that report is over.
    if (value_ != before)
        moved.fireAfterCurrent(float(value_));
}

void Slider::setValueWithoutNotify(float value) {
    // Rounding comes before the limits, so a fractional limit wins over a whole number. If min
    // exceeds max, the result is min.
    value_ = std::max(min, std::min(wholeNumbers ? std::round(value) : value, max));
    show();
}

void Slider::setMinValue(float value) {
    min = value;
    // Even a value that still fits is shown again, because its share of the range has changed.
    setValue(value_);
}

void Slider::setMaxValue(float value) {
    max = value;
    setValue(value_);
}

void Slider::onPointerDown(PointerEvent& event) {
    Selectable::onPointerDown(event);
    // A press also counts as a drag, so the value jumps to the pressed point at once.
    onDrag(event);
}

void Slider::onDrag(PointerEvent& event) {
    if (isInteractable())
        setValue(glm::mix(min, max, within01(shareAt(event.position, handle ? handle.get() : fill.get()))));
}

void Slider::show() {
    const float share = normalizedValue();
    if (handle)
        span(*handle, share, share);
    if (!fill)
        return;
    // A filled image is cut to the share and keeps its anchors; other fills are stretched.
    if (Image* image = fill->getComponent<Image>(); image && image->type() == ImageType::Filled)
        image->setFillAmount(share);
    else
        span(*fill, 0, share);
}

void Scrollbar::setValue(float value) {
    const float before = value_;
    setValueWithoutNotify(value);
    if (value_ != before)
        moved.fire(float(value_));
}

void Scrollbar::setValueWithoutNotify(float value) {
    value_ = within01(value);
    show();
}

void Scrollbar::setSize(float value) {
    size_ = within01(value);
    show();
}

void Scrollbar::onPointerDown(PointerEvent& event) {
    Selectable::onPointerDown(event);
    // With size 0.2 and value 0.5 the handle starts at 0.4. A press at 0.45 grips it at 0.05 and
    // moves nothing; one at 0.9 misses it, so the handle is gripped by its middle and the value
    // becomes (0.9 - 0.1) / 0.8 = 1.
    grip = shareAt(event.position, handle.get()) - value_ * (1 - size_);
    if (grip < 0 || grip > size_) {
        grip = size_ / 2;
        onDrag(event);
    }
}

void Scrollbar::onDrag(PointerEvent& event) {
    // A handle that covers the whole track has nowhere to go, and the division would be by zero.
    if (isInteractable() && size_ < 1)
        setValue((shareAt(event.position, handle.get()) - grip) / (1 - size_));
}

void Scrollbar::show() {
    const float start = value_ * (1 - size_);
    if (handle)
        span(*handle, start, start + size_);
}

} // namespace Engine
