#pragma once

#include "core/events/registration.h"
#include "framework/notifications/notification_controller.h"
#include "game/info/namespaces.h"

#include <map>

namespace ZuGameEngine {
struct GachaInfo;
}

namespace Kelvo::Marchfall {

/// Lights the claimable level rewards of each gacha group, and the claimable rewards of each available page.
class GachaMonitor final : public NotificationMonitor {
public:
    GachaMonitor();

private:
    using PathOf = std::function<NoticePath(const std::string& achievementGroupId)>;

    /// Dropping the token leaves the dots as they are.
    static Registration watchCategory(const std::string& category, const PathOf& pathOf);
    void setPageNotices(const GachaInfo& page, bool isAvailable);

    std::map<std::string, Registration> pageWatches;
};

} // namespace Kelvo::Marchfall
