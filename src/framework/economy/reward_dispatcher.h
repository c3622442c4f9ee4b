#pragma once

#include "core/futures/fwd.h"
#include "framework/economy/reward_data.h"

#include <optional>

namespace ZuEngine {
template <typename... Args>
class Event;
}

namespace ZuGameEngine {

/// Hands an item to the feature that owns it, and appends to `rewardItems` what the player received.
using RewardItemDispatcher = std::function<void(const GameItemPtr& item, GameItemList& rewardItems)>;

/// Gives rewards: each item goes to the dispatcher of its type, or else to the inventory.
namespace RewardDispatcher {

/// `processRewards`, then `onDispatchedRewards`.
void dispatch(const RewardData& rewards);
/// Gives the items and counts what was received. When one fails, those before it stay given and nothing is counted.
void processRewards(const RewardData& rewards);
const Event<RewardData>& onDispatchedRewards();

/// Shows the displayable items in the reward notice, and gives its answer.
Future<bool> mapWithNotice(const RewardData& rewards);
void showNotice(const RewardData& rewards);

/// A second dispatcher for a type is an `ArgumentException`.
void registerCustomDispatcher(const std::string& type, RewardItemDispatcher dispatcher);
/// Shows a reward notice and answers when the player is done with it. The application implements it over the screens
/// and installs it before any screen is made.
class NoticePresenter {
public:
    virtual ~NoticePresenter() = default;

    virtual Future<bool> inquire(const RewardData& rewards) = 0;
};
/// A notice while none is installed is an `InvalidOperationException`.
void setNoticePresenter(std::shared_ptr<NoticePresenter> presenter);

} // namespace RewardDispatcher

} // namespace ZuGameEngine
