#pragma once

#include "core/futures/future.h"
#include "ui/panels/animated_popup.h"

#include <optional>

namespace ZuRuntime::UI {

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
