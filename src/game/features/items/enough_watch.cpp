/*
 * Follows the inventory stacks behind a list of costs and calls back when the answer to "can all
 * be paid" flips. Each cost has a flag in a shared target: a single change updates one flag, while
 * changes inside a scope are gathered into one recount of all. The subscriptions reach the target
 * through a weak pointer, so the watch itself can be moved.
 */
#include "game/features/items/enough_watch.h"

#include "core/events/registration.h"
#include "core/numbers/big_int.h"
#include "core/observable/collections.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/stackable_item.h"

#include <algorithm>

namespace Kelvo::Marchfall {

EnoughWatch::EnoughWatch() = default;
EnoughWatch::EnoughWatch(EnoughWatch&&) noexcept = default;
EnoughWatch& EnoughWatch::operator=(EnoughWatch&&) noexcept = default;
EnoughWatch::~EnoughWatch() = default;

void EnoughWatch::watch(const StackableList& costs, Callback onChange) {
    std::vector<std::pair<std::string, std::string>> wanted;
    wanted.reserve(costs.size());
    for (const StackableItemPtr& cost : costs)
        wanted.emplace_back(cost->itemType(), cost->templateId());
    // Compares kinds and ids in order, not amounts. Another order also subscribes anew, because
    // each handler keeps the index of its cost.
    if (!target || wanted != stacks) {
        stop();
        subscriptions = std::make_unique<RegistrationGroup>();
        target = std::make_shared<Target>();
        stacks = std::move(wanted);
        // A handler that still runs after a stop or a change of stacks finds no target and does
        // nothing.
        const std::weak_ptr<Target> followed = target;
        for (std::size_t index = 0; index < stacks.size(); ++index) {
            const std::string& type = stacks[index].first;
            const std::string& id = stacks[index].second;
            const auto take = [followed, index, id](const std::string& key, const StackableItemPtr& owned) {
                const std::shared_ptr<Target> held = followed.lock();
                // The map holds all stacks of the item type, so changes of other ids arrive here
                // too.
                if (key != id || !held)
                    return;
                if (ChangeScope::isOpen())
                    held->stacksChanged.notice();
                else
                    held->take(index, owned);
            };
            // The watch counts from what the player holds now and follows the stacks from here, as a view of them
            // does: a row made while the inventory announces a change (a relic's, as a summon brings its shards)
            // misses nothing of it.
            *subscriptions += InventoryController::instance().getStackableMap(type)->subscribeFollowing(
                take, [take](const std::string& key, const StackableItemPtr&) { take(key, nullptr); },
                [take](const std::string& key, const StackableItemPtr& owned, const StackableItemPtr&) {
                    take(key, owned);
                });
        }
    }
    // The flags are set directly, without telling the callback. Owning 120 of 100 and 3 of 5 gives
    // true and false; two more of the second then tell true.
    target->costs = costs;
    target->covered.assign(costs.size(), false);
    for (std::size_t index = 0; index < costs.size(); ++index)
        target->covered[index] = costs[index]->hasEnough();
    target->onChange = std::move(onChange);
}

// Dropping the target makes the next watch subscribe anew, even for the same stacks.
void EnoughWatch::stop() {
    if (subscriptions)
        subscriptions->unregister();
    subscriptions = nullptr;
    target = nullptr;
    stacks.clear();
}

// A removed stack arrives as null and counts as 0, which still covers a cost of 0.
void EnoughWatch::Target::take(std::size_t index, const StackableItemPtr& owned) {
    const bool before = coversAll();
    covered[index] = (owned ? owned->bigAmount() : BigInt(0)) >= costs[index]->bigAmount();
    tellIfChanged(before);
}

void EnoughWatch::Target::recount() {
    const bool before = coversAll();
    for (std::size_t index = 0; index < costs.size(); ++index)
        covered[index] = costs[index]->hasEnough();
    tellIfChanged(before);
}

void EnoughWatch::Target::tellIfChanged(bool before) {
    if (coversAll() == before)
        return;
    const Callback told = onChange; // the callback may point the watch elsewhere
    told(!before);
}

// An empty list of costs counts as covered.
bool EnoughWatch::Target::coversAll() const {
    return std::ranges::find(covered, false) == covered.end();
}

} // namespace Kelvo::Marchfall
