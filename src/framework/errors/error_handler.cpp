/*
 * Finds out how an error is to be answered and carries the answer out. `handleError` asks the
 * handler registered for the error's type or, without one, the presenter's popup, and then passes
 * the answer to `carryOut`. A restart ends in a failed future with a `RestartGameException`, so
 * work chained on success does not go on. Handlers and presenter are shared through one singleton.
 */
#include "framework/errors/error_handler.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/futures/future_aborted.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/device/device.h"
#include "framework/errors/error_resolution_flags.h"
#include "framework/errors/exceptions.h"
#include "framework/game_states/game_state_machine.h"

namespace ZuGameEngine {
namespace {

struct Handlers : Singleton<Handlers> {
    Handlers() {
        // An aborted future is answered at once, without a popup.
        byType[typeid(FutureAbortedException)] = [](const ErrorPtr&, ErrorResolution) {
            return futures::success(ErrorResolution::NoHandle);
        };
    }

    std::unordered_map<std::type_index, ErrorHandler::CustomErrorHandler> byType;
    std::shared_ptr<ErrorHandler::Presenter> presenter;
};

Future<ErrorResolution> askForResolution(const ErrorPtr& error, ErrorResolution options) {
    const auto& handlers = Handlers::instance().byType;
    // `typeid` on a reference to a polymorphic object yields its actual type. The lookup is exact,
    // so a handler for a base class is not found for a derived error.
    const Exception& thrown = *error;
    if (const auto custom = handlers.find(typeid(thrown)); custom != handlers.end())
        return custom->second(error, options);
    return ErrorHandler::showErrorPopup(error, ErrorHandler::finalizeErrorResolution(options, error));
}

Future<ErrorResolution> carryOut(ErrorResolution answer) {
    switch (answer) {
    case ErrorResolution::HardRestart: ErrorHandler::hardRestart(); break;
    case ErrorResolution::SoftRestart: ErrorHandler::softRestart(); break;
    default: return futures::success(answer);
    }
    // Reached only after a restart was requested; other answers have already been returned as a
    // success.
    return futures::failure<ErrorResolution>(RestartGameException(answer));
}

} // namespace

Future<ErrorResolution> ErrorHandler::handleError(const ErrorPtr& error, ErrorResolution options) {
    // The restart was already requested when this error was made, so it is passed on without a
    // second dialog or restart.
    if (error.is<RestartGameException>())
        return futures::failure<ErrorResolution>(error);
    return askForResolution(error, options).flatmap(carryOut);
}

void ErrorHandler::startHandlingError(const ErrorPtr& error) {
    // No one waits for this answer, so a failure, such as the one that follows a restart, ends
    // here.
    handleError(error).onFailure([] {});
}

void ErrorHandler::addHandler(std::type_index type, CustomErrorHandler handler) {
    // The first handler stays and a second one throws. `FutureAbortedException` is taken from the
    // start by the constructor above.
    if (!Handlers::instance().byType.try_emplace(type, std::move(handler)).second)
        throw ArgumentException("The error type has a handler already");
}

bool ErrorHandler::hasHandler(std::type_index type) {
    return Handlers::instance().byType.contains(type);
}

void ErrorHandler::setErrorPresenter(std::shared_ptr<Presenter> presenter) {
    Handlers::instance().presenter = std::move(presenter);
}

Future<ErrorResolution> ErrorHandler::showErrorPopup(const ErrorPtr& error, ErrorResolution options) {
    // Pinned, as the dialog's answer may install another.
    if (const std::shared_ptr<Presenter> presenter = Handlers::instance().presenter)
        return presenter->showError(error, options);
    // With no presenter installed, the error is logged and handed back as the failure.
    LogUtil::logException(error);
    return futures::failure<ErrorResolution>(error);
}

// Certain errors override what the caller offered. A caller offering a retry still gets only a
// soft restart when the server answers `SERVER_UNAUTHORIZED`, and a freeze during maintenance. A
// custom handler receives the caller's options without this step.
ErrorResolution ErrorHandler::finalizeErrorResolution(ErrorResolution options, const ErrorPtr& error) {
    if (error.is<SanityCheckException>() || error.is<ZuFeatureProcessException>())
        return ErrorResolution::SoftRestart;
    if (const auto* refusal = error.as<ZuServerException>()) {
        const std::string& reason = refusal->serverMessage;
        if (reason == ErrorMessage::SERVER_UNAUTHORIZED || reason == ErrorMessage::SERVER_ACCESS_DENIED)
            return ErrorResolution::SoftRestart;
        if (reason == ErrorMessage::MAINTENANCE || reason == ErrorMessage::BANNED)
            return ErrorResolution::Freeze;
    }
    return options;
}

void ErrorHandler::softRestart() {
    GameStateMachine::instance().restartGame();
}

void ErrorHandler::hardRestart() {
    Engine::Device::instance().relaunch();
}

std::string ErrorResolutionExtension::getErrorMessage(ErrorResolution options) {
    using enum ErrorResolution;
    // Options are flags and may be combined. Retry with a soft restart gives
    // "RESOLUTION_RETRY_OR_RESTART", and Retry takes precedence over Ignore.
    const bool canRestart = hasFlag(options, SoftRestart) || hasFlag(options, HardRestart);
    if (hasFlag(options, Retry))
        return ZuException::getLocalized(canRestart ? "RESOLUTION_RETRY_OR_RESTART" : "RESOLUTION_RETRY");
    // Also the text for options with neither a retry nor a restart, whether or not Ignore is set.
    if (!canRestart)
        return ZuException::getLocalized("RESOLUTION_IGNORE");
    return ZuException::getLocalized(hasFlag(options, Ignore) ? "RESOLUTION_IGNORE_OR_RESTART" : "RESOLUTION_RESTART");
}

} // namespace ZuGameEngine
