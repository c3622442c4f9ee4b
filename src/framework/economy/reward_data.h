#pragma once

#include "framework/economy/game_item_factory.h"

namespace ZuGameEngine {

/// What the player is given: items in their order, never a null one. Equal stacks stay apart unless its maker merged
/// them. Copies share the items.
class RewardData {
public:
    RewardData() = default;
    explicit RewardData(GameItemList rewardItems);
    explicit RewardData(const StackableList& rewardItems);
    explicit RewardData(GameItemPtr rewardItem);
    explicit RewardData(const std::vector<std::string>& rewardStrings, const GameItemResolver& customResolver = {});

    /// The reward of a table record, its random arguments rolled now.
    static RewardData predictReward(const std::vector<std::string>& rewardStrings);
    static RewardData fromJson(const Json& data);
    Json toJson() const;

    const GameItemList& rewards() const { return rewards_; }
    int count() const { return static_cast<int>(rewards_.size()); }
    bool empty() const { return rewards_.empty(); }
    const GameItemPtr& operator[](int index) const;
    auto begin() const { return rewards_.begin(); }
    auto end() const { return rewards_.end(); }
    /// Null when there is none.
    GameItemPtr first() const { return empty() ? nullptr : rewards_.front(); }

    /// Whether `result` holds exactly these items, stacks compared by their summed amounts. Each item of `result` is
    /// matched against what remains of its key, so one that comes after its key is used up, even a stack of nothing,
    /// fails the match. Stacks of one key but of different kinds are an `ArgumentException`.
    bool validate(const RewardData& result) const;

private:
    GameItemList rewards_;
};

} // namespace ZuGameEngine
