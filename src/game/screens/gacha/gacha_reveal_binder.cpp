/*
 * Runs passes of clips over the items of a list, driven by `onFrame`. A pass is just
 * `lastAnimationKey`, `index` and `toIndex`; an empty key means that none is running. Each frame
 * first reports clips that have ended, then starts the next item or counts down to the end of the
 * pass. Handlers called on the way may start another pass or pause this one, so state is moved on
 * before they are called.
 */
#include "game/screens/gacha/gacha_reveal_binder.h"

#include "core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/ui/animation.h"

namespace Kelvo::Marchfall::UI {

using Engine::Handle;

void GachaResultUIAnimationListBinder::onCreated() {
    CanvasListBinder::onCreated();
    for (const AnimationSetting& setting : settings) {
        // A setting without a clip is left out, and of two with the same key the later one wins.
        if (!setting.clip.empty())
            settingsDict[setting.key] = setting;
    }
}

void GachaResultUIAnimationListBinder::monitorProperties() {
    CanvasListBinder::monitorProperties();
    monitorProperty(BinderProperty::playAnimation, [this](const std::string& key) { startPass(key); });
    monitorProperty(BinderProperty::setPause, [this](bool isPause) { setPause(isPause); });
    monitorProperty("showAnimationKey", [this](const std::string& key) {
        // Unlike `playAnimation`, this also stores the key, so the next `_initializeSeq` plays it
        // again.
        showAnimationKey = key;
        startPass(key);
    });
}

void GachaResultUIAnimationListBinder::_initializeSeq() {
    CanvasListBinder::_initializeSeq();
    startPass(showAnimationKey);
}

ZuScope& GachaResultUIAnimationListBinder::createSubUI(int index, const ListItem& content) {
    ZuScope& scope = CanvasListBinder::createSubUI(index, content);
    playSubUIAnimation(scope, resetAnimationKey);
    return scope;
}

ZuScope& GachaResultUIAnimationListBinder::getSubUI(int index) {
    ZuScope& scope = CanvasListBinder::getSubUI(index);
    playSubUIAnimation(scope, resetAnimationKey);
    return scope;
}

void GachaResultUIAnimationListBinder::playSubUIAnimationFromTo(int fromIndex, int toIndex_, const std::string& key) {
    // Replaces a pass still running, whose end is then not dispatched.
    lastAnimationKey = key;
    index = fromIndex;
    toIndex = toIndex_;
}

void GachaResultUIAnimationListBinder::playSubUIAnimation(ZuScope& scope, const std::string& key) {
    const auto setting = settingsDict.find(key);
    if (setting == settingsDict.end()) {
        LogUtil::logError("The card reveal has no clip for \"" + key + "\": " + description());
        return;
    }
    auto* animation = scope.getComponent<Engine::Animation>();
    // A card without an animation gets neither the start nor the end callback, but still uses up
    // its turn in the pass.
    if (!animation)
        return;
    // A card already tracked is not added twice, or its end would be reported twice.
    if (std::find(animationItems.begin(), animationItems.end(), Handle(&scope)) == animationItems.end())
        animationItems.emplace_back(&scope);
    animation->play(setting->second.clip);
    scope.getCallback(BinderProperty::listItemAnimationStartCallback).dispatch(this, {key});
}

void GachaResultUIAnimationListBinder::onFrame() {
    CanvasListBinder::onFrame();
    watchEnds();
    stepPass();
}

void GachaResultUIAnimationListBinder::watchEnds() {
    if (lastAnimationKey.empty())
        return;
    // The ended cards are gathered apart, because a handler may play a clip and so grow
    // `animationItems`. Handles whose card has gone are dropped without a callback.
    std::vector<Handle<ZuScope>> ended;
    for (const Handle<ZuScope>& scope : animationItems) {
        const auto* animation = scope ? scope->getComponent<Engine::Animation>() : nullptr;
        if (!animation || !animation->isPlaying())
            ended.push_back(scope);
    }
    std::erase_if(animationItems, [&](const Handle<ZuScope>& scope) {
        return std::find(ended.begin(), ended.end(), scope) != ended.end();
    });
    const std::string key = lastAnimationKey; // a card's handler may start another pass
    for (const Handle<ZuScope>& scope : ended) {
        if (scope)
            scope->getCallback(BinderProperty::listItemAnimationEndCallback).dispatch(this, {key});
    }
}

void GachaResultUIAnimationListBinder::startCard() {
    ZuScope& scope = getSubUI(index);
    // Moves on before the clip's start callback, so that a pass started there keeps its own
    // `index`.
    ++index;
    playSubUIAnimation(scope, lastAnimationKey);
}

void GachaResultUIAnimationListBinder::stepPass() {
    if (lastAnimationKey.empty() || isPaused)
        return;
    const auto found = settingsDict.find(lastAnimationKey);
    // A key without a setting gets zero delays, so the pass still runs through and ends.
    const AnimationSetting setting = found != settingsDict.end() ? found->second : AnimationSetting{lastAnimationKey};
    const float seconds = Engine::Time::deltaTime();
    toIndex = std::min(toIndex, itemCount() - 1); // cards may have gone
    timer += seconds;
    if (timer >= setting.animationDelay && index < itemCount() && index <= toIndex) {
        if (setting.animationDelay <= 0) {
            while (index <= toIndex && index < itemCount() && !isPaused)
                startCard();
        } else {
            // With a delay of 0.5 and frames of 0.2, a card starts at 0.6; the extra 0.1 is
            // dropped.
            startCard();
        }
        timer = 0;
        callbackTimer = 0;
    }
    if (index <= toIndex)
        return;
    callbackTimer += seconds;
    if (callbackTimer >= setting.callbackDelay) {
        // The key is cleared before the dispatch, so that a pass started by the handler is not
        // wiped.
        const std::string finished = std::exchange(lastAnimationKey, {});
        dispatch(BinderProperty::allListItemAnimationEndCallback, {finished});
    }
}

} // namespace Kelvo::Marchfall::UI
