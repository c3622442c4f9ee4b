/*
 * Adjusts a rectangle's height to the current state, relative to its parent. Creation turns the
 * settings into sets of state names; a state change picks a setting and waits a frame, then
 * `executeState` computes the height and starts the tween. A change of resolution takes the same
 * path with the state unchanged.
 */
#include "game/screens/menu/top_bar_size.h"

#include "core/text/strings.h"
#include "core/throw_error.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/layout/screen_fitting.h"

namespace Kelvo::Marchfall::UI {

void HomeMenuUIRectSizeDeltaTween::onStartTween() {
    RectSizeDeltaTween::onStartTween();
    if (!skipTween)
        return;
    // Jumps to the end values within the same call, then completes, so no intermediate size is
    // shown.
    doTween(getDuration());
    completeTween();
}

void HomeMenuUITopBarSizeDeltaTweenBinder::onCreated() {
    CanvasStatefulBase::onCreated();
    stateDict = generateStateDict();
    // A tween assigned beforehand is kept; if the object has none either, `executeState` computes
    // but starts nothing.
    if (!myTween)
        myTween = sceneObject().getComponent<RectSizeDeltaTween>();
    reg = ZuResolutionManager::instance().onResolutionChange().subscribe([this] { onResolutionChanged(); });
}

void HomeMenuUITopBarSizeDeltaTweenBinder::onDestroyed() {
    CanvasStatefulBase::onDestroyed();
    reg.unregister();
    // The delayed call captures `this`, so it must not outlive the binder.
    pendingState.unregister();
}

std::vector<std::pair<std::set<std::string>, HomeMenuUITopBarSizeDeltaTweenBinder::Setting>>
HomeMenuUITopBarSizeDeltaTweenBinder::generateStateDict() const {
    std::vector<std::pair<std::set<std::string>, Setting>> dict;
    for (const SettingState& entry : settings) {
        std::set<std::string> names;
        // Trimming lets "A, B" match the states "A" and "B".
        for (const std::string& name : split(entry.stateName, ','))
            names.insert(std::string(trim(name)));
        dict.emplace_back(std::move(names), entry.setting);
    }
    return dict;
}

void HomeMenuUITopBarSizeDeltaTweenBinder::doChangeState(const std::string& state) {
    // The first matching entry wins, and a newer match replaces the pending call. An unlisted
    // state changes nothing.
    for (const auto& [names, setting] : stateDict) {
        if (!names.contains(state))
            continue;
        // The parent has its new size only in the next frame.
        pendingState = cancelWhenDropped(NextFrame::execute([this, setting = setting] { executeState(setting); }, 1));
        return;
    }
}

void HomeMenuUITopBarSizeDeltaTweenBinder::onResolutionChanged() {
    if (!isBlank(currentState()))
        doChangeState(currentState());
}

void HomeMenuUITopBarSizeDeltaTweenBinder::executeState(const Setting& setting) {
    Engine::SceneObject* parent = sceneObject().parent();
    const auto* parentRect = parent ? parent->getComponent<Engine::RectTransform>() : nullptr;
    const float parentHeight = parentRect ? parentRect->rect().height : 0;
    float height = 0;
    switch (setting.type) {
    // The result is a difference from the parent's height. With parent 200 and offset 10, ratio
    // 0.5 gives -90, pixel 80 gives -110 and a reference 60 high gives -130.
    case Setting::Type::Ratio: height = parentHeight * setting.value - parentHeight + setting.offset; break;
    case Setting::Type::Pixel: height = setting.value - parentHeight + setting.offset; break;
    case Setting::Type::Reference:
        height = (setting.reference ? setting.reference->rect().height : 0) - parentHeight + setting.offset;
        break;
    default: throwError<ArgumentOutOfRangeException>("type");
    }
    if (myTween)
        myTween->start({0, height});
}

} // namespace Kelvo::Marchfall::UI
