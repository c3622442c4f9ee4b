#pragma once

#include "ui/panels/async_popup.h"

#include <optional>
#include <string_view>

// Popups that come and go with the clips "showPanel" and "hidePanel". They leave the stack as the hide begins and stay
// enabled until its clip ends, so the view needs an animation binder that has both clips and reports their ends.

namespace ZuRuntime::UI {

/// Logs a hide of a popup that was hidden already.
void logPopupHiddenTwice(std::string_view panelPath);

/// What the animated popups have in common.
template <class Popup>
class PopupAnimation : public Popup {
public:
    static constexpr std::string_view ANIM_SHOW_PANEL = "showPanel";
    static constexpr std::string_view ANIM_HIDE_PANEL = "hidePanel";

    void playAnimation(std::string_view key) { this->setProperty(BinderProperty::animationPlay, key); }
    void skipAnimation(std::string_view key) { this->setProperty(BinderProperty::animationSkip, key); }
    void stopAnimation(std::string_view key) { this->setProperty(BinderProperty::animationStop, key); }

protected:
    PopupAnimation() {
        this->template setCallback<std::string>(BinderProperty::animationEndCallback,
                                                [this](const std::string& name) { onAnimFinish(name); });
    }

    void onPanelShown(const StateParamPtr& stateParam, int prevState) override {
        hidden = false;
        Popup::onPanelShown(stateParam, prevState);
    }

    /// An override acts on its own clips, and calls this.
    virtual void onAnimFinish(const std::string& animationName) {
        if (animationName == ANIM_HIDE_PANEL)
            this->setEnabled(false);
    }

    /// False for a popup that has taken itself off the stack already.
    virtual bool shouldPopSelf() const { return true; }
    /// From the start of a hide until the next show.
    bool isHidden() const { return hidden; }

    void beginHide() {
        const bool wasHidden = std::exchange(hidden, true);
        if (!this->hasView()) {
            this->setEnabled(false); // no clip will end
        } else if (!wasHidden) {
            if (shouldPopSelf())
                this->popSelf();
            playAnimation(ANIM_HIDE_PANEL);
        } else if (this->isTopPopup()) {
            this->popSelf();
            logPopupHiddenTwice(this->panelPath());
        }
    }

private:
    bool hidden = false;
};

/// A popup that only shows and hides.
class AnimatedPopupPanelElement : public PopupAnimation<PopupPanelElement> {
public:
    void hidePanel() override;

protected:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
};

/// A popup with a queue of requests. Going on to another request plays no clip.
template <class T, class R>
class AnimatedAsyncPopupPanelElement : public PopupAnimation<AsyncPopupPanelElement<T, R>> {
protected:
    void _onPanelShown() override { this->playAnimation(this->ANIM_SHOW_PANEL); }
    void _hidePanel() override { this->beginHide(); }
};

/// A popup with at most one pending request, which a new request or a forced close aborts. It writes its own
/// properties before it calls `enquire`. Each way to settle hides first.
template <class T>
class AsyncRequestAnimatedPopupPanelElement : public AnimatedPopupPanelElement {
public:
    Future<T> enquire() {
        // A request that replaces the one on show keeps the popup's single place on the stack; otherwise the stale
        // entry outlives the popup's hide, and the back key later meets a hidden popup.
        const bool isReshown = hasPendingRequest() && !this->isHidden() && this->isTopPopup();
        while (promise) // a handler of the abort may ask anew
            settle(aborted());
        if (isReshown && this->isTopPopup())
            this->popSelf();
        Future<T> answer = promise.emplace().future();
        showPanel();
        return answer;
    }

    void hideAndResolve(T value) { hideAndSettle(Validation<T>::success(std::move(value))); }
    void hideAndReject(ErrorPtr error) { hideAndSettle(Validation<T>::failure(std::move(error))); }
    void hideAndReject(std::string message) { hideAndReject(plainError(std::move(message))); }
    void hideAndAbort() { hideAndSettle(aborted()); }
    void hidePanel() override { hideAndAbort(); }

    bool hasPendingRequest() const { return promise && !promise->isCompleted(); }

protected:
    /// An override adds its own work, and calls this.
    virtual void _hidePanel() { AnimatedPopupPanelElement::hidePanel(); }

    std::optional<Promise<T>> promise;

private:
    static Validation<T> aborted() { return Validation<T>::failure(futures::abortedError()); }

    void settle(Validation<T> outcome) {
        if (const auto pending = std::exchange(promise, std::nullopt))
            pending->completeWith(std::move(outcome));
    }
    void hideAndSettle(Validation<T> outcome) {
        _hidePanel();
        settle(std::move(outcome));
    }
};

} // namespace ZuRuntime::UI
