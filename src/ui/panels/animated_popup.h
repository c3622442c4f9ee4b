#pragma once

#include "ui/panels/async_popup.h"

#include <string_view>

// Popups that come and go with the clips "showPanel" and "hidePanel". They leave the stack as the hide begins and stay
// enabled until its clip ends, so the view needs an animation binder that has both clips and reports their ends. While
// the "showPanel" clip plays, the popups behind stay in sight.

namespace ZuRuntime::UI {

/// Logs a hide of a popup that was hidden already.
void logPopupHiddenTwice(std::string_view panelPath);

/// What the animated popups have in common.
template <class Popup>
class PopupAnimation : public Popup {
public:
    static constexpr std::string_view ANIM_SHOW_PANEL = "showPanel";
    static constexpr std::string_view ANIM_HIDE_PANEL = "hidePanel";

    /// Nothing but the hide clip plays while the popup hides: the binder reports the end of the last clip it was
    /// given alone, so another clip in its place (a skip button pressed on the way out) would leave the popup up, off
    /// the stack and past every close, for good.
    void playAnimation(std::string_view key) {
        if (hidden && key != ANIM_HIDE_PANEL && this->enabled())
            return;
        this->setProperty(BinderProperty::animationPlay, key);
    }
    /// Plays the opening again for a popup that is up, such as one that goes on to another request.
    void playOpening() {
        this->setOpening(true);
        playAnimation(ANIM_SHOW_PANEL);
    }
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

    /// Every push plays the opening clip.
    bool opensByClip() const override { return true; }

    /// An override acts on its own clips, and calls this.
    virtual void onAnimFinish(const std::string& animationName) {
        // The binder plays one clip at a time: the end of any clip is the end of the opening, or of one that took its
        // place.
        this->setOpening(false);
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

} // namespace ZuRuntime::UI
