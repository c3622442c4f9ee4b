#pragma once

#include "core/error_ptr.h"
#include "core/futures/fwd.h"
#include "ui/panels/animated_popup.h"

#include <functional>
#include <optional>

namespace ZuRuntime::UI {

/// Throws `ArgumentNullException` for the popup of `panelPath`: a request cannot fail without an error. Out of line,
/// so that the popups' headers need none of the error kinds.
[[noreturn]] void refuseFailureWithoutError(const std::string& panelPath);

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
        while (pending) // a handler of the abort may ask anew
            abortRequest();
        if (isReshown && this->isTopPopup())
            this->popSelf();
        const Promise<T> promise;
        pending = Pending{[promise](T value) { promise.resolve(std::move(value)); },
                          [promise](const ErrorPtr& error) { promise.reject(error); }};
        showPanel();
        return promise.future();
    }

    void hideAndResolve(T value) {
        _hidePanel();
        if (const auto request = std::exchange(pending, std::nullopt))
            request->resolve(std::move(value));
    }
    /// An empty `error` is refused before anything changes: the popup stays up and its request pending.
    void hideAndReject(const ErrorPtr& error) {
        if (!error)
            refuseFailureWithoutError(this->panelPath());
        _hidePanel();
        reject(error);
    }
    void hideAndReject(std::string message) { hideAndReject(plainError(std::move(message))); }
    void hideAndAbort() { hideAndReject(futures::abortedError()); }
    void hidePanel() override { hideAndAbort(); }

    /// The request's promise is completed only here, so a request held is one still pending.
    bool hasPendingRequest() const { return pending.has_value(); }

protected:
    /// An override adds its own work, and calls this.
    virtual void _hidePanel() { AnimatedPopupPanelElement::hidePanel(); }

    /// Aborts the pending request, if any, without hiding.
    void abortRequest() { reject(futures::abortedError()); }

private:
    /// The pending request's promise, seen only through the two ways to complete it.
    struct Pending {
        std::function<void(T)> resolve;
        std::function<void(const ErrorPtr&)> reject;
    };

    void reject(const ErrorPtr& error) {
        if (const auto request = std::exchange(pending, std::nullopt))
            request->reject(error);
    }

    std::optional<Pending> pending;
};

} // namespace ZuRuntime::UI
