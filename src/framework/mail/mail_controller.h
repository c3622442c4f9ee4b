#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/text/localization_key.h"
#include "core/time/date_time.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

#include <map>
#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuGameEngine {

struct RewardMail;

/// A message that carries rewards. Of each text, the localized one counts when it is set.
struct Mail {
    std::string getTitle() const { return localizedTitle.hasValue() ? localizedTitle.localized() : title; }
    std::string getMessage() const { return localizedMessage.hasValue() ? localizedMessage.localized() : message; }
    bool isExpired() const;
    bool hasRewards() const { return !rewards.empty(); }

    std::string mailId;
    std::string title;
    LocalizationKey localizedTitle;
    std::string message;
    LocalizationKey localizedMessage;
    std::vector<std::string> rewards;
    DateTime createdAt;
    std::optional<DateTime> expireAt;
    bool isClaimed = false;
};
BOOST_DESCRIBE_STRUCT(Mail, (),
                      (mailId, title, localizedTitle, message, localizedMessage, rewards, createdAt, expireAt,
                       isClaimed))

struct CollectMailsResult {
    std::vector<Mail> mails;
    RewardData rewards;
};

struct IMailService : IService {
    static std::unique_ptr<IMailService> createDefault();
    virtual Future<std::vector<Mail>> getMails() = 0;
    virtual Future<CollectMailsResult> collectMails(const std::vector<std::string>& mailIds) = 0;
};

/// The mailbox, which `RewardDispatcher::sendToMailbox` fills through the `RewardDispatcher::Mailbox` that the
/// application installs. A mail leaves it when it expires, claimed or not.
class MailController final : public FeatureController {
public:
    static MailController& instance();
    static bool hasInstance();
    MailController(const MailController&) = delete;
    MailController& operator=(const MailController&) = delete;

    MailController();
    ~MailController() override;

    MapPtr<std::string, Mail> mails() const;
    const SeqPtr<Mail>& claimedMails() const { return claimedMails_; }
    const SeqPtr<Mail>& unclaimedMails() const { return unclaimedMails_; }

    std::string generateMailId() const;
    /// Adds the mail, unclaimed and dated now.
    Validation<> createMail(Mail mail);
    /// Adds a mail of rewards that `RewardDispatcher` sent, under a new id.
    void receive(const RewardMail& sent);

    Future<RewardData> collectMail(const std::string& mailId);
    Future<RewardData> collectMails(const std::vector<std::string>& mailIds);
    Future<RewardData> collectAllMails();
    void removeAllClaimedMails();
    /// Fetches what the mail service holds.
    Future<> refreshMailbox();

private:
    void load(const UserData& data) override;
    void scheduleExpiry(const Mail& mail);

    KeyedSetPtr<std::string, Mail> mailSet;
    SeqPtr<Mail> claimedMails_;
    SeqPtr<Mail> unclaimedMails_;
    /// The running expiry timers by mail, and the watch that keeps them, held in the source so that this header needs
    /// no token.
    struct ExpiryTasks;
    std::unique_ptr<ExpiryTasks> expiryTasks;
    std::unique_ptr<Registration> expiryWatch;
};

} // namespace ZuGameEngine
