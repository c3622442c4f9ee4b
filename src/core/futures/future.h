#pragma once

#include "core/futures/future_state.h"

namespace ZuEngine {

/// The read side of a result that arrives once, as a value or as an error; `Future<>` has no value.
/// Copies refer to the same result. A default-constructed future is empty and may only be tested or assigned.
///
/// Callbacks run on the spot when the outcome is known, otherwise inside the call that completes the promise, and
/// what they throw escapes to that caller. Any of them may leave out its parameter. They can outlive whoever attached
/// them, so one that captures `this` is wrapped in `Lifetime::guard` or goes through a `FutureControl`.
template <typename T>
class Future {
public:
    using Value = T;

    Future() = default;
    /// A future that already has its outcome; see also `futures::success` and `futures::failure`.
    explicit Future(Validation<T> outcome) : state_(std::make_shared<State>()) {
        state_->completeReadyMade(outcome.heldException());
        state_->outcome.emplace(std::move(outcome));
    }

    explicit operator bool() const { return state_ != nullptr; }
    bool operator==(const Future&) const = default;

    bool isCompleted() const { return state().isCompleted(); }
    bool isSuccess() const { return isCompleted() && !state().hasException(); }
    bool isFailure() const { return state().hasException(); }
    const ErrorPtr& exception() const { return state().exception(); }
    /// Throws the exception of a failed future, and "incomplete future" while pending.
    const T& value() const {
        state().requireSuccess();
        return state_->outcome->value();
    }

    float progress() const { return state().progress(); }
    /// A function that reports this future's progress without keeping it alive.
    ProgressFn progressFn(MapProgressFn mapProgress = {}) const {
        return detail::progressOf(state_, std::move(mapProgress));
    }

    /// `handler(const Validation<T>&)`. These, and so all derived futures, run before success and failure handlers.
    template <typename Handler>
    const Future& onComplete(Handler handler) const {
        return attach(Trigger::Completion, [handler = std::move(handler)](const StateBase& done) mutable {
            callIfGiven(handler, State::outcomeOf(done));
        });
    }
    /// `handler(const T&)`
    template <typename Handler>
    const Future& onSuccess(Handler handler) const {
        return attach(Trigger::Success, [handler = std::move(handler)](const StateBase& done) mutable {
            callIfGiven(handler, State::outcomeOf(done).value());
        });
    }
    /// `handler(const ErrorPtr&)`
    template <typename Handler>
    const Future& onFailure(Handler handler) const {
        return attach(Trigger::Failure, [handler = std::move(handler)](const StateBase& done) mutable {
            callIfGiven(handler, done.exception());
        });
    }

    /// Succeeds with `fn(value)`; a `fn` that returns nothing passes the value on. Failures pass through.
    template <typename Fn>
    auto map(Fn fn, MapProgressFn mapProgress = {}) const {
        using B = decltype(detail::mapValue(fn, value()));
        return derive<B>(std::move(mapProgress), [fn = std::move(fn)](const T& value, const Promise<B>& next) mutable {
            next.resolve(detail::mapValue(fn, value));
        });
    }

    /// Like `map`, but what `fn` throws fails the result.
    template <typename Fn>
    auto tryMap(Fn fn) const {
        using B = decltype(detail::mapValue(fn, value()));
        return flatmap([fn = std::move(fn)](const T& value) mutable {
            return Future<B>(Validation<B>::of([&] { return detail::mapValue(fn, value); }));
        });
    }

    /// Goes on with the future that `fn(value)` returns. Progress is that of each stage in turn.
    template <typename Fn>
    auto flatmap(Fn fn, MapProgressFn mapProgress = {}) const {
        using Next = std::decay_t<decltype(detail::callWith(fn, value()))>;
        using B = typename Next::Value;
        if (state().isReadyMade() && isSuccess())
            return Next(detail::callWith(fn, Future(*this).value()));
        return derive<B>(mapProgress,
                         [fn = std::move(fn), mapProgress](const T& value, const Promise<B>& next) mutable {
                             next.follow(detail::callWith(fn, value), mapProgress);
                         });
    }

    /// On failure, goes on with the future that `fn(exception)` returns.
    template <typename Fn>
    Future recoverWith(Fn fn) const {
        const Promise<T> next(progressFn());
        onComplete([next, fn = std::move(fn)](const Validation<T>& outcome) mutable {
            if (outcome.hasException())
                next.follow(detail::callWith(fn, outcome.exception()), {});
            else
                next.resolve(outcome.value());
        });
        return next.future();
    }

    /// Has the same outcome, once `fn(outcome)` has seen it.
    template <typename Fn>
    Future andThen(Fn fn) const {
        if (state().isReadyMade()) {
            // A new future with the same outcome, as for a promise's future, and never this very one.
            const Future pinned = *this;
            callIfGiven(fn, State::outcomeOf(pinned.state()));
            return Future(*pinned.state_->outcome);
        }
        const Promise<T> next(progressFn());
        onComplete([next, fn = std::move(fn)](const Validation<T>& outcome) mutable {
            callIfGiven(fn, outcome);
            next.completeWith(outcome);
        });
        return next.future();
    }

    /// Succeeds with `fn(value, other's value)` once both have; fails as soon as either does.
    template <typename B, typename Fn>
    auto combine(Future<B> other, Fn fn, ProgressFn getProgress = {}) const {
        using C = std::decay_t<std::invoke_result_t<Fn&, const T&, const B&>>;
        // Only a ready-made future answers with a ready-made failure; a promise's future settles its result through a
        // promise, as `map` does, whatever it is paired with.
        if (state().isReadyMade() && (isFailure() || other.isFailure()))
            return Future<C>(Validation<C>::failure(isFailure() ? heldException() : other.heldException()));

        struct Meeting {
            void resolveOnceBothCame() {
                if (first && second)
                    result.resolve(fn(*first, *second));
            }

            Fn fn;
            Promise<C> result;
            std::optional<T> first = {};
            std::optional<B> second = {};
        };
        const auto meeting = std::make_shared<Meeting>(Meeting{std::move(fn), Promise<C>(std::move(getProgress))});
        const auto arrivalAt = [&](auto& seat) {
            return [meeting, &seat](const auto& outcome) {
                if (outcome.hasException())
                    return meeting->result.completeWith(Validation<C>::failure(outcome.heldException()));
                seat.emplace(outcome.value());
                meeting->resolveOnceBothCame();
            };
        };
        onComplete(arrivalAt(meeting->first));
        other.onComplete(arrivalAt(meeting->second));
        return meeting->result.future();
    }
    template <typename B, typename Fn, std::invocable<float, float> CombineProgress>
    auto combine(Future<B> other, Fn fn, CombineProgress combineProgress) const {
        return combine(other, std::move(fn),
                       detail::combineProgress(progressFn(), other.progressFn(), std::move(combineProgress)));
    }

    /// The same outcome without its value.
    Future<Nothing> asAny() const {
        if constexpr (std::is_same_v<T, Nothing>)
            return *this;
        else
            return map([](const T&) { return Nothing(); });
    }

    /// Logs `message`, and not the exception itself, if this future fails.
    Future logFailureError(std::string message, bool asException = false) const {
        return Future(*this).attach(Trigger::Failure, detail::failureLogger(std::move(message), asException));
    }

private:
    template <typename>
    friend class Future;
    friend class Promise<T>;
    using State = detail::FutureState<T>;
    using StateBase = detail::FutureStateBase;
    using Trigger = StateBase::Trigger;

    static Future of(std::shared_ptr<State> state) {
        Future future;
        future.state_ = std::move(state);
        return future;
    }

    State& state() const {
        if (!state_)
            detail::throwNoFuture();
        return *state_;
    }
    const detail::HeldError& heldException() const { return state().heldException(); }

    const Future& attach(Trigger trigger, StateBase::Handler handler) const {
        const Future pinned = *this; // a handler that runs at once may overwrite this handle
        pinned.state().attach(trigger, std::move(handler));
        return *this;
    }

    template <typename Callback, typename Argument>
    static void callIfGiven(Callback& callback, const Argument& argument) {
        if (detail::isGiven(callback))
            static_cast<void>(detail::callWith(callback, argument));
    }

    /// A future that fails with this one, and is otherwise completed by `onValue`.
    template <typename B>
    Future<B> derive(MapProgressFn mapProgress, std::function<void(const T&, const Promise<B>&)> onValue) const {
        if (state().isReadyMade() && isFailure())
            return Future<B>(Validation<B>::failure(heldException()));
        const Promise<B> next(progressFn(std::move(mapProgress)));
        onComplete([next, onValue = std::move(onValue)](const Validation<T>& outcome) {
            if (outcome.hasException())
                next.completeWith(Validation<B>::failure(outcome.heldException()));
            else
                onValue(outcome.value(), next);
        });
        return next.future();
    }

    std::shared_ptr<State> state_;
};

/// The write side of a future. Copies refer to the same promise; the first completion counts and later ones are
/// ignored. A failure that nobody listens to is logged as a warning. Main thread only.
template <typename T>
class Promise {
public:
    Promise() : state(std::make_shared<detail::FutureState<T>>()) {}
    explicit Promise(ProgressFn getProgress) : Promise() { setProgressFn(std::move(getProgress)); }
    // Moving copies, so that a promise is always usable.
    Promise(const Promise&) = default;
    Promise& operator=(const Promise&) = default;

    bool operator==(const Promise&) const = default;

    Future<T> future() const { return Future<T>::of(state); }
    bool isCompleted() const { return state->isCompleted(); }
    bool isResolved() const { return isCompleted() && !isRejected(); }
    bool isRejected() const { return state->hasException(); }
    void setProgressFn(ProgressFn getProgress) const { state->setProgressFn(std::move(getProgress)); }

    void resolve(T result) const { completeWith(Validation<T>::success(std::move(result))); }
    // A template, so that an explicit instantiation such as `Promise<bool>` leaves it out.
    template <typename U = T>
    requires std::is_same_v<U, Nothing>
    void resolve() const { resolve(Nothing()); }
    void reject(const ErrorPtr& exception) const { completeWith(Validation<T>::failure(exception)); }
    template <std::derived_from<Exception> E>
    void reject(E&& exception) const {
        completeWith(Validation<T>::failure(std::forward<E>(exception)));
    }
    void reject(std::string message) const { completeWith(Validation<T>::failure(std::move(message))); }

    void completeWith(Validation<T> outcome) const {
        if (isCompleted())
            return;
        const auto pinned = state; // a handler may destroy the holder of this promise
        pinned->complete(pinned->outcome.emplace(std::move(outcome)).heldException());
    }
    /// Takes the outcome of `other` when it comes, and its progress meanwhile.
    void completeWith(const Future<T>& other) const { completeWith(other, other.progressFn()); }
    void completeWith(const Future<T>& other, ProgressFn getProgress) const {
        setProgressFn(std::move(getProgress));
        other.onComplete([self = *this](const Validation<T>& outcome) { self.completeWith(outcome); });
    }

private:
    template <typename>
    friend class Future;
    friend class FutureControl<T>;

    /// A handle on a promise that `FutureControl` keeps by its state.
    explicit Promise(std::shared_ptr<detail::FutureState<T>> state) : state(std::move(state)) {}

    /// Like `completeWith`, but after the completion handlers of `stage`.
    void follow(const Future<T>& stage, MapProgressFn mapProgress) const {
        const Future<T> pinned = stage; // NOLINT(performance-unnecessary-copy-initialization): keeps it to the end
        setProgressFn(pinned.progressFn(std::move(mapProgress)));
        pinned.onSuccess([self = *this](const T& value) { self.resolve(value); });
        pinned.attach(Future<T>::Trigger::Failure, [self = *this](const detail::FutureStateBase& done) {
            self.completeWith(Validation<T>::failure(done.heldException()));
        });
    }

    std::shared_ptr<detail::FutureState<T>> state;
};

/// Ready-made futures. Those that gather several futures are in "core/futures/aggregate.h".
namespace futures {

Future<> success();
Future<bool> sTrue();
Future<bool> sFalse();
/// The answer of a step that is declined or cancelled.
Future<> abort();

// `abortedError()` and `isAborted()` are declared with the futures' names, in "core/futures/fwd.h".

template <typename T>
Future<T> success(T value) {
    return Future<T>(Validation<T>::success(std::move(value)));
}

template <typename T = Nothing>
Future<T> failure(const ErrorPtr& exception) {
    return Future<T>(Validation<T>::failure(exception));
}

template <typename T = Nothing, std::derived_from<Exception> E>
Future<T> failure(E&& exception) {
    return Future<T>(Validation<T>::failure(std::forward<E>(exception)));
}

template <typename T = Nothing>
Future<T> failure(std::string message) {
    return Future<T>(Validation<T>::failure(std::move(message)));
}

/// The future that `fn` returns, or a failure with what it throws.
template <typename Fn>
auto exceptionToFailure(Fn&& fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (...) {
        using Value = typename decltype(fn())::Value;
        return Future<Value>(Validation<Value>::failure(detail::holdThrown(std::current_exception())));
    }
}

} // namespace futures

extern template class Future<Nothing>;
extern template class Future<bool>;
extern template class Promise<Nothing>;
extern template class Promise<bool>;

} // namespace ZuEngine
