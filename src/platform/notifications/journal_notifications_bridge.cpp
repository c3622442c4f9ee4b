/*
 * Turns each notification request into a log line and, except for the permission request, a
 * journal record tagged with an "action". Call initialize() before scheduling, because scheduled
 * records carry the channel id it stores.
 */
#include "platform/notifications/journal_notifications_bridge.h"

#include "core/futures/future.h"
#include "core/log.h"

namespace Kelvo::Platform {

void JournalNotificationsBridge::initialize(const std::string& id, const std::string& name,
                                            const std::string& description) {
    // Kept for scheduleNotification(); a notification scheduled before this is set is written with
    // an empty channel.
    channelId = id;
    LogUtil::log("Initializing Notification Channel --- ID: " + id + ", Name: " + name +
                 ", Description: " + description);
    journal.append({{"action", "registerChannel"}, {"channel", id}, {"name", name}, {"description", description}});
}

Future<bool> JournalNotificationsBridge::requestPermission() {
    LogUtil::log("Requesting Mobile Notification Permission");
    // A desktop lets every program remind its user.
    LogUtil::log("Request Mobile Notification Permission Result : Allowed");
    return futures::sTrue();
}

// The log line uses a fixed, readable time format, while the record uses the default one of
// DateTime, so the two texts may differ for the same moment.
void JournalNotificationsBridge::scheduleNotification(int id, DateTime scheduleTime, const std::string& title,
                                                      const std::string& message) {
    LogUtil::log("Scheduling Notification --- ID: " + std::to_string(id) + ", Title: " + title +
                 ", FireTime: " + scheduleTime.toString("MM/dd/yyyy HH:mm:ss"));
    journal.append({{"action", "schedule"},
                    {"channel", channelId},
                    {"id", id},
                    {"fireTime", scheduleTime.toString()},
                    {"title", title},
                    {"text", message}});
}

// Appends a cancel record and leaves the earlier "schedule" record alone. A reader has to replay
// the records in order to know what is still pending.
void JournalNotificationsBridge::removeNotification(int id) {
    LogUtil::log("Canceling Notification --- ID: " + std::to_string(id));
    journal.append({{"action", "cancel"}, {"id", id}});
}

void JournalNotificationsBridge::removeAllNotifications() {
    LogUtil::log("Canceling All Notifications");
    journal.append({{"action", "cancelAll"}});
}

} // namespace Kelvo::Platform
