#pragma once

#include "framework/statistics/statistics_type.h"

#include <memory>
#include <string>
#include <vector>

namespace ZuEngine {
class Registration;
class RegistrationGroup;
} // namespace ZuEngine

namespace ZuGameEngine {

/// The segments that lead from the root of the red-dot tree to one node.
using NoticePath = std::vector<std::string>;

/// A badge: something that shows the total of a node.
class INotificationSupport {
public:
    virtual void setNotification(int count) = 0;

protected:
    ~INotificationSupport() = default;
};

/// Keeps the red dots of one feature. Its constructor lights what holds now and watches the feature, with its tokens
/// in `registrations`. It is made once, after the controllers have loaded, and lasts through soft restarts.
class NotificationMonitor {
public:
    NotificationMonitor(const NotificationMonitor&) = delete;
    NotificationMonitor& operator=(const NotificationMonitor&) = delete;
    virtual ~NotificationMonitor();

protected:
    NotificationMonitor();

    /// Sets the node's own count to 1 or 0.
    static void setNotice(const NoticePath& path, bool isLit);

    virtual void onStatisticsChanged(StatisticsType, const std::string& /*key*/, double /*delta*/) {}
    virtual void onDailyStatisticsChanged(StatisticsType, const std::string& /*key*/, double /*delta*/) {}

    const RegistrationGroup& registrations() const { return *registrations_; }

private:
    std::unique_ptr<RegistrationGroup> registrations_; // kept out of this header, which most features include
};

/// The red dots, as a tree of counts. Monitors set the leaves; a badge shows the total of any node and all below it,
/// so a tab lights up without any feature knowing of the tab. Naming a node makes it.
class NotificationController {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static NotificationController& instance();
    static bool hasInstance();

    NotificationController(const NotificationController&) = delete;
    NotificationController& operator=(const NotificationController&) = delete;

    NotificationController();
    ~NotificationController();

    /// Makes the monitors, in this order, and keeps them.
    template <class... Monitors>
    void initialize() {
        (addMonitor(std::make_unique<Monitors>()), ...);
        logInitialized();
    }
    void addMonitor(std::unique_ptr<NotificationMonitor> monitor);

    /// Each notifies the node and then its ancestors below the root, whether or not their totals changed.
    void setNoticeCount(int amount, const NoticePath& path);
    void incrementNotice(int amount, const NoticePath& path);
    void decrementNotice(int amount, const NoticePath& path);
    /// Also puts out what is lit below the node.
    void clearNoticeCount(const NoticePath& path);
    int getNoticeCount(const NoticePath& path);

    /// The listener is told the node's total at once, and again at every notification.
    Registration registerListener(std::function<void(int)> listener, const NoticePath& path);
    Registration registerListener(INotificationSupport& badge, const NoticePath& path);
    void clearAllChildListener(bool clearParentListener, const NoticePath& path);

private:
    class Node;

    static void logInitialized();

    std::unique_ptr<Node> root;
    std::vector<std::unique_ptr<NotificationMonitor>> monitors;
};

} // namespace ZuGameEngine
