#include "framework/economy/reward_data.h"

#include "core/containers/container_errors.h"
#include "core/json/json.h"
#include "core/numbers/big_int.h"
#include "framework/economy/stackable_item.h"

#include <map>

namespace ZuGameEngine {

namespace {

/// By key: the summed amount of stacks, and the number of other items.
std::map<std::string, BigInt> tally(const RewardData& rewards) {
    std::map<std::string, BigInt> totals;
    for (const GameItemPtr& item : rewards) {
        const auto* stack = item->as<StackableItem>();
        totals[item->uniqueKey()] += stack ? stack->bigAmount() : 1;
    }
    return totals;
}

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

bool RewardData::validate(const RewardData& result) const {
    return tally(*this) == tally(result);
}

} // namespace ZuGameEngine
