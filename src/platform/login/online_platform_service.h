#pragma once

#include "core/futures/fwd.h"
#include "core/variable.h"
#include "platform/login/back_end_login.h"

#include <functional>
#include <map>
#include <memory>

namespace ZuEngine {
class RegistrationGroup;
} // namespace ZuEngine

namespace Kelvo::Platform {

/// What the settings screen talks to when the player links the game account to an identity platform: it signs in to
/// the platform through its bridge, hands the token to the online account, brings the save in line, and reports the
/// outcome. It also tells, per platform, whether a link is possible, made or not yet made.
class OnlinePlatformService {
public:
    static OnlinePlatformService& instance();
    static bool hasInstance();
    OnlinePlatformService(const OnlinePlatformService&) = delete;
    OnlinePlatformService& operator=(const OnlinePlatformService&) = delete;

    /// A platform's entry in the service's table. The nested kinds carry the per-platform operations.
    class IOnlinePlatformService {
    public:
        virtual ~IOnlinePlatformService() = default;
    };

    enum class ConnectionState : std::uint8_t {
        None,       ///< No bridge for the platform.
        CanConnect, ///< Not signed in to the platform.
        Connected,  ///< Signed in to the platform, not linked to the account.
        Linked,
        NetworkError,
    };
    BOOST_DESCRIBE_NESTED_ENUM(ConnectionState, None, CanConnect, Connected, Linked, NetworkError)

    using PlatformMap = std::map<OnlinePlatformType, std::shared_ptr<const IOnlinePlatformService>>;

    struct PlatformStatusChangedEvent {
        std::shared_ptr<const PlatformMap> platforms;
        ExternalIdentityStatus identityStatus;
    };

    struct Facebook final : IOnlinePlatformService {
        static constexpr OnlinePlatformType PLATFORM_TYPE = OnlinePlatformType::Facebook;
        static Future<BackEndLoginResult> linkAccount();
        static const IVariable<OnlinePlatformLoginStatus>* loginStatusProperty();
        /// When asked to, only once the player agrees.
        static void logOut(bool askForLogout);
    };
    struct GooglePlayGames final : IOnlinePlatformService {
        static constexpr OnlinePlatformType PLATFORM_TYPE = OnlinePlatformType::GooglePlayGames;
        static Future<BackEndLoginResult> linkAccount();
        static void logOut();
    };
    struct Apple final : IOnlinePlatformService {
        static constexpr OnlinePlatformType PLATFORM_TYPE = OnlinePlatformType::Apple;
        static Future<BackEndLoginResult> linkAccount();
    };
    struct AppleGameCenter final : IOnlinePlatformService {
        static constexpr OnlinePlatformType PLATFORM_TYPE = OnlinePlatformType::AppleGameCenter;
        /// This platform cannot be linked: the outcome is told at once.
        static void linkAccount();
    };

    /// A yes or no question to the player; the screens fill it in.
    using Question = std::function<Future<bool>(const std::string& title, const std::string& message)>;

    OnlinePlatformService();
    ~OnlinePlatformService();

    const IVariable<PlatformStatusChangedEvent>& platformStatusProperty() const { return platformStatus; }
    const PlatformMap& registeredPlatforms() const { return *registeredPlatform; }

    /// Signs the account out, forgetting its credentials, and the platform too.
    void unlinkAccount(OnlinePlatformType platformType);
    /// Fails while the device is offline and for a platform without a bridge.
    Future<ConnectionState> getConnectionState(OnlinePlatformType platformType);
    /// The label of a platform's button. Throws for a type beyond the known ones.
    static std::string getPlatformConnectStateLocalization(OnlinePlatformType platformType, ConnectionState state);
    /// Of a restart: the listeners of the identities and of the status go; their values stay.
    void clear();

    Future<BackEndLoginResult> linkToCloud(const OnlinePlatformLoginStatus& status);
    static void handleLinkFailed(const ErrorPtr& exception, bool& shouldLogout);
    /// Tells the player how the link went; a sync that failed after it is told in its place.
    void finalizeLinkResult(const Validation<BackEndLoginResult>& validation);
    void finalizeLinkResult(const Validation<BackEndLoginResult>& validation, const ErrorPtr& syncException);
    static void handleLinkSuccess(const BackEndLoginResult&) {}

    void setQuestion(Question ask) { question = std::move(ask); }

    void subscribe();
    void unregister();

private:
    /// Signs in through the platform's bridge and links what it hands out. `onFailed` runs for a failure, and for a
    /// result that is not linked, before the outcome is told.
    Future<BackEndLoginResult> linkWith(OnlinePlatformType type, std::function<void(const ErrorPtr&)> onFailed);
    void forwardPlatformStatusEvent(const ExternalIdentityStatus& identities);
    ConnectionState getConnectState(const std::shared_ptr<IOnlinePlatformBridge>& bridge, bool linked) const;

    std::shared_ptr<const PlatformMap> registeredPlatform;
    Variable<PlatformStatusChangedEvent> platformStatus;
    std::unique_ptr<RegistrationGroup> mainBaseRegs; // by pointer, so that this header needs only the token's name
    Question question;
};

} // namespace Kelvo::Platform
