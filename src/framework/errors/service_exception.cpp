#include "framework/errors/service_exception.h"

#include "core/text/strings.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

std::string withDetail(std::string text, std::string_view detail) {
    return isBlank(detail) ? text : fmt::format("{}: {}", text, detail);
}

} // namespace

std::string ErrorDefinition::ToMessage(std::string_view customAppend) const {
    return withDetail(ZuException::getLocalized(errorMessage), customAppend);
}

std::string ErrorDefinition::ToMessageWithCode(std::string_view customAppend) const {
    return withDetail(fmt::format("{} ({})", ToMessage(), code), customAppend);
}

KelvoServiceException::KelvoServiceException(ErrorDefinition definition, std::string appendMessage,
                                             const ErrorPtr& inner)
    : ZuException(inner ? inner->message() : std::string(definition.errorMessage), inner), definition(definition),
      appendMessage_(std::move(appendMessage)) {}

std::string KelvoServiceException::localized() const {
    return ZuException::localized() + appendMessage_;
}

bool isKelvoErrorDef(const ErrorPtr& error, const ErrorDefinition& definition) {
    const auto* serviceError = error.as<KelvoServiceException>();
    return serviceError && serviceError->errorCode() == definition;
}

} // namespace ZuGameEngine
