/*
 * Makes the errors of the account services and the texts for them. Each named function pairs one
 * definition from the header with the detail that belongs to it, and both constructors end in the
 * one that takes an inner exception. The code stays in the definition, whatever becomes of the
 * message, so the tests at the end recognise an error by its code and not by its text.
 */
#include "framework/errors/service_exception.h"

#include "core/error_ptr.h"
#include "core/text/strings.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

// A detail that is blank by `isBlank` adds nothing, not even the colon.
std::string withDetail(std::string text, std::string_view detail) {
    return isBlank(detail) ? text : fmt::format("{}: {}", text, detail);
}

} // namespace

std::string ErrorDefinition::ToMessage(std::string_view customAppend) const {
    return withDetail(ZuException::getLocalized(errorMessage), customAppend);
}

// Calls `ToMessage` without the detail, so that the code comes between: text T, code 50011 and
// detail D give "T (50011): D".
std::string ErrorDefinition::ToMessageWithCode(std::string_view customAppend) const {
    return withDetail(fmt::format("{} ({})", ToMessage(), code), customAppend);
}

// The empty `ErrorPtr` makes the definition's own key the message.
KelvoServiceException::KelvoServiceException(ErrorDefinition definition, std::string appendMessage)
    : KelvoServiceException(definition, std::move(appendMessage), ErrorPtr()) {}

// An inner exception replaces the message, while `definition` keeps its code. So an error can
// answer to `auth_unexpected` and yet show the text of what caused it.
KelvoServiceException::KelvoServiceException(ErrorDefinition definition, std::string appendMessage,
                                             const ErrorPtr& inner)
    : ZuException(inner ? inner->message() : std::string(definition.errorMessage), inner), definition(definition),
      appendMessage_(std::move(appendMessage)) {}

// The detail is added exactly as given, without the ": " that `ToMessage` puts before it.
std::string KelvoServiceException::localized() const {
    return ZuException::localized() + appendMessage_;
}

KelvoServiceException KelvoServiceException::CMN_INTERNET_NOT_REACHED() {
    return KelvoServiceException(cmn_internet_not_reached);
}
KelvoServiceException KelvoServiceException::AUTH_CLOUD_BACKEND_UNINITIALIZED() {
    return KelvoServiceException(auth_cloud_backend_uninitialized);
}
KelvoServiceException KelvoServiceException::AUTH_USER_NOT_SIGNED_IN() {
    return KelvoServiceException(auth_user_not_signed_in);
}
KelvoServiceException KelvoServiceException::AUTH_PLAYER_INFO_NOT_FOUND() {
    return KelvoServiceException(auth_player_info_not_found);
}
// The name is copied into the exception, so the view has to last only for this call. The other
// functions that take a provider work alike.
KelvoServiceException KelvoServiceException::AUTH_ID_PROVIDER_NOT_LOGGED_IN(std::string_view provider) {
    return KelvoServiceException(auth_id_provider_not_logged_in, std::string(provider));
}
KelvoServiceException KelvoServiceException::AUTH_ID_PROVIDER_NOT_SUPPORTED(std::string_view provider) {
    return KelvoServiceException(auth_id_provider_not_supported, std::string(provider));
}
KelvoServiceException KelvoServiceException::AUTH_ID_PROVIDER_ALREADY_LINKED_BY_OTHER(std::string_view provider) {
    return KelvoServiceException(auth_id_provider_already_linked_by_other, std::string(provider));
}
KelvoServiceException KelvoServiceException::AUTH_ID_PROVIDER_ALREADY_LINKED_BY_USER(std::string_view provider) {
    return KelvoServiceException(auth_id_provider_already_linked_by_user, std::string(provider));
}
KelvoServiceException KelvoServiceException::AUTH_ID_PROVIDER_ACCESS_TOKEN_INVALID(std::string_view provider) {
    return KelvoServiceException(auth_id_provider_access_token_invalid, std::string(provider));
}
KelvoServiceException KelvoServiceException::AUTH_ID_PROVIDER_ACCESS_TOKEN_NULL(std::string_view provider) {
    return KelvoServiceException(auth_id_provider_access_token_null, std::string(provider));
}
KelvoServiceException KelvoServiceException::AUTH_CANCELED() {
    return KelvoServiceException(auth_canceled);
}
KelvoServiceException KelvoServiceException::AUTH_UNEXPECTED(const ErrorPtr& inner) {
    return KelvoServiceException(auth_unexpected, {}, inner);
}
// The service's number goes into the appended text, while `errorCode()` stays
// `auth_cloud_unhandled`: for 17 the text ends in "17" and the code is 50022.
KelvoServiceException KelvoServiceException::AUTH_CLOUD_UNHANDLED(int cloudAuthErrorCode, const ErrorPtr& inner) {
    return KelvoServiceException(auth_cloud_unhandled, std::to_string(cloudAuthErrorCode), inner);
}
KelvoServiceException KelvoServiceException::CLOUD_SAVE_PLAYER_DATA_NOT_FOUND() {
    return KelvoServiceException(cloud_save_player_data_not_found);
}
KelvoServiceException KelvoServiceException::CLOUD_SAVE_PLAYER_DATA_DESERIALIZE_ERROR() {
    return KelvoServiceException(cloud_save_player_data_deserialize_error);
}
KelvoServiceException KelvoServiceException::CLOUD_SAVE_CONFLICT_UNKNOWN_RESOLUTION() {
    return KelvoServiceException(cloud_save_conflict_unknown_resolution);
}
KelvoServiceException KelvoServiceException::CLOUD_SAVE_CONFLICT_LOCAL_PLAY_TIME_LONGER() {
    return KelvoServiceException(cloud_save_conflict_local_play_time_longer);
}
KelvoServiceException KelvoServiceException::CLOUD_SAVE_CONFLICT_CLOUD_PLAY_TIME_LONGER() {
    return KelvoServiceException(cloud_save_conflict_cloud_play_time_longer);
}
KelvoServiceException KelvoServiceException::CLOUD_SAVE_CONFLICT_VERSION_BELOW_MIN() {
    return KelvoServiceException(cloud_save_conflict_version_below_min);
}
KelvoServiceException KelvoServiceException::CLOUD_SAVE_CONFLICT_LOGIN_CANCELED() {
    return KelvoServiceException(cloud_save_conflict_login_canceled);
}
KelvoServiceException KelvoServiceException::CLOUD_SAVE_CONFLICT_USER_NAME_NOT_EQUAL() {
    return KelvoServiceException(cloud_save_conflict_user_name_not_equal);
}

// The null check comes first, so an empty `error` gives null. The pointer refers to the exception
// that `error` holds and owns nothing.
const KelvoServiceException* isKelvoServiceException(const ErrorPtr& error) {
    return error ? error.as<KelvoServiceException>() : nullptr;
}

bool isErrorDef(const KelvoServiceException& error, const ErrorDefinition& definition) {
    return error.errorCode() == definition;
}

// Null and errors of other types give false, because `serviceError` is tested before it is
// dereferenced.
bool isKelvoErrorDef(const ErrorPtr& error, const ErrorDefinition& definition) {
    const KelvoServiceException* serviceError = isKelvoServiceException(error);
    return serviceError && isErrorDef(*serviceError, definition);
}

} // namespace ZuGameEngine
