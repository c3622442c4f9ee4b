/*
 * Keeps the bonuses in force for the whole game in one registry and offers them to units as live
 * sequences. Sources fill separate collections: unconditional, timed, conditional and codex
 * bonuses, which `getModifiers` joins for each kind of character. Timed bonuses pass through a
 * `ModifierGroup` per skill id, and only the strongest one running is published in
 * `itemModifiers`. When a timer ends, it marks its bonus as expired and then publishes the next
 * strongest. Batches count how many are open and fire one event when the outermost closes.
 */
#include "core/events/registration.h"
#include "game/stats/global_modifier.h"

#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/game_states/game_state_machine.h"
#include "game/info/character_info.h"
#include "game/info/squad_info.h"
#include "game/stats/unit_stat.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"

#include <map>

namespace Kelvo::Marchfall::Dungeon {

namespace {

// The first skill id gets 6000, the second 6001 and so on.
constexpr int ITEM_MOD_UID_START = 6000;
constexpr double firstRefreshDelay = 5;
constexpr double refreshInterval = 10;

using ModifierMap = MutableMap<std::string, GlobalModifierPtr>;
using ModifierMapPtr = std::shared_ptr<ModifierMap>;
using ConditionKey = GlobalModifier::ConditionKey;

/// The timed bonuses that run under one skill id, at most one of each strength.
class ModifierGroup {
public:
    using Callback = std::function<void()>;

    // Counts the time from the end of a running bonus of the same rank, or from now if there is
    // none: with 60 seconds left, another 30 make it end in 90. Bonuses of other ranks keep their
    // own times.
    void extend(GlobalModifierPtr modifier, TimeSpan timeSpan, Callback onExpiry) {
        const auto running = items.find(modifier->order);
        const bool isRunning = running != items.end() && !running->second.modifier->isExpired();
        const DateTime from = isRunning ? running->second.expiryTime : SynchronizedTime::now();
        start(std::move(modifier), from + timeSpan, std::move(onExpiry));
    }

    // Counts from now, whatever time was left. The bonus it replaces is expired so that units drop
    // it, except when the same object is set again, since that would end the bonus being started.
    void set(GlobalModifierPtr modifier, TimeSpan timeSpan, Callback onExpiry) {
        if (const auto running = items.find(modifier->order);
            running != items.end() && running->second.modifier != modifier)
            running->second.modifier->setExpired();
        start(std::move(modifier), SynchronizedTime::now() + timeSpan, std::move(onExpiry));
    }

    /// The strongest that still runs, or null.
    GlobalModifierPtr getCurrent() {
        // Expired entries must go first, because the strongest may have ended while a weaker one
        // still runs. With 0.2 for 60 seconds and 0.1 for 600, the second takes over after the
        // first minute and counts for the remaining 540 seconds.
        std::erase_if(items, [](const auto& entry) { return entry.second.modifier->isExpired(); });
        return items.empty() ? nullptr : items.rbegin()->second.modifier;
    }

    // Marks each bonus before letting go of it, since units may still hold the shared objects.
    // Clearing also drops the timers.
    void removeAll() {
        for (const auto& [order, item] : items)
            item.modifier->setExpired();
        items.clear();
    }

private:
    struct Item {
        GlobalModifierPtr modifier;
        DateTime expiryTime;
        // Owns the timer: dropping or overwriting the item cancels it.
        Registration expiryTask;
    };

    // Takes the slot of this rank, creating it if needed. Overwriting the old item cancels its
    // timer, which would otherwise go off at the old time.
    void start(GlobalModifierPtr modifier, DateTime expiryTime, Callback onExpiry) {
        Item& item = items[modifier->order];
        item = {std::move(modifier), expiryTime,
                cancelWhenDropped(SynchronizedScheduler::Shared().addTask(expiryTime, std::move(onExpiry)))};
    }

    // The map sorts by ascending rank, which is why `getCurrent` takes the last entry.
    std::map<int, Item> items; // by order
};

struct Registry : Singleton<Registry> {
    // Creates the map on first request and keeps it from then on, so a sequence handed out before
    // any bonus exists still shows those added later.
    const ModifierMapPtr& conditionalMap(ConditionKey key) {
        ModifierMapPtr& map = conditionalModifiers[key];
        if (!map)
            map = ModifierMap::create();
        return map;
    }

    /// A bonus that has ended stays in `itemModifiers`, expired, until another takes its place.
    void updateCurrentModifier(const std::string& skillId) {
        const GlobalModifierPtr current = itemModifierGroups[skillId].getCurrent();
        // Leaves the entry alone when the strongest hasn't changed, for instance after a weaker
        // bonus was added.
        if (current && itemModifiers->valueOr(skillId) != current)
            itemModifiers->upsert(skillId, current);
    }

    // The callback holds its own copies of the id and the bonus, because it runs long after the
    // call that made it has returned.
    ModifierGroup::Callback expiryOf(const std::string& skillId, const GlobalModifierPtr& modifier) {
        return [this, skillId, modifier] {
            // Must come before the update, which passes over expired bonuses only.
            modifier->setExpired();
            updateCurrentModifier(skillId);
        };
    }

    MutableSeqPtr<GlobalModifierPtr> unconditionalModifiers = MutableSeq<GlobalModifierPtr>::create();
    ModifierMapPtr itemModifiers = ModifierMap::create();
    ModifierMapPtr codexModifiers = ModifierMap::create();
    std::map<ConditionKey, ModifierMapPtr> conditionalModifiers;
    std::map<std::string, ModifierGroup> itemModifierGroups;
    std::map<int, GlobalModifierPtr> squadModifiers;
    // Joined sequences by kind of character and whether they are for side dungeons. They are built
    // once and stay valid because the collections behind them are changed in place and not
    // exchanged.
    std::map<std::pair<ConditionKey, bool>, SeqPtr<GlobalModifierPtr>> modifierSeqCache;
    std::map<std::string, int> modifierIds;

    int openBatches = 0;
    SmartEvent<> batchEnded;

    // Empty until the first unconditional bonus is added.
    std::optional<Registration> refreshTask;
    // Ends the timed bonuses before a restart; the other collections and the ids are untouched by
    // it.
    Registration restartWatch = GameStateMachine::instance().onBeforeRestart(GlobalModifier::clear);
};

} // namespace

int GlobalModifier::generateModifierId(const std::string& id) {
    auto& ids = Registry::instance().modifierIds;
    // The size is read before the insertion, so a new id gets the next free number. This stays
    // unique only as long as nothing is erased from the map.
    return ids.try_emplace(id, ITEM_MOD_UID_START + static_cast<int>(ids.size())).first->second;
}

SeqPtr<GlobalModifierPtr> GlobalModifier::getModifiers(CharacterType characterType, CharacterClass characterClass,
                                                       bool isSideDungeon) {
    Registry& registry = Registry::instance();
    // A reference into the cache, so the assignments below fill it. It stays valid meanwhile
    // because a `std::map` doesn't move its elements.
    SeqPtr<GlobalModifierPtr>& modifiers = registry.modifierSeqCache[{{characterType, characterClass}, isSideDungeon}];
    if (modifiers)
        return modifiers;

    const SeqPtr<GlobalModifierPtr> conditional = getConditionalModifiers(characterType, characterClass);
    const SeqPtr<GlobalModifierPtr> codex = registry.codexModifiers->values();
    if (isSideDungeon)
        modifiers = conditional->join(codex);
    else
        modifiers = registry.unconditionalModifiers->join({registry.itemModifiers->values(), conditional, codex});
    return modifiers;
}

GlobalModifierPtr GlobalModifier::getSquadModifier(const std::string& characterId, int star) {
    const CharacterInfo& info = CharacterInfo::manager().at(characterId);
    if (info.type != CharacterType::Squad)
        return nullptr;
    return getSquadModifier(CharacterSquadUnitInfo::manager().at({info.squadTable, star}).unitCount);
}

// One bonus per count, shared by all squads of that size. Four soldiers give a share of 0.25 each;
// a count below 1 is treated as 1, which avoids dividing by zero.
GlobalModifierPtr GlobalModifier::getSquadModifier(int squadUnitCount) {
    GlobalModifierPtr& modifier = Registry::instance().squadModifiers[squadUnitCount];
    if (!modifier) {
        const float share = 1.f / static_cast<float>(std::max(squadUnitCount, 1));
        modifier = std::make_shared<GlobalModifier>(
            Stat::MaxHealth, std::make_shared<UnitStatModifier::FloatFinalMultiply>(share, 0), 0);
    }
    return modifier;
}

void GlobalModifier::addUnconditionalModifier(GlobalModifierPtr modifier) {
    Registry& registry = Registry::instance();
    if (!registry.refreshTask)
        registry.refreshTask = cancelWhenDropped(
            FrameTimeScheduler::Shared().addRepeatingTask(firstRefreshDelay, refreshInterval, refresh));
    registry.unconditionalModifiers->add(std::move(modifier));
}

void GlobalModifier::refresh() {
    MutableSeq<GlobalModifierPtr>& modifiers = *Registry::instance().unconditionalModifiers;
    // Runs backwards so that a removal only shifts elements that were already checked.
    for (int index = modifiers.count() - 1; index >= 0; --index) {
        if (modifiers.at(index)->isExpired())
            modifiers.removeAt(index);
    }
}

void GlobalModifier::addConditionalModifiersToDictionary(const std::string& skillId, GlobalModifierPtr modifier,
                                                         ConditionKey key) {
    Registry::instance().conditionalMap(key)->upsert(skillId, std::move(modifier));
}

// Goes through every kind of character, as one skill may reach several. The bonuses are taken out
// without being expired, so units have to apply theirs afresh.
void GlobalModifier::removeConditionalModifiers(const std::string& skillId) {
    for (const auto& [key, modifiers] : Registry::instance().conditionalModifiers)
        modifiers->removeIfPresent(skillId);
}

MapPtr<std::string, GlobalModifierPtr> GlobalModifier::getConditionalModifiersMap(CharacterType characterType,
                                                                                  CharacterClass characterClass) {
    return Registry::instance().conditionalMap({characterType, characterClass});
}

SeqPtr<GlobalModifierPtr> GlobalModifier::getConditionalModifiers(CharacterType characterType,
                                                                  CharacterClass characterClass) {
    return getConditionalModifiersMap(characterType, characterClass)->values();
}

MutableMapPtr<std::string, GlobalModifierPtr> GlobalModifier::codexModifiers() {
    return Registry::instance().codexModifiers;
}

void GlobalModifier::addModifier(const std::string& skillId, GlobalModifierPtr modifier, TimeSpan timeSpan) {
    Registry& registry = Registry::instance();
    // `modifier` is copied and not moved, because the callback's argument reads it too and the
    // order in which arguments are evaluated isn't fixed.
    registry.itemModifierGroups[skillId].extend(modifier, timeSpan, registry.expiryOf(skillId, modifier));
    registry.updateCurrentModifier(skillId);
}

void GlobalModifier::setModifier(const std::string& skillId, GlobalModifierPtr modifier, TimeSpan timeSpan) {
    Registry& registry = Registry::instance();
    registry.itemModifierGroups[skillId].set(modifier, timeSpan, registry.expiryOf(skillId, modifier));
    registry.updateCurrentModifier(skillId);
}

// The groups go first so that every bonus is expired by the time it leaves the published map.
void GlobalModifier::clear() {
    Registry& registry = Registry::instance();
    for (auto& [skillId, group] : registry.itemModifierGroups)
        group.removeAll();
    registry.itemModifiers->clear();
}

GlobalModifier::Batch::Batch() : changes(std::in_place) {
    ++Registry::instance().openBatches;
}

GlobalModifier::Batch::~Batch() {
    changes.reset(); // the answers still count as part of the batch
    Registry& registry = Registry::instance();
    // The count drops before the event fires, so `isBatching` is already false for the waiting
    // actions. With two nested batches, the inner one goes from 2 to 1 and returns here.
    if (--registry.openBatches > 0)
        return;
    // A unit that cannot take its bonuses must not take the others' down with it, nor end the operation.
    LogUtil::logFailures([&] { registry.batchEnded.fire(); });
}

bool GlobalModifier::isBatching() {
    return Registry::instance().openBatches > 0;
}

// The batch state isn't checked: an action registered outside a batch waits for the end of the
// next one.
Registration GlobalModifier::afterBatch(std::function<void()> action) {
    return Registry::instance().batchEnded.subscribeOnce(std::move(action));
}

} // namespace Kelvo::Marchfall::Dungeon
