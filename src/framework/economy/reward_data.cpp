/*
 * Holds a list of reward items, converts it to and from JSON, and compares a predicted list with a
 * received one. The constructors defined here end in the one that drops nulls, so the other
 * methods dereference items unchecked. The comparison keeps a tally by unique key: predicted items
 * add to it, received ones take from it, and the lists match when nothing is left over.
 */
#include "framework/economy/reward_data.h"

#include "core/containers/container_errors.h"
#include "core/json/json.h"
#include "core/throw_error.h"
#include "framework/economy/stackable_item.h"

#include <map>

namespace ZuGameEngine {

namespace {

/// What is still unmatched of one key: the summed amount of stacks, or the number of other items.
class Unmatched {
public:
    // Stacks are tallied in a clone because `increment` and `deduct` change the object, and the
    // original is shared with copies of the reward.
    explicit Unmatched(const GameItem& first) {
        if (first.as<IStackableItem>())
            stack = first.clone();
        else
            count = 1;
    }

    void add(const GameItem& item) {
        if (stack)
            mutableStack().increment(stackOf(item));
        else
            ++count;
    }

    void remove(const GameItem& item) {
        if (stack)
            mutableStack().deduct(stackOf(item));
        else
            --count;
    }

    bool isZero() const { return stack ? stack->as<IStackableItem>()->isZero() : count == 0; }

private:
    IStackableItem& mutableStack() { return dynamic_cast<IStackableItem&>(*stack); }

    static const IStackableItem& stackOf(const GameItem& item) {
        const auto* stack = item.as<IStackableItem>();
        if (!stack)
            throwError<ArgumentException>("Invalid stackable item: " + item.uniqueKey());
        return *stack;
    }

    std::shared_ptr<GameItem> stack; // a copy of the first predicted stack of the key
    int count = 0;
};

} // namespace

RewardData::RewardData(GameItemList rewardItems) : rewards_(std::move(rewardItems)) {
    std::erase(rewards_, nullptr);
}

RewardData::RewardData(const StackableList& rewardItems)
    : RewardData(GameItemList(rewardItems.begin(), rewardItems.end())) {}

RewardData::RewardData(GameItemPtr rewardItem) : RewardData(GameItemList{std::move(rewardItem)}) {}

RewardData::RewardData(const std::vector<std::string>& rewardStrings, const GameItemResolver& customResolver)
    : RewardData(GameItemFactory::decodeList(rewardStrings, {}, customResolver)) {}

RewardData RewardData::predictReward(const std::vector<std::string>& rewardStrings) {
    return RewardData(rewardStrings, GameItemResolverHelper::randomVariableResolver);
}

RewardData RewardData::fromJson(const Json& data) {
    GameItemList items;
    for (const Json& itemMap : data.asArray())
        items.push_back(GameItemFactory::convert(itemMap));
    return RewardData(std::move(items));
}

Json RewardData::toJson() const {
    Json data = Json::array();
    for (const GameItemPtr& item : rewards_)
        data.push(item->toJson());
    return data;
}

const GameItemPtr& RewardData::operator[](int index) const {
    return rewards_[ContainerErrors::checkedIndex(index, rewards_.size())];
}

// Order does not matter, and stacks may be split differently: predicted stacks of 10 and 5 with
// one key sum to 15, so a single received 15 leaves zero and matches. A predicted stack of zero
// still makes an entry, which a received zero stack must clear.
bool RewardData::validate(const RewardData& result) const {
    std::map<std::string, Unmatched> unmatched;
    for (const GameItemPtr& item : rewards_) {
        if (const auto entry = unmatched.find(item->uniqueKey()); entry != unmatched.end())
            entry->second.add(*item);
        else
            unmatched.emplace(item->uniqueKey(), Unmatched(*item));
    }
    // Each item received takes its share off what was predicted of its key; one that finds nothing left of its key,
    // even a stack of nothing, was not predicted.
    for (const GameItemPtr& item : result) {
        const auto entry = unmatched.find(item->uniqueKey());
        if (entry == unmatched.end())
            return false;
        entry->second.remove(*item);
        // Erasing at zero makes a further item of the key fail at `find`: with two equal unique
        // items predicted and three received, the count goes 2, 1, 0, and the third is refused.
        if (entry->second.isZero())
            unmatched.erase(entry);
    }
    return unmatched.empty();
}

} // namespace ZuGameEngine
