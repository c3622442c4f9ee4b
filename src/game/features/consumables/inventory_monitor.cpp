/*
 * Lights notices for newly gained consumables and for side-dungeon missions whose costs can be
 * paid. The constructor follows the new-item badges, watches the table's dungeons under the
 * `DungeonTemp` state group, and watches a whole group again under the state group that a path
 * change reports. Both routes end in `watchMissions`, which turns a dungeon's lock into cost
 * watches or dark notices and runs again when that lock changes.
 */
#include "game/features/consumables/inventory_monitor.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/stackable_item.h"
#include "framework/tables/records/mission_info.h"
#include "game/features/dungeons/side_dungeon_unlocks.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/shop/new_indicator_controller.h"
#include "game/info/consumable_info.h"
#include "game/info/side_dungeon_info.h"

namespace Kelvo::Marchfall {

InventoryMonitor::InventoryMonitor() {
    registrations() +=
        NewIndicatorController::instance().followBadges(ItemTypes::Consumable, [](const std::string& id, bool isNew) {
            const ConsumableInfo* info = ConsumableInfo::manager().tryGetValue(id);
            if (info && info->category != ConsumableCategory::Potion)
                setNotice(NotificationPath::getConsumableNotificationPath(info->category, id), isNew);
        });
    for (const SideDungeonInfo& dungeon : SideDungeonInfo::manager().values())
        watchMissions(dungeon, NotificationPath::DungeonTemp);
    registrations() += DungeonNotificationHelper::registerOnDungeonGroupPathChanged(
        [this](const std::string& stateGroup, const std::string& group) { watchGroup(stateGroup, group); });
}

// Members are destroyed in reverse order of declaration, so `watch` must stay below `lock`: the
// subscription then ends before the lock it listens to is gone.
struct InventoryMonitor::FollowedLock {
    std::unique_ptr<Dungeon::SideDungeonUnlocks::Lock> lock;
    Registration watch;
};

InventoryMonitor::~InventoryMonitor() = default;

// The key holds the state group too, so one dungeon under two state groups has two locks, and each
// updates its own paths.
void InventoryMonitor::watchMissions(const SideDungeonInfo& dungeon, const std::string& stateGroup) {
    // A dungeon without a condition is open from the start.
    std::unique_ptr<FollowedLock>& entry = locks[{stateGroup, dungeon.dungeonGroup + "/" + dungeon.dungeonId}];
    if (!entry)
        entry = std::make_unique<FollowedLock>();
    FollowedLock& followed = *entry;
    // Set up once per entry. The listener calls this method again, and building anew there would
    // replace the lock and its subscription in the middle of their own report.
    if (!followed.lock && !isBlank(dungeon.unlockCondition)) {
        followed.lock = std::make_unique<Dungeon::SideDungeonUnlocks::Lock>(dungeon);
        followed.watch =
            followed.lock->onChanged().subscribe([this, &dungeon, stateGroup] { watchMissions(dungeon, stateGroup); });
    }
    const bool open = !followed.lock || followed.lock->isOpen();
    for (const MissionInfo* mission : MissionInfo::manager().getInfosByWorldId(dungeon.worldId)) {
        const NoticePath path = NotificationPath::getSideDungeonCostNotificationPath(
            stateGroup, dungeon.dungeonGroup, dungeon.dungeonId, mission->missionId);
        // Costs are merged first, so that an item listed twice, say as 2 and 3, is checked as 5.
        if (open)
            watchCosts(path, GameItemExtension::collapse(GameItemFactory::decodeListAs<StackableItem>(mission->costs)));
        else
            putOut(path);
    }
}

void InventoryMonitor::watchGroup(const std::string& stateGroup, const std::string& dungeonGroup) {
    const auto* dungeons = SideDungeonInfo::manager().tryGetInfosByGroup(dungeonGroup);
    if (!dungeons)
        return LogUtil::log("Dungeon group " + dungeonGroup + " not found in SideDungeonInfo");
    for (const SideDungeonInfo* dungeon : *dungeons)
        watchMissions(*dungeon, stateGroup);
}

} // namespace Kelvo::Marchfall
