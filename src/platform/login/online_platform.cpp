/*
 * Describes a player's sign-in with an outside identity platform and gives the process one bridge
 * for each such platform. The `createInstance` functions choose a desktop bridge or an inert one
 * on their first call and keep it in BridgeHolders. KelvoOnlinePlatform::initialize collects the
 * four, registers them and then starts them with the player's consent. The holders and
 * KelvoOnlinePlatform keep separate pointers: a bridge put in place through a setter changes what
 * KelvoOnlinePlatform answers, but not what the holders' own queries answer.
 */
#include "platform/login/online_platform.h"

#include "core/enum_names.h"
#include "core/futures/future.h"
#include "core/hash.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "engine/device/device.h"
#include "platform/login/desktop_identity.h"

namespace Kelvo::Platform {

bool PlatformAccessToken::operator==(const PlatformAccessToken& other) const {
    return platformType == other.platformType && token == other.token && expiration == other.expiration &&
           customDomain == other.customDomain;
}

// Covers the same four fields as operator==, so that equal tokens hash alike; a field added to one
// has to be added to the other.
std::size_t PlatformAccessToken::hash() const {
    return hashOf(static_cast<int>(platformType), token, DateTime::fromTicks(expiration), customDomain);
}

std::string PlatformAccessToken::toString() const {
    // An expiration of 0, for a platform that gives none, is converted like any other and not
    // marked as missing.
    return "PlatformAccessToken: " + std::string(enumName(platformType)) +
           ", expiration: " + DateTime::fromTicks(expiration).toString() + ", customDomain: " + customDomain;
}

// Sets the type and leaves the rest at its defaults: not logged in, no user id, and an access
// token whose own platform type stays Unknown.
OnlinePlatformLoginStatus OnlinePlatformLoginStatus::failure(OnlinePlatformType type) {
    OnlinePlatformLoginStatus status;
    status.onlinePlatformType = type;
    return status;
}

// Gives the same value as failure, so the two compare equal and a listener cannot tell a refused
// sign-in from a logout.
OnlinePlatformLoginStatus OnlinePlatformLoginStatus::logout(OnlinePlatformType type) {
    return failure(type);
}

Future<OnlinePlatformLoginStatus> OnlinePlatformLoginStatus::toFuture() const {
    return futures::success(*this);
}

bool OnlinePlatformLoginStatus::operator==(const OnlinePlatformLoginStatus& other) const {
    return onlinePlatformType == other.onlinePlatformType && isLoggedIn == other.isLoggedIn && userId == other.userId &&
           accessToken == other.accessToken && permissions == other.permissions;
}

std::size_t OnlinePlatformLoginStatus::hash() const {
    // The list's address is hashed, not its text, to agree with operator==, which compares the
    // pointers. The hash therefore holds only within one run and is not fit to be stored.
    return hashOf(static_cast<int>(onlinePlatformType), isLoggedIn, userId, accessToken.hash(),
                  reinterpret_cast<std::uintptr_t>(permissions.get()));
}

namespace {

// The separator goes in only once there is text before it: "email" and "friends" give "email,
// friends". An absent list and an empty one both give an empty text.
std::string permissionText(const std::shared_ptr<const std::vector<std::string>>& permissions) {
    if (!permissions)
        return "";
    std::string text;
    for (const std::string& permission : *permissions)
        text += (text.empty() ? "" : ", ") + permission;
    return text;
}

std::string boolText(bool value) {
    return value ? "True" : "False";
}

} // namespace

std::string OnlinePlatformLoginStatus::toString() const {
    return "isLoggedIn: " + boolText(isLoggedIn) + ", userId: " + userId +
           ", tokenExpiration: " + DateTime::fromTicks(accessToken.expiration).toString() +
           ", permissions: " + permissionText(permissions);
}

void OnlinePlatformLoginStatus::printStatus(bool logAsError) const {
    std::string report = std::string(enumName(onlinePlatformType)) + " Login Status\n";
    report += "isLoggedIn: " + boolText(isLoggedIn) + "\n";
    report += "userId: " + userId + "\n";
    report += "tokenExpiration: " + DateTime::fromTicks(accessToken.expiration).toString();
    // The heading is left out when there is nothing to list, whereas toString prints its label
    // regardless.
    if (permissions && !permissions->empty()) {
        report += "\npermissions:";
        for (const std::string& permission : *permissions)
            report += "\n" + permission;
    }
    if (logAsError)
        LogUtil::logError(report);
    else
        LogUtil::logWarning(report);
}

namespace {

/// A platform that this build cannot reach: it is never initialised and never signs in.
template <class Interface>
class InertBridge : public Interface {
public:
    // In the initialisers `name` and `type` mean the parameters. Members are set in the order of
    // their declaration, so `status` is built before the member `type` and could not read it yet.
    InertBridge(OnlinePlatformType type, std::string name)
        : name(std::move(name)), status(OnlinePlatformLoginStatus::logout(type)), type(type) {}

    void initialize(const KelvoConsent::Status&) override {}
    bool isInitialized() const override { return false; }
    bool isLoggedIn() const override { return false; }
    // No method here assigns the status after construction, so a listener finds the logged-out
    // value and hears of no change.
    const IVariable<OnlinePlatformLoginStatus>& loginStatusProperty() override { return status; }
    // Answers with a logged-out status and not with a failed future, as the interface promises for
    // every sign-in.
    Future<OnlinePlatformLoginStatus> logIn(const OnlinePlatformLoginParam&) override {
        LogUtil::log(name + ": login not supported in dummy implementation");
        return OnlinePlatformLoginStatus::logout(type).toFuture();
    }
    void logOut() override { LogUtil::log(name + ": logout not supported in dummy implementation"); }
    bool canSignIn() const override { return false; }

protected:
    const std::string name;
    Variable<OnlinePlatformLoginStatus> status;
    const OnlinePlatformType type;
};

// Needed because this platform's interface has fetchLoginStatus besides the shared methods, which
// would leave the plain template abstract.
class InertGooglePlayGamesBridge final : public InertBridge<IKvGooglePlayGamesBridge> {
public:
    InertGooglePlayGamesBridge() : InertBridge(OnlinePlatformType::GooglePlayGames, "KvGooglePlayGames") {}

    Future<OnlinePlatformLoginStatus> fetchLoginStatus() override {
        return OnlinePlatformLoginStatus::logout(type).toFuture();
    }
};

/// The bridges that the holders made, one per platform.
struct BridgeHolders : Singleton<BridgeHolders> {
    // Each pointer is empty until its platform's `createInstance` has run; the queries below test
    // for that and never make a bridge themselves.
    std::shared_ptr<IKvFacebookBridge> facebook;
    std::shared_ptr<IKvGooglePlayGamesBridge> googlePlayGames;
    std::shared_ptr<IKvAppleAuthBridge> appleAuth;
    std::shared_ptr<IKvAppleGameCenterBridge> appleGameCenter;
};

// Hands out a pointer into the bridge, not a copy. It stays good while the bridge lives, and the
// holder's share keeps it alive, since `createInstance` does not replace a bridge once made.
template <class Bridge>
const IVariable<OnlinePlatformLoginStatus>* statusOf(const std::shared_ptr<Bridge>& bridge) {
    return bridge ? &bridge->loginStatusProperty() : nullptr;
}

} // namespace

// A desktop signs in to Facebook and Google Play Games with the machine's account, through the server that the
// deployment names; without one, or without an account, and for Apple's two platforms, the holders make the inert
// kind.

std::shared_ptr<IKvFacebookBridge> KvFacebook::createInstance() {
    // Taken by reference, so that the assignment below lands in the shared holder.
    auto& held = BridgeHolders::instance().facebook;
    if (held)
        return held;
    // Asked only when the bridge is made: an inert bridge stays for the rest of the process, even
    // if an identity becomes available later.
    if (DesktopIdentity::isAvailable())
        held = std::make_shared<DesktopFacebookBridge>(
            Paths::join(Engine::Device::instance().dataFolder(), "facebook_sign_in.txt"));
    else
        held = std::make_shared<InertBridge<IKvFacebookBridge>>(OnlinePlatformType::Facebook, "KvFacebook");
    return held;
}

bool KvFacebook::isInitialized() {
    const auto& held = BridgeHolders::instance().facebook;
    return held && held->isInitialized();
}

bool KvFacebook::isLoggedIn() {
    const auto& held = BridgeHolders::instance().facebook;
    return held && held->isLoggedIn();
}

const IVariable<OnlinePlatformLoginStatus>* KvFacebook::loginStatusProperty() {
    return statusOf(BridgeHolders::instance().facebook);
}

std::shared_ptr<IKvGooglePlayGamesBridge> KvGooglePlayGames::createInstance() {
    auto& held = BridgeHolders::instance().googlePlayGames;
    if (held)
        return held;
    // The same choice as for Facebook, except that the desktop bridge is given no file and the
    // inert one is the subclass with fetchLoginStatus.
    if (DesktopIdentity::isAvailable())
        held = std::make_shared<DesktopGooglePlayGamesBridge>();
    else
        held = std::make_shared<InertGooglePlayGamesBridge>();
    return held;
}

bool KvGooglePlayGames::isInitialized() {
    const auto& held = BridgeHolders::instance().googlePlayGames;
    return held && held->isInitialized();
}

bool KvGooglePlayGames::isLoggedIn() {
    const auto& held = BridgeHolders::instance().googlePlayGames;
    return held && held->isLoggedIn();
}

const IVariable<OnlinePlatformLoginStatus>* KvGooglePlayGames::loginStatusProperty() {
    return statusOf(BridgeHolders::instance().googlePlayGames);
}

// Has no desktop variant, so the holder's isInitialized and isLoggedIn answer false both before
// and after this call.
std::shared_ptr<IKvAppleAuthBridge> KvAppleAuth::createInstance() {
    auto& held = BridgeHolders::instance().appleAuth;
    if (!held)
        held = std::make_shared<InertBridge<IKvAppleAuthBridge>>(OnlinePlatformType::Apple, "KvApple");
    return held;
}

bool KvAppleAuth::isInitialized() {
    const auto& held = BridgeHolders::instance().appleAuth;
    return held && held->isInitialized();
}

bool KvAppleAuth::isLoggedIn() {
    const auto& held = BridgeHolders::instance().appleAuth;
    return held && held->isLoggedIn();
}

const IVariable<OnlinePlatformLoginStatus>* KvAppleAuth::loginStatusProperty() {
    return statusOf(BridgeHolders::instance().appleAuth);
}

// As with Apple's sign-in, only the inert bridge is made here.
std::shared_ptr<IKvAppleGameCenterBridge> KvAppleGameCenter::createInstance() {
    auto& held = BridgeHolders::instance().appleGameCenter;
    if (!held)
        held = std::make_shared<InertBridge<IKvAppleGameCenterBridge>>(OnlinePlatformType::AppleGameCenter,
                                                                       "KvAppleGameCenter");
    return held;
}

bool KvAppleGameCenter::isInitialized() {
    const auto& held = BridgeHolders::instance().appleGameCenter;
    return held && held->isInitialized();
}

bool KvAppleGameCenter::isLoggedIn() {
    const auto& held = BridgeHolders::instance().appleGameCenter;
    return held && held->isLoggedIn();
}

const IVariable<OnlinePlatformLoginStatus>* KvAppleGameCenter::loginStatusProperty() {
    return statusOf(BridgeHolders::instance().appleGameCenter);
}

void KelvoOnlinePlatform::initialize(const KelvoConsent::Status& userConsent) {
    // The flag is set before the work, so a call that comes back in from a starting bridge returns
    // at once. A later call with another consent changes nothing either.
    if (std::exchange(initialized, true))
        return;
    // All four are in place before the first one starts, so a lookup made during a start finds the
    // others. A bridge set through a setter before this call is replaced here.
    facebook_ = addPlatform(KvFacebook::createInstance());
    googlePlayGames_ = addPlatform(KvGooglePlayGames::createInstance());
    appleGameCenter_ = addPlatform(KvAppleGameCenter::createInstance());
    apple_ = addPlatform(KvAppleAuth::createInstance());
    // A copy: a bridge that is put in place while these start must not disturb the walk.
    const auto started = platforms;
    for (const auto& bridge : started) {
        // addPlatform takes any pointer, null included, so the list has to be checked entry by
        // entry.
        if (bridge)
            bridge->initialize(userConsent);
    }
}

// The result tells whether the type is known, not whether a bridge exists: before initialize, and
// with no setter used, Facebook gives true with a null `bridge`. Callers must test both, as
// isLoggedIn does.
bool KelvoOnlinePlatform::tryGetOnlinePlatformBride(OnlinePlatformType type,
                                                    std::shared_ptr<IOnlinePlatformBridge>& bridge) const {
    // There is no default case, so a compiler that checks enum switches can point out a platform
    // added later; Unknown clears the output and gives false.
    switch (type) {
    case OnlinePlatformType::Facebook: bridge = facebook_; return true;
    case OnlinePlatformType::Google:
    case OnlinePlatformType::GooglePlayGames: bridge = googlePlayGames_; return true;
    case OnlinePlatformType::AppleGameCenter: bridge = appleGameCenter_; return true;
    case OnlinePlatformType::Apple: bridge = apple_; return true;
    case OnlinePlatformType::Unknown: break;
    }
    bridge = nullptr;
    return false;
}

// Because of the shared bridge, Google and GooglePlayGames get the same answer; an unknown type or
// an absent bridge counts as not logged in.
bool KelvoOnlinePlatform::isLoggedIn(OnlinePlatformType type) const {
    std::shared_ptr<IOnlinePlatformBridge> bridge;
    return tryGetOnlinePlatformBride(type, bridge) && bridge && bridge->isLoggedIn();
}

// Supplies `instance` and `hasInstance`, which the header only declares.
ZU_SINGLETON_ACCESSORS(KelvoOnlinePlatform)

} // namespace Kelvo::Platform
