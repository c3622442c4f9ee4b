#pragma once

#include "core/futures/validation.h"
#include "ui/panels/animated_popup.h"

#include <functional>

namespace ZuRuntime::UI {

/// A popup with at most one pending request, which a new request or a forced close aborts. It writes its own
/// properties before it calls `enquire`. Each way to settle hides first.
///
/// Only `enquire` needs the futures' definitions, so the popups' headers do without them; the sources that ask
/// include "core/futures/future.h".
template <class T>
class AsyncRequestAnimatedPopupPanelElement : public AnimatedPopupPanelElement {
public:
    Future<T> enquire() {
        // A request that replaces the one on show keeps the popup's single place on the stack; otherwise the stale
        // entry outlives the popup's hide, and the back key later meets a hidden popup.
        const bool isReshown = hasPendingRequest() && !this->isHidden() && this->isTopPopup();
        while (settlePending) // a handler of the abort may ask anew
            settle(aborted());
        if (isReshown && this->isTopPopup())
            this->popSelf();
        const Promise<T> promise;
        settlePending = [promise](Validation<T> outcome) { promise.completeWith(std::move(outcome)); };
        showPanel();
        return promise.future();
    }

    void hideAndResolve(T value) { hideAndSettle(Validation<T>::success(std::move(value))); }
    void hideAndReject(ErrorPtr error) { hideAndSettle(Validation<T>::failure(std::move(error))); }
    void hideAndReject(std::string message) { hideAndReject(plainError(std::move(message))); }
    void hideAndAbort() { hideAndSettle(aborted()); }
    void hidePanel() override { hideAndAbort(); }

    /// The request's promise is completed only here, so a request held is one still pending.
    bool hasPendingRequest() const { return static_cast<bool>(settlePending); }

protected:
    /// An override adds its own work, and calls this.
    virtual void _hidePanel() { AnimatedPopupPanelElement::hidePanel(); }

    /// Aborts the pending request, if any, without hiding.
    void abortRequest() { settle(aborted()); }

private:
    static Validation<T> aborted() { return Validation<T>::failure(futures::abortedError()); }

    void settle(Validation<T> outcome) {
        if (const auto pending = std::exchange(settlePending, nullptr))
            pending(std::move(outcome));
    }
    void hideAndSettle(Validation<T> outcome) {
        _hidePanel();
        settle(std::move(outcome));
    }

    /// Completes the pending request's promise; empty when none is pending.
    std::function<void(Validation<T>)> settlePending;
};

} // namespace ZuRuntime::UI
