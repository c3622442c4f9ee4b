#pragma once

#include "framework/errors/error_handler.h"
#include "framework/errors/exceptions.h"

namespace ZuGameEngine::FuturePredictionExtension {

struct PredictionVerificationException final : SanityCheckException {
    PredictionVerificationException() : SanityCheckException(ErrorMessage::PREDICTION_VERIFICATION_FAILED) {}
};

/// For services that answer from a server: an answer that `verification` refuses goes to the error handler.
template <class T, class Verification>
void verifyPrediction(Future<T> answer, Verification verification) {
    answer.onSuccess([verification](const T& value) {
        if (!verification(value))
            ErrorHandler::handleError(Validation<>(PredictionVerificationException()));
    });
}

} // namespace ZuGameEngine::FuturePredictionExtension
