#pragma once

#include "framework/errors/exceptions.h"

#include <string_view>

namespace ZuGameEngine {

/// One kind of failure of the account sign-in or the cloud save. Two are the same when their codes are; these codes
/// have nothing to do with those of `ErrorCode`.
struct ErrorDefinition {
    int code = 0;
    std::string_view errorMessage; ///< The error key.

    bool operator==(const ErrorDefinition& other) const { return code == other.code; }

    /// The player's text, followed by `customAppend` unless that is blank.
    std::string ToMessage(std::string_view customAppend = {}) const;
    std::string ToMessageWithCode(std::string_view customAppend = {}) const;
};

/// A failure of the online account services:
///
///     KelvoServiceException(KelvoServiceException::auth_id_provider_not_supported, providerName)
class KelvoServiceException : public ZuException {
public:
    static constexpr ErrorDefinition cmn_internet_not_reached{10000, "cmn_internet_not_reached"};
    static constexpr ErrorDefinition auth_cloud_backend_uninitialized{50001, "auth_cloud_backend_uninitialized"};
    static constexpr ErrorDefinition auth_user_not_signed_in{50002, "auth_user_not_signed_in"};
    static constexpr ErrorDefinition auth_player_info_not_found{50003, "auth_player_info_not_found"};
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

    /// With an inner exception, the message is that one's.
    explicit KelvoServiceException(ErrorDefinition definition, std::string appendMessage = {},
                                   const ErrorPtr& inner = {});

    const ErrorDefinition& errorCode() const { return definition; }
    const std::string& appendMessage() const { return appendMessage_; }
    std::string localized() const override;

private:
    ErrorDefinition definition;
    std::string appendMessage_;
};

/// Whether `error` is a `KelvoServiceException` of that definition.
bool isKelvoErrorDef(const ErrorPtr& error, const ErrorDefinition& definition);

} // namespace ZuGameEngine
