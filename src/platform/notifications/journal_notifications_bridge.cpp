#include "platform/notifications/journal_notifications_bridge.h"

namespace Kelvo::Platform {

void JournalNotificationsBridge::initialize(const std::string& id, const std::string& name,
                                            const std::string& description) {
    channelId = id;
    journal.append({{"action", "registerChannel"}, {"channel", id}, {"name", name}, {"description", description}});
}

void JournalNotificationsBridge::scheduleNotification(int id, DateTime scheduleTime, const std::string& title,
                                                      const std::string& message) {
    journal.append({{"action", "schedule"},
                    {"channel", channelId},
                    {"id", id},
                    {"fireTime", scheduleTime.toString()},
                    {"title", title},
                    {"text", message}});
}

void JournalNotificationsBridge::removeNotification(int id) {
    journal.append({{"action", "cancel"}, {"id", id}});
}

void JournalNotificationsBridge::removeAllNotifications() {
    journal.append({{"action", "cancelAll"}});
}

} // namespace Kelvo::Platform
