#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/economy/quote.h"
#include "framework/notifications/notification_controller.h"
#include "framework/player_data/feature_controller.h"
#include "game/features/accessories/accessory_item.h"
#include "game/features/items/enough_watch.h"
#include "game/stats/global_modifier.h"

#include <map>
#include <vector>

namespace Kelvo::Marchfall {

class CharacterItem;

/// The heroes' accessories: at most one of each type, unlocked by the hero's star, each giving its wearer one bonus.
class AccessoryController final : public FeatureController {
public:
    static AccessoryController& instance();
    static bool hasInstance();
    AccessoryController(const AccessoryController&) = delete;
    AccessoryController& operator=(const AccessoryController&) = delete;

    using AccessoryMap = MapPtr<std::string, AccessoryItemPtr>;
    class Monitor;

    AccessoryController();

    /// Live, by template id, as is a hero's group.
    AccessoryMap accessoryMap() const;
    AccessoryMap getCharacterAccessoryGroup(const std::string& characterId);
    /// As they are now.
    std::map<AccessoryType, AccessoryItemPtr> getCharacterAccessoryTypeGroup(const std::string& characterId) const;
    /// Null when not owned.
    AccessoryItemPtr tryGetAccessory(const std::string& templateId) const;
    bool isAccessoryUnlocked(const std::string& templateId) const;
    bool isCharacterOwnAnyAccessory(const std::string& characterId) const;
    /// Live. A bonus is expired before it is replaced or removed.
    SeqPtr<Dungeon::GlobalModifierPtr> getCharacterAccessoryModifiers(const std::string& characterId);
    /// The bonuses of the hero's accessories that a star level has unlocked, as they are now: a record of the hero
    /// from before an advance has none of the accessories that the advance brought.
    std::vector<Dungeon::GlobalModifierPtr> getCharacterAccessoryModifiers(const std::string& characterId,
                                                                           int starLevel) const;

    /// One slot of a hero's accessories for each row of the table: the accessory of that type that the hero owns, or
    /// none while the row is locked.
    struct Slot {
        const AccessoryInfo* info = nullptr;
        AccessoryItemPtr owned;
    };
    std::vector<Slot> listSlots(const std::string& characterId) const;
    /// The level that every type of accessory of the hero has reached: 0 while one of them is still locked.
    int getLowestAccessoryLevel(const std::string& characterId) const;

    /// An accessory that is still locked, as its slot shows it.
    struct LockedView {
        int maxLevel = 0;
        StackableList costs; ///< of its first level
        const AccessoryLevelInfo* firstLevel = nullptr;
    };
    /// None when the accessory's level table does not exist.
    static std::optional<LockedView> viewLocked(const AccessoryInfo& info);

    void addAccessory(const AccessoryItemPtr& accessory);
    /// Adds what the hero's star has unlocked.
    void checkAddAccessory(const std::string& characterId);
    /// What `upgradeAccessoryLevel` would take now, or why it would refuse.
    Quote quoteUpgradeAccessoryLevel(const std::string& templateId) const;
    /// The quote, applied.
    Validation<> upgradeAccessoryLevel(const std::string& templateId);

private:
    void load(const UserData& data) override;
    void clear() override;

    void checkAddAccessory(const CharacterItem& character);
    void onAccessoryChanged(const AccessoryItemPtr& newItem, const AccessoryItemPtr& oldItem);
    const MutableSeqPtr<Dungeon::GlobalModifierPtr>& modifiersOf(const std::string& characterId);

    KeyedSetPtr<std::string, AccessoryItemPtr> accessorySet;
    std::map<std::string, AccessoryMap> characterAccessoryGroup;
    std::map<std::string, MutableSeqPtr<Dungeon::GlobalModifierPtr>> characterModifierMap;
    std::map<std::string, Dungeon::GlobalModifierPtr> modifierOfAccessory;
};

/// Lights the dot of each accessory whose next level the player can pay for.
class AccessoryController::Monitor final : public NotificationMonitor {
public:
    Monitor();

private:
    void watch(const AccessoryItem& accessory);
    void forget(const AccessoryItem& accessory);

    /// By accessory. A watch keeps following the same stacks over a level, and tells an operation's end only.
    std::map<std::string, EnoughWatch> costWatches;
};

} // namespace Kelvo::Marchfall
