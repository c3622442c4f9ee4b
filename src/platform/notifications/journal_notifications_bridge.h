#pragma once

#include "framework/mobile_notifications/mobile_notifications_controller.h"
#include "platform/journal.h"

namespace Kelvo::Platform {

/// A desktop cannot remind the player once the game has ended, so this bridge only writes what it is asked to
/// "notifications.jsonl" in the data folder.
class JournalNotificationsBridge final : public IMobileNotificationsBridge {
public:
    void initialize(const std::string& id, const std::string& name, const std::string& description) override;
    Future<bool> requestPermission() override;
    void scheduleNotification(int id, DateTime scheduleTime, const std::string& title,
                              const std::string& message) override;
    void removeNotification(int id) override;
    void removeAllNotifications() override;

private:
    Journal journal{"notifications.jsonl"};
    std::string channelId;
};

} // namespace Kelvo::Platform
