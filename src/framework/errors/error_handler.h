#pragma once

#include "core/futures/fwd.h"
#include "framework/errors/error_resolution.h"

#include <functional>
#include <memory>
#include <typeindex>

/// The one path by which a failure reaches the player.
namespace ZuGameEngine::ErrorHandler {

using CustomErrorHandler = std::function<Future<ErrorResolution>(const ErrorPtr& error, ErrorResolution options)>;

/// Asks the handler of the error's exact type, or else the player, and carries out a restart if that is the answer.
/// Succeeds with `NoHandle`, `Ignore` or `Retry`; after a restart it fails with a `RestartGameException`.
Future<ErrorResolution> handleError(const ErrorPtr& error, ErrorResolution options = ErrorResolution::Ignore);

/// Starts handling `error` with the default options and lets the outcome go. Out of line, so that the callers of the
/// template below need only the futures' names.
void startHandlingError(const ErrorPtr& error);

/// Starts handling the failure, if it is one, and tells whether it was: `if (handleError(upgrade())) return;`
template <class T>
bool handleError(const Validation<T>& validation) {
    if (validation.hasException())
        startHandlingError(validation.exception());
    return validation.hasException();
}

template <class T>
Future<T> handleFailure(Future<T> future) {
    return future.onComplete([](const Validation<T>& outcome) { handleError(outcome); });
}

/// For exactly this type, not its subclasses. A second handler for a type is an error.
void addHandler(std::type_index type, CustomErrorHandler handler);
bool hasHandler(std::type_index type);
template <class TException>
void addHandler(CustomErrorHandler handler) {
    addHandler(typeid(TException), std::move(handler));
}

/// The error dialog: it tells the player of the failure and answers with the resolution chosen among `options`. The
/// application implements it and installs it once the dialog can be shown.
class Presenter {
public:
    virtual ~Presenter() = default;

    virtual Future<ErrorResolution> showError(const ErrorPtr& error, ErrorResolution options) = 0;
};
/// Until there is one, as before the first screen, an error that needs the dialog is logged and stays a failure.
void setErrorPresenter(std::shared_ptr<Presenter> presenter);
Future<ErrorResolution> showErrorPopup(const ErrorPtr& error, ErrorResolution options);

/// The options that the dialog may offer: some errors leave no choice.
ErrorResolution finalizeErrorResolution(ErrorResolution options, const ErrorPtr& error);

void softRestart();
void hardRestart();

} // namespace ZuGameEngine::ErrorHandler

namespace ZuGameEngine::ErrorResolutionExtension {

/// What the dialog says about an error that has no text of its own.
std::string getErrorMessage(ErrorResolution options);

} // namespace ZuGameEngine::ErrorResolutionExtension
