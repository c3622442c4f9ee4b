/*
 * Routes the errors that `ErrorHandler` presents to a function given by the test. A small
 * presenter class holds that function. The version for immediate answers wraps its function in one
 * that returns a finished future, so both end in the same `setErrorPresenter` call.
 */
#include "framework/support/error_dialog.h"

#include "core/futures/future.h"

#include <memory>

namespace ZuGameEngine {

namespace {

class AnsweringErrorDialog final : public ErrorHandler::Presenter {
public:
    using Answer = std::function<Future<ErrorResolution>(const ErrorPtr& error, ErrorResolution options)>;

    explicit AnsweringErrorDialog(Answer answer) : answer(std::move(answer)) {}

    Future<ErrorResolution> showError(const ErrorPtr& error, ErrorResolution options) override {
        return answer(error, options);
    }

private:
    Answer answer;
};

} // namespace

void answerErrorsWith(std::function<Future<ErrorResolution>(const ErrorPtr& error, ErrorResolution options)> answer) {
    // Whatever the function captures by reference must stay alive for as long as errors can reach
    // this dialog.
    ErrorHandler::setErrorPresenter(std::make_shared<AnsweringErrorDialog>(std::move(answer)));
}

void answerErrorsAtOnce(std::function<ErrorResolution(const ErrorPtr& error, ErrorResolution options)> answer) {
    answerErrorsWith([answer = std::move(answer)](const ErrorPtr& error, ErrorResolution options) {
        return futures::success(answer(error, options));
    });
}

} // namespace ZuGameEngine
