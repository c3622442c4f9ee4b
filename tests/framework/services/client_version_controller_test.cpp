/*
 * Checks the version text shown with its build numbers, where a zero build number is left out, and
 * the test for newer web assets.
 */
#include "framework/services/client_version_controller.h"
#include "runtime/support/runtime_test.h"

#include <gtest/gtest.h>

namespace ZuGameEngine {
namespace {

using ClientVersionTest = RuntimeTest;

TEST_F(ClientVersionTest, TheFullVersionNamesTheBuildNumbersThatAreKnown) {
    ClientVersionController::setVersion("2.0.1");
    const struct {
        int tables, bundles;
        const char* expected;
    } cases[] = {{0, 0, "2.0.1"}, {15, 0, "2.0.1 (d15)"}, {15, 7, "2.0.1 (d15a7)"}, {0, 7, "2.0.1 (a7)"}};
    for (const auto& [tables, bundles, expected] : cases) {
        ClientVersionController::setBuildNo(tables, bundles);
        EXPECT_EQ(ClientVersionController::getFullVersion(), expected);
    }
    // The loop ended with build numbers 0 and 7, so the same pair is no update, while a change in
    // either number is one.
    EXPECT_FALSE(ClientVersionController::isWebAssetsUpdated(0, 7));
    EXPECT_TRUE(ClientVersionController::isWebAssetsUpdated(1, 7));
    EXPECT_TRUE(ClientVersionController::isWebAssetsUpdated(0, 8));
}

} // namespace
} // namespace ZuGameEngine
