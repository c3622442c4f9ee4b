/*
 * Checks when the game counts as online and how a failed check involves the player. The device's
 * reachability is overridden, so no real network is needed. The ErrorResolution passed in decides
 * whether the player is asked and whether the check runs again.
 */
#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "framework/services/network_connection_checker.h"

#include "engine/device/device.h"
#include "framework/services/deployment_stage.h"
#include "framework/services/network_connection_exception.h"
#include "framework/support/error_dialog.h"
#include "runtime/support/runtime_test.h"

namespace ZuGameEngine {
namespace {

using NetworkConnectionCheckerTest = RuntimeTest;
using NetworkConnectionChecker::checkConnectivity;

TEST_F(NetworkConnectionCheckerTest, AsksThePlayerUntilTheDeviceIsOnline) {
    int questions = 0;
    // Each question is counted, and the device goes online at the fourth. Returning the offered
    // resolution acts as a player who accepts what the dialog proposes.
    answerErrorsAtOnce([&](const ErrorPtr&, ErrorResolution offered) {
        Engine::Device::instance().overrideReachability(++questions == 4);
        return offered;
    });
    Engine::Device::instance().overrideReachability(false);

    const ErrorPtr unasked = checkConnectivity(ErrorResolution::NoHandle).exception();
    EXPECT_TRUE(unasked.is<NetworkConnectionException>());
    EXPECT_EQ(questions, 0);
    const ErrorPtr ignored = checkConnectivity(ErrorResolution::Ignore).exception();
    EXPECT_EQ(ignored.get(), unasked.get()) << "every offline failure is the one error";
    // NoHandle asked nothing and Ignore asked once. Retry therefore asks questions 2, 3 and 4, and
    // the check after the fourth succeeds.
    EXPECT_TRUE(checkConnectivity(ErrorResolution::Retry).isSuccess());
    EXPECT_EQ(questions, 4);
    log.clear();
}

TEST_F(NetworkConnectionCheckerTest, AServerOnThisMachineIsReachedOverTheLoopback) {
    // Every machine has a running loopback, so a server on it is always in reach, whatever else is up.
    APIEndpoint::setRoot("http://127.0.0.1:8125");
    EXPECT_TRUE(NetworkConnectionChecker::isNetworkOnline());
    EXPECT_TRUE(checkConnectivity(ErrorResolution::NoHandle).isSuccess());
    // The account service's address comes first; it has to be cleared for the content server's
    // address to decide.
    APIEndpoint::setRoot("");
    WebStorageEndpoint::setCdnUrl("http://localhost:8125");
    EXPECT_TRUE(NetworkConnectionChecker::isNetworkOnline()) << "without an account service the content server counts";

    // The override outranks the loopback rule, otherwise tests could not simulate being offline
    // with a local server.
    Engine::Device::instance().overrideReachability(false);
    EXPECT_FALSE(NetworkConnectionChecker::isNetworkOnline()) << "a network switched off stays off";
}

} // namespace
} // namespace ZuGameEngine
