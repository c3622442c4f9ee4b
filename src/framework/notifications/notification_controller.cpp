/*
 * Counts notices in a tree whose nodes each hold their own count and the sum of all counts below.
 * Monitors change a node's own count through the controller; the difference is carried up to every
 * ancestor first, and only then are listeners told, from the node upwards, so each hears a
 * finished total. Paths are resolved from the root on each call.
 */
#include "framework/notifications/notification_controller.h"

#include "core/containers/ordered_map.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/singleton.h"
#include "framework/statistics/statistics_controller.h"

namespace ZuGameEngine {

/// Each node keeps its children's total up to date, so a change costs the depth of its path and not the tree's size.
class NotificationController::Node {
public:
    explicit Node(Node* parent = nullptr) : parent(parent) {}

    // Walks down the path and makes what is missing; an empty path gives this node. Nodes are held
    // by pointer, so their addresses, and the `parent` links that rest on them, stay valid as
    // siblings are added.
    Node& seek(const NoticePath& path) {
        Node* node = this;
        for (const std::string& segment : path) {
            const auto* child = node->children.find(segment);
            node = child ? child->get() : node->children.add(segment, std::make_unique<Node>(node)).get();
        }
        return *node;
    }

    int ownCount() const { return noticeCount; }
    // Added in 64 bits and then clamped: an own count of 2000000000 with 1000000000 below reads as
    // 2147483647.
    int totalNotices() const { return saturatingCast<int>(noticeCount + childCount); }

    // Passes on the difference, not the count: going from 2 to 5 adds 3 to each ancestor. It tells
    // no listener, which is left to the caller.
    void setCount(int count) {
        const std::int64_t change = std::int64_t(count) - std::exchange(noticeCount, count);
        for (Node* ancestor = parent; ancestor; ancestor = ancestor->parent)
            ancestor->childCount += change;
    }

    void clearLit() {
        setCount(0);
        // Each child takes its count off this node's sum as it clears. A branch whose sum is
        // already zero is not entered.
        if (childCount > 0) {
            for (const auto& [segment, child] : children)
                child->clearLit();
        }
        // Fired after the children, when the total has come down.
        dispatcher.fire(totalNotices());
    }

    void notifyPath() {
        // Stops at the node without a parent, so an empty path fires nothing.
        for (Node* node = this; node->parent; node = node->parent)
            node->dispatcher.fire(node->totalNotices());
    }

    void clearListeners(bool includingOwn) {
        if (includingOwn)
            dispatcher.clear();
        for (const auto& [segment, child] : children)
            child->clearListeners(true);
    }

    SmartEvent<int> dispatcher;

private:
    // Not owned: the parent owns this node and so outlives it.
    Node* parent;
    OrderedMap<std::string, std::unique_ptr<Node>> children;
    int noticeCount = 0;
    std::int64_t childCount = 0;
};

// The handlers are virtual and bound to `this`, so a derived monitor's overrides receive the
// events. The tokens live in the monitor and end the subscriptions with it.
NotificationMonitor::NotificationMonitor() : registrations_(std::make_unique<RegistrationGroup>()) {
    const StatisticsController& statistics = StatisticsController::instance();
    registrations() += statistics.onStatisticsChangedEvent().subscribe(
        std::bind_front(&NotificationMonitor::onStatisticsChanged, this));
    registrations() += statistics.onDailyStatisticsChangedEvent().subscribe(
        std::bind_front(&NotificationMonitor::onDailyStatisticsChanged, this));
}

// Defined here because deleting the group needs its full type, which the header lacks.
NotificationMonitor::~NotificationMonitor() = default;

void NotificationMonitor::setNotice(const NoticePath& path, bool isLit) {
    NotificationController::instance().setNoticeCount(isLit ? 1 : 0, path);
}

NotificationController::NotificationController() : root(std::make_unique<Node>()) {}

NotificationController::~NotificationController() = default;

void NotificationController::addMonitor(std::unique_ptr<NotificationMonitor> monitor) {
    monitors.push_back(std::move(monitor));
}

void NotificationController::logInitialized() {
    LogUtil::log("Register Notification Monitors");
}

void NotificationController::setNoticeCount(int amount, const NoticePath& path) {
    Node& node = root->seek(path);
    node.setCount(amount);
    node.notifyPath();
}

void NotificationController::incrementNotice(int amount, const NoticePath& path) {
    // Starts from the node's own count and not its total, or the children's notices would be
    // counted twice.
    setNoticeCount(saturatingAdd(root->seek(path).ownCount(), amount), path);
}

void NotificationController::decrementNotice(int amount, const NoticePath& path) {
    setNoticeCount(saturatingSubtract(root->seek(path).ownCount(), amount), path);
}

void NotificationController::clearNoticeCount(const NoticePath& path) {
    Node& node = root->seek(path);
    node.clearLit();
    // `clearLit` tells the node and those below it; the ancestors, whose sums have also dropped,
    // are told here.
    node.notifyPath();
}

int NotificationController::getNoticeCount(const NoticePath& path) {
    return root->seek(path).totalNotices();
}

Registration NotificationController::registerListener(std::function<void(int)> listener, const NoticePath& path) {
    Node& node = root->seek(path);
    // Subscribed before the first call, so a change that the listener itself sets off reaches it
    // too.
    Registration registration = node.dispatcher.subscribe(listener);
    if (listener)
        listener(node.totalNotices());
    return registration;
}

Registration NotificationController::registerListener(INotificationSupport& badge, const NoticePath& path) {
    // The badge is held by reference and must outlive the registration.
    return registerListener([&badge](int count) { badge.setNotification(count); }, path);
}

void NotificationController::clearAllChildListener(bool clearParentListener, const NoticePath& path) {
    root->seek(path).clearListeners(clearParentListener);
}

ZU_SINGLETON_ACCESSORS(NotificationController)

} // namespace ZuGameEngine
