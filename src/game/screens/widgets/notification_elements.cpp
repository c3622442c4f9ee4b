/*
 * Stores the dot's count and tells `countChanged`, whose callback writes the label and visibility,
 * so `setNotification` itself draws nothing.
 */
#include "game/screens/widgets/notification_elements.h"

namespace Kelvo::Marchfall::UI {

void NotificationElement::setNotification(int count_) {
    count = count_;
    countChanged.notice();
}

void NotificationElement::show() {
    setProperty(countLabel, std::to_string(count));
    setEnabled(count > 0);
}

void NotificationElement::setNotificationPath(const NoticePath& path) {
    // The former listener goes before the new one is registered, so the two never overlap.
    reg = {};
    reg = NotificationController::instance().registerListener(*this, path);
}

} // namespace Kelvo::Marchfall::UI
