/*
 * Describes failures of the account sign-in and the cloud save as a number plus an error key, and
 * wraps them in an exception. `ErrorDefinition` is a small value that serves as the identity of a
 * failure; `KelvoServiceException` carries one, with optional appended text and an inner
 * exception. Code that raises an error can use an upper-case function, and code that receives one
 * can pass the lower-case constant of the same name to `isKelvoErrorDef`. The number alone decides
 * the match, so two definitions must not share one.
 */
#pragma once

#include "framework/errors/exceptions.h"

#include <string_view>

namespace ZuGameEngine {

/// One kind of failure of the account sign-in or the cloud save. Two are the same when their codes are; these codes
/// have nothing to do with those of `ErrorCode`.
struct ErrorDefinition {
    // The codes of each area of the services.
    static constexpr int CMN_ERR_START = 10000;
    // Both ends belong to the range. Nothing here checks them, so a new definition has to be put
    // into its area by hand.
    static constexpr int CMN_ERR_END = 19999;
    static constexpr int DATA_ERR_START = 20000;
    static constexpr int DATA_ERR_END = 29999;
    // No area has the numbers from 30000 to 39999.
    static constexpr int SER_ERR_START = 40000;
    static constexpr int SER_ERR_END = 49999;
    static constexpr int AUTH_ERR_START = 50000; ///< Account sign-in.
    static constexpr int AUTH_ERR_END = 59999;
    static constexpr int CLOUD_ERR_START = 60000; ///< Cloud save.
    static constexpr int CLOUD_ERR_END = 69999;

    // The default 0 lies outside all the ranges, and so equals no definition declared below.
    int code = 0;
    // A view, not a copy: the characters must outlive the definition and each exception that
    // copies it. String literals, as used below, do.
    std::string_view errorMessage; ///< The error key.

    // `errorMessage` takes no part in the comparison, so {50020, "a"} equals {50020, "b"}.
    // `Equals` gives the same answer and also accepts a bare number.
    bool operator==(const ErrorDefinition& other) const { return code == other.code; }
    bool Equals(const ErrorDefinition& other) const { return code == other.code; }
    bool Equals(int otherCode) const { return code == otherCode; }

    /// The player's text, followed by `customAppend` unless that is blank.
    std::string ToMessage(std::string_view customAppend = {}) const;
    // With a blank detail the result ends after the code, as in "T (50020)".
    std::string ToMessageWithCode(std::string_view customAppend = {}) const;
};

/// A failure of the online account services:
///
///     KelvoServiceException(KelvoServiceException::auth_id_provider_not_supported, providerName)
class KelvoServiceException : public ZuException {
public:
    // Compile-time constants, each with a key equal to its own name. For a test use these and not
    // the functions below, which build a whole exception per call.
    static constexpr ErrorDefinition cmn_internet_not_reached{10000, "cmn_internet_not_reached"};
    static constexpr ErrorDefinition auth_cloud_backend_uninitialized{50001, "auth_cloud_backend_uninitialized"};
    static constexpr ErrorDefinition auth_user_not_signed_in{50002, "auth_user_not_signed_in"};
    static constexpr ErrorDefinition auth_player_info_not_found{50003, "auth_player_info_not_found"};
    // Codes 50010 to 50015 concern an identity provider, and their functions take its name.
    static constexpr ErrorDefinition auth_id_provider_not_logged_in{50010, "auth_id_provider_not_logged_in"};
    static constexpr ErrorDefinition auth_id_provider_not_supported{50011, "auth_id_provider_not_supported"};
    static constexpr ErrorDefinition auth_id_provider_already_linked_by_other{
        50012, "auth_id_provider_already_linked_by_other"};
    static constexpr ErrorDefinition auth_id_provider_already_linked_by_user{50013,
                                                                             "auth_id_provider_already_linked_by_user"};
    static constexpr ErrorDefinition auth_id_provider_access_token_invalid{50014,
                                                                           "auth_id_provider_access_token_invalid"};
    static constexpr ErrorDefinition auth_id_provider_access_token_null{50015, "auth_id_provider_access_token_null"};
    static constexpr ErrorDefinition auth_canceled{50020, "auth_canceled"};
    static constexpr ErrorDefinition auth_unexpected{50021, "auth_unexpected"};
    static constexpr ErrorDefinition auth_cloud_unhandled{50022, "auth_cloud_unhandled"};
    static constexpr ErrorDefinition cloud_save_player_data_not_found{60001, "cloud_save_player_data_not_found"};
    static constexpr ErrorDefinition cloud_save_player_data_deserialize_error{
        60002, "cloud_save_player_data_deserialize_error"};
    // The conflicts have the codes 60010 to 60015, apart from the two data errors at 60001 and
    // 60002.
    static constexpr ErrorDefinition cloud_save_conflict_unknown_resolution{60010,
                                                                            "cloud_save_conflict_unknown_resolution"};
    static constexpr ErrorDefinition cloud_save_conflict_local_play_time_longer{
        60011, "cloud_save_conflict_local_play_time_longer"};
    static constexpr ErrorDefinition cloud_save_conflict_cloud_play_time_longer{
        60012, "cloud_save_conflict_cloud_play_time_longer"};
    static constexpr ErrorDefinition cloud_save_conflict_version_below_min{60013,
                                                                           "cloud_save_conflict_version_below_min"};
    static constexpr ErrorDefinition cloud_save_conflict_login_canceled{60014, "cloud_save_conflict_login_canceled"};
    static constexpr ErrorDefinition cloud_save_conflict_user_name_not_equal{60015,
                                                                             "cloud_save_conflict_user_name_not_equal"};

    // Other names for the first codes of three ranges, defined through them so that they follow a
    // change.
    static constexpr int CMN_START = ErrorDefinition::CMN_ERR_START;
    static constexpr int AUTH_START = ErrorDefinition::AUTH_ERR_START;
    static constexpr int CLOUD_START = ErrorDefinition::CLOUD_ERR_START;

    // Explicit, so that a definition never turns into an exception by itself. `appendMessage` is
    // shown after the player's text and is no part of the message.
    explicit KelvoServiceException(ErrorDefinition definition, std::string appendMessage = {});
    /// With an inner exception, the message is that one's.
    explicit KelvoServiceException(ErrorDefinition definition, std::string appendMessage, const ErrorPtr& inner);

    // One new exception per call. Those about an identity provider name it after the text.
    static KelvoServiceException CMN_INTERNET_NOT_REACHED();
    static KelvoServiceException AUTH_CLOUD_BACKEND_UNINITIALIZED();
    static KelvoServiceException AUTH_USER_NOT_SIGNED_IN();
    static KelvoServiceException AUTH_PLAYER_INFO_NOT_FOUND();
    static KelvoServiceException AUTH_ID_PROVIDER_NOT_LOGGED_IN(std::string_view provider);
    static KelvoServiceException AUTH_ID_PROVIDER_NOT_SUPPORTED(std::string_view provider);
    static KelvoServiceException AUTH_ID_PROVIDER_ALREADY_LINKED_BY_OTHER(std::string_view provider);
    static KelvoServiceException AUTH_ID_PROVIDER_ALREADY_LINKED_BY_USER(std::string_view provider);
    static KelvoServiceException AUTH_ID_PROVIDER_ACCESS_TOKEN_INVALID(std::string_view provider);
    static KelvoServiceException AUTH_ID_PROVIDER_ACCESS_TOKEN_NULL(std::string_view provider);
    static KelvoServiceException AUTH_CANCELED();
    // The text comes from `inner`, not from `auth_unexpected`; the latter's key is used only if
    // `inner` is empty.
    static KelvoServiceException AUTH_UNEXPECTED(const ErrorPtr& inner);
    /// Carries the service's own code.
    static KelvoServiceException AUTH_CLOUD_UNHANDLED(int cloudAuthErrorCode, const ErrorPtr& inner);
    // The cloud save functions take neither a detail nor an inner exception, so the player sees
    // just the text of the definition's key.
    static KelvoServiceException CLOUD_SAVE_PLAYER_DATA_NOT_FOUND();
    static KelvoServiceException CLOUD_SAVE_PLAYER_DATA_DESERIALIZE_ERROR();
    static KelvoServiceException CLOUD_SAVE_CONFLICT_UNKNOWN_RESOLUTION();
    static KelvoServiceException CLOUD_SAVE_CONFLICT_LOCAL_PLAY_TIME_LONGER();
    static KelvoServiceException CLOUD_SAVE_CONFLICT_CLOUD_PLAY_TIME_LONGER();
    static KelvoServiceException CLOUD_SAVE_CONFLICT_VERSION_BELOW_MIN();
    static KelvoServiceException CLOUD_SAVE_CONFLICT_LOGIN_CANCELED();
    static KelvoServiceException CLOUD_SAVE_CONFLICT_USER_NAME_NOT_EQUAL();

    // Returns a reference into the exception, so copy the definition if it has to last longer.
    const ErrorDefinition& errorCode() const { return definition; }
    const std::string& appendMessage() const { return appendMessage_; }
    std::string localized() const override;

private:
    // Kept beside the message, because an inner exception replaces the message; this is what
    // `isErrorDef` reads.
    ErrorDefinition definition;
    std::string appendMessage_;
};

/// The service exception that `error` is, of any subclass, or null.
const KelvoServiceException* isKelvoServiceException(const ErrorPtr& error);
// Needs an exception already known to be of this type. For an `ErrorPtr` that may be empty or hold
// something else, use `isKelvoErrorDef`.
bool isErrorDef(const KelvoServiceException& error, const ErrorDefinition& definition);
/// Whether `error` is a `KelvoServiceException` of that definition.
bool isKelvoErrorDef(const ErrorPtr& error, const ErrorDefinition& definition);

} // namespace ZuGameEngine
