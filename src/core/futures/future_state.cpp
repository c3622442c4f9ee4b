/*
 * Carries the outcome of asynchronous work from a promise to the handlers on its futures, apart
 * from the value, which the typed state holds. Handlers wait in a list until `complete` settles
 * the state and runs them; after that, `attach` runs a matching handler at once. Progress is
 * computed on demand through chained functions, and a failure that no handler took is logged
 * unless its type is muted. The remaining functions mostly wrap errors in shared handles.
 */
#include "core/futures/future_state.h"

#include "core/error_ptr.h"
#include "core/futures/future_aborted.h"
#include "core/log.h"

#include <fmt/core.h>
#include <typeindex>
#include <unordered_set>

namespace ZuEngine {
namespace {

std::unordered_set<std::type_index>& mutedTypes() {
    static std::unordered_set<std::type_index> types{typeid(FutureAbortedException)};
    return types;
}

void reportUnhandled(const Exception& error) {
    if (!mutedTypes().contains(typeid(error)))
        LogUtil::logWarning(
            fmt::format("Unhandled Promise Failure Type: {0} Message: {1}", error.typeName(), error.message()));
}

} // namespace

const ErrorPtr& FutureAbortedException::Shared() {
    static const ErrorPtr shared = FutureAbortedException();
    return shared;
}

void PromiseLogging::mute(const std::type_info& type) {
    mutedTypes().insert(type);
}

namespace detail {

float FutureStateBase::progress() const {
    // A ready-made failure answers 0, but one that came through `complete` answers 1.
    if (completed)
        return readyMade && exception_ ? 0.0f : 1.0f;
    return getProgress ? getProgress() : 0.0f;
}

void FutureStateBase::setProgressFn(ProgressFn progressFn) {
    if (!completed)
        getProgress = std::move(progressFn);
}

// After completion the handler runs inside this call, and one for the opposite outcome is dropped.
void FutureStateBase::attach(Trigger trigger, Handler handler) {
    if (!completed)
        handlers.push_back({trigger, std::move(handler)});
    else if (trigger == Trigger::Completion || trigger == outcomeTrigger())
        handler(*this);
}

void FutureStateBase::complete(HeldError exception) {
    // The state is final and the list emptied before any handler runs, so a handler that attaches
    // another has it run at once and cannot disturb the loop below.
    exception_ = std::move(exception);
    completed = true;
    const std::vector<Attached> waiting = std::exchange(handlers, {});
    getProgress = nullptr;

    bool heard = false;
    // With Success, Completion and Failure handlers attached in that order, an error runs
    // Completion, then Failure.
    for (const Trigger pass : {Trigger::Completion, outcomeTrigger()}) {
        for (const auto& [trigger, handler] : waiting) {
            if (trigger != pass)
                continue;
            heard = true;
            handler(*this);
        }
    }
    // A success handler alone does not count as hearing the error.
    if (exception_ && !heard)
        reportUnhandled(**exception_);
}

// Neither runs handlers nor reports an unheard failure.
void FutureStateBase::completeReadyMade(HeldError exception) {
    exception_ = std::move(exception);
    completed = true;
    readyMade = true;
}

void FutureStateBase::requireSuccess() const {
    if (!completed)
        throw Exception("incomplete future");
    if (exception_)
        exception_->rethrow();
}

ProgressFn progressOf(std::weak_ptr<const FutureStateBase> source, MapProgressFn mapProgress) {
    return [source = std::move(source), mapProgress = std::move(mapProgress)] {
        // A producer holds its promise until the work is done, so a source that is gone has nothing left to do.
        const auto state = source.lock();
        // The 1 for a vanished source still goes through `mapProgress`: one that halves gives 0.5.
        const float progress = state ? state->progress() : 1.0f;
        return mapProgress ? mapProgress(progress) : progress;
    };
}

ProgressFn combineProgress(ProgressFn first, ProgressFn second, CombineProgressFn combine) {
    return [first = std::move(first), second = std::move(second), combine = std::move(combine)] {
        // Called in its own statement, since the order in which arguments are evaluated is
        // unspecified.
        const float firstProgress = first();
        return combine(firstProgress, second());
    };
}

FutureStateBase::Handler failureLogger(std::string message, bool asException) {
    return [message = std::move(message), asException](const FutureStateBase&) {
        if (asException)
            LogUtil::logException(Exception(message));
        else
            LogUtil::logError(message);
    };
}

void throwNoFuture() {
    throw NullReferenceException("The future is empty");
}

void throwFailureWithoutError() {
    throw ArgumentNullException("A failure needs an exception");
}

HeldError holdFailure(const ErrorPtr& error) {
    if (!error)
        throwFailureWithoutError();
    return std::make_shared<const ErrorPtr>(error);
}

HeldError holdThrown(const std::exception_ptr& thrown) {
    return std::make_shared<const ErrorPtr>(ErrorPtr::from(thrown));
}

HeldError holdMessage(std::string message) {
    return std::make_shared<const ErrorPtr>(plainError(std::move(message)));
}

const ErrorPtr& noError() {
    static const ErrorPtr none;
    return none;
}

void rethrow(const HeldError& error) {
    (error ? *error : noError()).rethrow();
}

} // namespace detail
} // namespace ZuEngine
