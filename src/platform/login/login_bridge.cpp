#include "platform/login/login_bridge.h"

#include "core/log.h"

namespace Kelvo::Platform {

Future<UserData> AndroidLoginBridge::login(const LoginParam&) {
    return LocalUserDataController::instance().loadLocalUserData().tryMap(
        [](const LocalUserDataPtr& local) { return UserData(Json(), local); });
}

Future<UserData> DummyLoginBridge::login(const LoginParam& param) {
    if (!param.userId.empty())
        return futures::success(UserData(param.userId));
    constexpr const char* message = "User ID is null.";
    LogUtil::logError(message);
    return futures::failure<UserData>(std::string(message));
}

} // namespace Kelvo::Platform
