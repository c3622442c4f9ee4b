#pragma once

#include "core/events/smart_event.h"
#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "core/time/date_time.h"
#include "framework/namespaces.h"

#include <memory>

namespace ZuGameEngine {

enum class MobileNotificationType : std::int16_t { LoginReminder = 1, ReturningPlayer };

/// The id by which the device knows a notification.
constexpr int getNotificationId(MobileNotificationType type, std::int16_t id) {
    return static_cast<int>(type) * 65536 + id;
}

/// The device's service for local notifications.
class IMobileNotificationsBridge {
public:
    virtual ~IMobileNotificationsBridge() = default;

    virtual void initialize(const std::string& channelId, const std::string& channelName,
                            const std::string& channelDescription) = 0;
    /// Fails with a `NotSupportedException` where there are no notifications.
    virtual Future<bool> requestPermission() = 0;
    /// `scheduleTime` is a reading of the device's wall clock.
    virtual void scheduleNotification(int id, DateTime scheduleTime, const std::string& title,
                                      const std::string& message) = 0;
    virtual void removeNotification(int id) = 0;
    virtual void removeAllNotifications() = 0;
};

/// For a platform without notifications.
class DummyMobileNotificationsBridge final : public IMobileNotificationsBridge {
public:
    void initialize(const std::string&, const std::string&, const std::string&) override {}
    Future<bool> requestPermission() override;
    void scheduleNotification(int, DateTime, const std::string&, const std::string&) override {}
    void removeNotification(int) override {}
    void removeAllNotifications() override {}
};

/// Posts local reminders, as far as the player's preference and the device's permission allow. It lasts through soft
/// restarts.
class MobileNotificationsController {
public:
    static MobileNotificationsController& instance();
    static bool hasInstance();
    MobileNotificationsController(const MobileNotificationsController&) = delete;
    MobileNotificationsController& operator=(const MobileNotificationsController&) = delete;
    MobileNotificationsController();
    ~MobileNotificationsController();

    /// Before `initialize`. Until then the bridge is the dummy.
    void setBridge(std::shared_ptr<IMobileNotificationsBridge> bridge) { notificationsBridge = std::move(bridge); }
    void initialize(const std::string& channelId, const std::string& channelName,
                    const std::string& channelDescription);

    Future<bool> requestPermission();
    void setAllowNotification(bool allowed);

    void scheduleNotification(MobileNotificationType type, std::int16_t id, DateTime scheduleTime,
                              const std::string& title, const std::string& text);
    void removeNotification(MobileNotificationType type, std::int16_t id);

    /// Asks the features to schedule their notifications again, as after a change of language.
    const Event<>& onScheduleAllNotifications() const { return scheduleAll; }
    void scheduleAllNotifications() { scheduleAll.fire(); }
    /// When allowed, cancels everything and has it scheduled again.
    void reset();

private:
    void loadPreference();
    void onPreferenceChanged();

    std::shared_ptr<IMobileNotificationsBridge> notificationsBridge =
        std::make_shared<DummyMobileNotificationsBridge>();
    SmartEvent<> scheduleAll;
    bool initialized = false;
    bool allowNotification = false;
    // Both by pointer, so that this header needs only the token's name.
    std::unique_ptr<Registration> languageReg;
    std::unique_ptr<Registration> optionsReg;
    Lifetime lifetime;
};

} // namespace ZuGameEngine
