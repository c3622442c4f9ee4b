/*
 * Checks that a listener on a node of the notice tree hears the sum of the counts at and below
 * that node, once on registering and again after each change there.
 */
#include "core/events/registration.h"
#include "framework/notifications/notification_controller.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using RedDots = RuntimeTest;

TEST_F(RedDots, ABadgeShowsTheTotalBelowItsNode) {
    NotificationController& dots = NotificationController::instance();
    dots.setNoticeCount(1, {"Shop", "Gem", "pack"});
    std::vector<int> shown;
    const Registration badge = dots.registerListener([&](int total) { shown.push_back(total); }, {"Shop"});
    dots.setNoticeCount(1, {"Shop", "Gem", "pack"});
    dots.incrementNotice(2, {"Shop", "Event"});
    dots.setNoticeCount(1, {"Mail"});
    dots.clearNoticeCount({"Shop", "Gem"});
    dots.clearAllChildListener(false, {"Shop"});
    dots.decrementNotice(3, {"Shop", "Event"});
    dots.clearAllChildListener(false, {});
    dots.setNoticeCount(5, {"Shop"});
    EXPECT_THAT(shown, testing::ElementsAre(1, 1, 3, 2, -1));
    // The root adds the 5 set on Shop itself, the -1 left in Event (2 - 3) and the 1 in Mail.
    EXPECT_EQ(dots.getNoticeCount({}), 5);
}

} // namespace
} // namespace ZuGameEngine
