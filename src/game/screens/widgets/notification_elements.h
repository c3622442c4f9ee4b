#pragma once

#include "core/events/registration.h"
#include "core/observable/change_scope.h"
#include "framework/notifications/notification_controller.h"
#include "game/info/namespaces.h"
#include "ui/elements/interactive.h"

namespace Kelvo::Marchfall::UI {

/// A red dot: shown while its count is above 0.
class NotificationElement : public UIElement, public INotificationSupport {
public:
    static constexpr std::string_view countLabel = "count";

    NotificationElement() { setNotification(0); }
    explicit NotificationElement(const NoticePath& path) { setNotificationPath(path); }

    void setNotification(int count) final;
    /// Follows that node, and no longer the previous one.
    void setNotificationPath(const NoticePath& path);
    /// Follows none, and shows nothing.
    void clearNotificationPath() {
        reg = {};
        setNotification(0);
    }

private:
    void show();

    int count = 0;
    /// An operation that moves the count many times, such as a star for every hero, shows where it ends, once.
    GatheredAnswer countChanged{[this] { show(); }};
    Registration reg;
};

/// A button with a red dot at "notification".
class NotificationButtonElement : public ButtonElement {
public:
    NotificationButtonElement() = default;
    explicit NotificationButtonElement(const NoticePath& path, Action leftClick = {})
        : ButtonElement(std::move(leftClick)) {
        setNotificationPath(path);
    }

    void setNotificationPath(const NoticePath& path) { notification.setNotificationPath(path); }
    void setNotification(int count) { notification.setNotification(count); }

private:
    NotificationElement& notification = add<NotificationElement>("notification");
};

} // namespace Kelvo::Marchfall::UI
