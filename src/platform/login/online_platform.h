#pragma once

#include "core/futures/fwd.h"
#include "platform/consent/consent.h"

#include <boost/describe/enum.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZuEngine {
template <class T>
class IVariable;
}

namespace Kelvo::Platform {

/// The outside identities that a game account can be linked to.
enum class OnlinePlatformType { Unknown, Facebook, Google, GooglePlayGames, AppleGameCenter, Apple };
BOOST_DESCRIBE_ENUM(OnlinePlatformType, Unknown, Facebook, Google, GooglePlayGames, AppleGameCenter, Apple)

/// What an identity platform hands out once the player has signed in: the proof that the account service takes for
/// a link. The token is a secret: it takes no part in any text form, and is never logged.
struct PlatformAccessToken {
    OnlinePlatformType platformType = OnlinePlatformType::Unknown;
    std::string token;
    std::string platformUserId;
    /// The ticks of the DateTime at which it expires, so that this header can do without that one's; 0 when the
    /// platform gives none.
    std::int64_t expiration = 0;
    std::string customDomain;

    bool hasTokenStr() const { return !token.empty(); }
    /// The user id takes no part: two sign-ins of one person may report it differently.
    bool operator==(const PlatformAccessToken& other) const;
    std::size_t hash() const;
    std::string toString() const;
};

/// Where the player stands with one identity platform.
struct OnlinePlatformLoginStatus {
    OnlinePlatformType onlinePlatformType = OnlinePlatformType::Unknown;
    bool isLoggedIn = false;
    std::string userId;
    PlatformAccessToken accessToken;
    /// May be absent; two lists count as equal only when they are the same list.
    std::shared_ptr<const std::vector<std::string>> permissions;

    /// Both mean: not signed in to that platform.
    static OnlinePlatformLoginStatus failure(OnlinePlatformType type);
    static OnlinePlatformLoginStatus logout(OnlinePlatformType type);

    Future<OnlinePlatformLoginStatus> toFuture() const;
    bool operator==(const OnlinePlatformLoginStatus& other) const;
    std::size_t hash() const;
    /// Leaves the token out.
    std::string toString() const;
    /// Writes a report of several lines, without the token, as an error or as a warning.
    void printStatus(bool logAsError) const;
};

struct OnlinePlatformLoginParam {};

/// The sign-in of one identity platform on the device. A sign-in never fails its future: a refusal, a cancellation or
/// a missing token answers with the logged-out status.
class IOnlinePlatformBridge {
public:
    virtual ~IOnlinePlatformBridge() = default;

    virtual void initialize(const KelvoConsent::Status& userConsent) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isLoggedIn() const = 0;
    /// Announces every assignment.
    virtual const IVariable<OnlinePlatformLoginStatus>& loginStatusProperty() = 0;
    virtual Future<OnlinePlatformLoginStatus> logIn(const OnlinePlatformLoginParam& param) = 0;
    /// False for a bridge that stands in for a platform that this build has no way to reach, so that no button
    /// offers it.
    virtual bool canSignIn() const { return true; }
};

class IKvFacebookBridge : public IOnlinePlatformBridge {
public:
    virtual void logOut() = 0;
};

class IKvGooglePlayGamesBridge : public IOnlinePlatformBridge {
public:
    virtual Future<OnlinePlatformLoginStatus> fetchLoginStatus() = 0;
    /// Only the game forgets the sign-in; the platform's own client may stay signed in.
    virtual void logOut() = 0;
};

class IKvAppleAuthBridge : public IOnlinePlatformBridge {
public:
    virtual void logOut() = 0;
};

class IKvAppleGameCenterBridge : public IOnlinePlatformBridge {
public:
    virtual void logOut() = 0;
};

/// Every identity platform's bridge, by platform type, for the whole process. On a desktop, Facebook and Google Play
/// Games sign in with the machine's account where the deployment names a server; every other bridge it makes never
/// signs in. Another bridge can be put in the place of each.
class KelvoOnlinePlatform {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static KelvoOnlinePlatform& instance();
    static bool hasInstance();

    KelvoOnlinePlatform() = default;
    KelvoOnlinePlatform(const KelvoOnlinePlatform&) = delete;
    KelvoOnlinePlatform& operator=(const KelvoOnlinePlatform&) = delete;

    /// Makes and registers the four bridges, then initialises each with the consent. Once per process.
    void initialize(const KelvoConsent::Status& userConsent);
    bool isInitialized() const { return initialized; }

    template <class Bridge>
    std::shared_ptr<Bridge> addPlatform(std::shared_ptr<Bridge> instance) {
        platforms.push_back(instance);
        return instance;
    }

    /// Google and Google Play Games share one bridge. True for a known platform even while its bridge is absent.
    bool tryGetOnlinePlatformBride(OnlinePlatformType type, std::shared_ptr<IOnlinePlatformBridge>& bridge) const;
    bool isLoggedIn(OnlinePlatformType type) const;

    const std::vector<std::shared_ptr<IOnlinePlatformBridge>>& registeredPlatforms() const { return platforms; }

    const std::shared_ptr<IKvFacebookBridge>& facebook() const { return facebook_; }
    void setFacebook(std::shared_ptr<IKvFacebookBridge> bridge) { facebook_ = std::move(bridge); }
    const std::shared_ptr<IKvGooglePlayGamesBridge>& googlePlayGames() const { return googlePlayGames_; }
    void setGooglePlayGames(std::shared_ptr<IKvGooglePlayGamesBridge> bridge) { googlePlayGames_ = std::move(bridge); }
    const std::shared_ptr<IKvAppleGameCenterBridge>& appleGameCenter() const { return appleGameCenter_; }
    void setAppleGameCenter(std::shared_ptr<IKvAppleGameCenterBridge> bridge) { appleGameCenter_ = std::move(bridge); }
    const std::shared_ptr<IKvAppleAuthBridge>& apple() const { return apple_; }
    void setApple(std::shared_ptr<IKvAppleAuthBridge> bridge) { apple_ = std::move(bridge); }

private:
    std::vector<std::shared_ptr<IOnlinePlatformBridge>> platforms;
    std::shared_ptr<IKvFacebookBridge> facebook_;
    std::shared_ptr<IKvGooglePlayGamesBridge> googlePlayGames_;
    std::shared_ptr<IKvAppleGameCenterBridge> appleGameCenter_;
    std::shared_ptr<IKvAppleAuthBridge> apple_;
    bool initialized = false;
};

/// The holders of each platform's bridge. `createInstance` makes it on the first call and hands out the same one
/// afterwards; the others answer false, or null, while there is none.
namespace KvFacebook {
std::shared_ptr<IKvFacebookBridge> createInstance();
bool isInitialized();
bool isLoggedIn();
const IVariable<OnlinePlatformLoginStatus>* loginStatusProperty();
} // namespace KvFacebook

namespace KvGooglePlayGames {
std::shared_ptr<IKvGooglePlayGamesBridge> createInstance();
bool isInitialized();
bool isLoggedIn();
const IVariable<OnlinePlatformLoginStatus>* loginStatusProperty();
} // namespace KvGooglePlayGames

namespace KvAppleAuth {
std::shared_ptr<IKvAppleAuthBridge> createInstance();
bool isInitialized();
bool isLoggedIn();
const IVariable<OnlinePlatformLoginStatus>* loginStatusProperty();
} // namespace KvAppleAuth

namespace KvAppleGameCenter {
std::shared_ptr<IKvAppleGameCenterBridge> createInstance();
bool isInitialized();
bool isLoggedIn();
const IVariable<OnlinePlatformLoginStatus>* loginStatusProperty();
} // namespace KvAppleGameCenter

} // namespace Kelvo::Platform
