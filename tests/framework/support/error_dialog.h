#pragma once

#include "core/futures/future.h"
#include "framework/errors/error_handler.h"

namespace ZuGameEngine {

/// An error dialog that the test answers: each error that reaches the player goes to `answer`.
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

/// Installs an `AnsweringErrorDialog`.
inline void answerErrorsWith(AnsweringErrorDialog::Answer answer) {
    ErrorHandler::setErrorPresenter(std::make_shared<AnsweringErrorDialog>(std::move(answer)));
}

} // namespace ZuGameEngine
