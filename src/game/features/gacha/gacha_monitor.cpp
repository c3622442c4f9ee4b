/*
 * Keeps the notification dots of gacha achievement rewards in step with their records. The
 * constructor watches the category of each group for good, and that of each page for as long as
 * the page is available. `watchCategory` does the work for both: it sets the dots for the present
 * records, then subscribes to changes, with a path function that says where a dot belongs.
 */
#include "game/features/gacha/gacha_monitor.h"

#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/tables/records/gacha_info.h"
#include "game/features/notifications/notification_path.h"

namespace Kelvo::Marchfall {

GachaMonitor::GachaMonitor() {
    const GachaController& gacha = GachaController::instance();
    for (const std::string& groupId : gacha.gachaGroups()->keyList()) {
        const GachaGroupInfo* group = GachaGroupInfo::manager().tryGetValue(groupId);
        // Without a category there are no achievements to look up.
        if (!group || isBlank(group->achievementCategory))
            continue;
        registrations() += watchCategory(group->achievementCategory, [group](const std::string& id) {
            return NotificationPath::getGachaGroupLevelAchievementPath(group->groupId, group->achievementCategory, id);
        });
    }

    const auto available = gacha.gachaPages()->filterBy([](const GachaPagePtr& page) { return page->isAvailable; });
    for (const GachaPagePtr& page : available->valueList())
        setPageNotices(*page->gachaInfo, true);
    registrations() += available->subscribe(
        [this](const std::string&, const GachaPagePtr& page) { setPageNotices(*page->gachaInfo, true); },
        [this](const std::string&, const GachaPagePtr& page) { setPageNotices(*page->gachaInfo, false); }, {});
}

Registration GachaMonitor::watchCategory(const std::string& category, const PathOf& pathOf) {
    // The open parameter tail lets one lambda serve as the first and the third handler, whatever
    // further arguments these receive.
    const auto show = [pathOf](int, const AchievementRecord& record, const auto&...) {
        setNotice(pathOf(record.groupId), record.isCompletedButNotClaimed());
    };
    const auto putOut = [pathOf](int, const AchievementRecord& old) { setNotice(pathOf(old.groupId), false); };
    const SeqPtr<AchievementRecord> records = AchievementController::instance().categories()->at(category);
    for (const AchievementRecord& record : *records)
        show(0, record);
    return records->subscribe(show, putOut, show);
}

void GachaMonitor::setPageNotices(const GachaInfo& page, bool isAvailable) {
    if (isBlank(page.achievementCategory))
        return;
    // The watch keeps this function and with it the reference, so `page` has to outlive its entry
    // in `pageWatches`.
    const auto pathOf = [&page](const std::string& id) {
        return NotificationPath::getGachaPageRewardAchievementPath(page.groupId, page.pageId, id);
    };
    if (isAvailable) {
        pageWatches[page.pageId] = watchCategory(page.achievementCategory, pathOf);
    } else {
        // The watch goes first, so no later record change can light a dot again; clearing the
        // page's path then puts out those still lit.
        pageWatches.erase(page.pageId);
        NotificationController::instance().clearNoticeCount(
            NotificationPath::getGachaPageRewardAchievementPath(page.groupId, page.pageId));
    }
}

} // namespace Kelvo::Marchfall
