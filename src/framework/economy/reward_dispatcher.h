#pragma once

#include "core/futures/fwd.h"
#include "core/text/localization_key.h"
#include "core/time/date_time.h"
#include "framework/economy/reward_data.h"

#include <optional>

namespace ZuEngine {
template <typename... Args>
class Event;
}

namespace ZuGameEngine {

/// Hands an item to the feature that owns it, and appends to `rewardItems` what the player received.
using RewardItemDispatcher = std::function<void(const GameItemPtr& item, GameItemList& rewardItems)>;

/// A reward on its way to the mailbox.
struct RewardMail {
    std::string title;
    std::string message;
    bool localized = false; ///< Whether the two texts are localization keys.
    std::vector<std::string> rewards;
    std::optional<DateTime> expireAt;
};

/// Gives rewards: each item goes to the dispatcher of its type, or else to the inventory.
namespace RewardDispatcher {

/// `processRewards`, then `onDispatchedRewards`.
void dispatch(const RewardData& rewards);
/// Gives the items and counts what was received. When one fails, those before it stay given and nothing is counted.
void processRewards(const RewardData& rewards);
const Event<RewardData>& onDispatchedRewards();

void sendToMailbox(const RewardData& rewards, const std::string& title, const std::string& message = {},
                   std::optional<DateTime> expireAt = {});
void sendLocalizedToMailbox(const RewardData& rewards, const LocalizationKey& title,
                            const LocalizationKey& message = {}, std::optional<DateTime> expireAt = {});

/// Shows the displayable items in the reward notice, and gives its answer.
Future<bool> mapWithNotice(const RewardData& rewards);
void showNotice(const RewardData& rewards);

/// A second dispatcher for a type is an `ArgumentException`.
void registerCustomDispatcher(const std::string& type, RewardItemDispatcher dispatcher);
/// Where the rewards sent to the mailbox go. The application implements it over the mail and installs it before any
/// reward can be given.
class Mailbox {
public:
    virtual ~Mailbox() = default;

    virtual void receive(const RewardMail& mail) = 0;
};
/// Sending to the mailbox while none is installed is an `InvalidOperationException`.
void setMailbox(std::shared_ptr<Mailbox> mailbox);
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
