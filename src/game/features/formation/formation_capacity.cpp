/*
 * Works out how many characters and heroes a formation may hold, and checks a formation against
 * that. The unlocked capacity is an observable number, cached by formation key and recounted
 * whenever one of its unlock conditions changes. The limits combine its current value with the
 * size table, and the refusal check applies them to the placed characters. The cache is emptied
 * before a restart, so the conditions are made anew afterwards.
 */
#include "game/features/formation/formation_capacity.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "framework/conditions/condition_factory.h"
#include "framework/formation/formation_record.h"
#include "framework/game_states/game_state_machine.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/info/formation_info.h"

#include <algorithm>
#include <map>

namespace Kelvo::Marchfall::FormationCapacity {

namespace {

/// Counts the slots of one row that are free from the start or whose condition is met.
class Capacity {
public:
    explicit Capacity(const FormationCapacityUnlockInfo& row) : slotCount(static_cast<int>(row.infos.size())) {
        for (const FormationCapacityUnlockConditionInfo& slot : row.infos) {
            // A slot without a condition is in slotCount but never among the conditions, so it
            // always counts as unlocked.
            if (isBlank(slot.condition))
                continue;
            conditions.push_back(ConditionFactory::makeCondition(slot.condition));
            // The callback holds this, so a Capacity must stay where it was built. The cache sees
            // to that: it builds each one in place, and a std::map does not move its elements.
            watches += conditions.back()->onCompletionChanged().subscribe([this] { recount(); });
        }
        // The events report changes only, so the first count has to be made here.
        recount();
    }

    const MutableSingleSeqPtr<int> unlocked = MutableSingleSeq<int>::create();

private:
    void recount() {
        // Counts the conditions that are not completed. With 5 slots, 3 of them with conditions
        // and 1 of those unmet, 5 - 1 = 4 are unlocked.
        const auto locked = std::ranges::count(conditions, false, &ICondition::isCompleted);
        unlocked->setContent(slotCount - static_cast<int>(locked));
    }

    int slotCount;
    ConditionList conditions;
    // Declared after the conditions so that it is destroyed first, and the subscriptions end while
    // their conditions still exist.
    RegistrationGroup watches;
};

struct Cache : Singleton<Cache> {
    std::map<std::string, Capacity> capacities;
    Registration restartWatch = GameStateMachine::instance().onBeforeRestart([this] { capacities.clear(); });
};

} // namespace

SingleSeqPtr<int> getSingleSeq(const std::string& formationKey) {
    const auto& row = FormationCapacityUnlockInfo::manager().at(formationKey);
    // Builds the entry on the first request only; later calls get the same sequence, so its
    // observers share one set of conditions.
    return Cache::instance().capacities.try_emplace(row.key, row).first->second.unlocked;
}

// The highest capacity that the table offers, whether or not its conditions are met; 0 for a key
// without a row.
int getMaxCapacity(const std::string& formationKey) {
    int maxCapacity = 0;
    if (const FormationCapacityUnlockInfo* unlocks = FormationCapacityUnlockInfo::manager().get(formationKey)) {
        for (const FormationCapacityUnlockConditionInfo& unlock : unlocks->infos)
            maxCapacity = std::max(maxCapacity, unlock.capacity);
    }
    return maxCapacity;
}

int getUnlockDisplayStage(const std::string& formationKey, int capacity) {
    int displayStage = 0;
    if (const FormationCapacityUnlockInfo* unlocks = FormationCapacityUnlockInfo::manager().get(formationKey)) {
        for (const FormationCapacityUnlockConditionInfo& unlock : unlocks->infos) {
            // If several slots name the same capacity, the last one wins; without a match the
            // stage stays 0.
            if (unlock.capacity == capacity)
                displayStage = unlock.displayStage;
        }
    }
    return displayStage;
}

Limits getLimits(const std::string& formationKey) {
    Limits limits{.capacity = getSingleSeq(formationKey)->contentOr(0)};
    if (const FormationSizeInfo* size = FormationSizeInfo::manager().get(formationKey)) {
        for (const FormationSizeUnlockInfo& step : size->unlockInfo) {
            // The last step within reach wins, so the steps need to be in ascending order. With
            // steps at capacities 3 and 5, a capacity of 4 takes the counts of the first.
            if (step.capacity <= limits.capacity) {
                limits.slotCount = step.count;
                limits.heroCount = step.heroCount;
            }
        }
    }
    return limits;
}

// Returns an error code, or an empty string if the formation fits.
std::string refusalOf(const std::string& formationKey, const FormationRecord& formation) {
    const Limits limits = getLimits(formationKey);
    const auto characters = CharacterGalleryController::instance().characterMap();
    int placed = 0;
    int heroes = 0;
    for (int index = 0; index < static_cast<int>(formation.characters.size()); ++index) {
        const std::string& id = formation.characters[index];
        if (isBlank(id))
            continue;
        // Two separate limits: the position must lie within the open slots, and the number of
        // filled ones within the capacity. Blank slots use up positions but no capacity.
        if (index >= limits.slotCount || ++placed > limits.capacity)
            return ERROR_FORMATION_NOT_ENOUGH_SPACE;
        const CharacterItemPtr character = characters->valueOr(id, nullptr);
        // The hero count goes up only for characters of the hero type. An id that the gallery does
        // not know still took up capacity above.
        if (character && character->characterType() == CharacterType::Hero && ++heroes > limits.heroCount)
            return ERROR_FORMATION_NO_HERO_SPACE;
    }
    return {};
}

// A sequence handed out earlier is no longer updated after this; callers have to fetch a new one.
void clearCache(const std::string& formationKey) {
    Cache::instance().capacities.erase(formationKey);
}

void clearCache() {
    Cache::instance().capacities.clear();
}

} // namespace Kelvo::Marchfall::FormationCapacity
