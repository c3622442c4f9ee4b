#pragma once

#include "core/text/localization_key.h"
#include "core/time/date_time.h"
#include "framework/economy/fwd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Rewards that go to the mailbox instead of straight to the player: apart from the rest of the dispatcher, as only the
// few places that send mail need dates and translated texts.

namespace ZuGameEngine {

/// A reward on its way to the mailbox.
struct RewardMail {
    std::string title;
    std::string message;
    bool localized = false; ///< Whether the two texts are localization keys.
    std::vector<std::string> rewards;
    std::optional<DateTime> expireAt;
};

namespace RewardDispatcher {

void sendToMailbox(const RewardData& rewards, const std::string& title, const std::string& message = {},
                   std::optional<DateTime> expireAt = {});
void sendLocalizedToMailbox(const RewardData& rewards, const LocalizationKey& title,
                            const LocalizationKey& message = {}, std::optional<DateTime> expireAt = {});

/// Where the rewards sent to the mailbox go. The application implements it over the mail and installs it before any
/// reward can be given.
class Mailbox {
public:
    virtual ~Mailbox() = default;

    virtual void receive(const RewardMail& mail) = 0;
};
/// Sending to the mailbox while none is installed is an `InvalidOperationException`.
void setMailbox(std::shared_ptr<Mailbox> mailbox);

} // namespace RewardDispatcher

} // namespace ZuGameEngine
