/*
 * Keeps the mailbox in one keyed set, from which the claimed and unclaimed views are filtered.
 * Mails enter from stored data, from the mail service or through `createMail`, and a listener on
 * the set schedules their removal at expiry. Collecting checks every requested mail first, then
 * tells the service, marks the mails claimed and dispatches their rewards.
 */
#include "framework/mail/mail_controller.h"

#include "core/containers/lists.h"
#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/futures/validation.h"
#include "core/lifetime.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "core/values/guid.h"
#include "core/views/views.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/reward_mail.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"

#include <algorithm>
#include <map>

namespace ZuGameEngine {

namespace {

constexpr const char* mailsKey = "mails";
/// A later expiry is left to a later start.
constexpr TimeSpan expiryHorizon = TimeSpan::fromDays(30);

// The default service offers no mails, so a refresh through it adds nothing to the mailbox.
struct DummyMailService final : IMailService {
    Future<std::vector<Mail>> getMails() override { return futures::success(std::vector<Mail>()); }
    Future<CollectMailsResult> collectMails(const std::vector<std::string>&) override { return {}; }
};

// A localized text is a key and goes into the localized field; otherwise it is the text itself.
// Either way the other field of the pair stays at its default. The creation time and claimed flag
// are left to `createMail`.
Mail toMail(std::string mailId, const RewardMail& sent) {
    Mail mail{.mailId = std::move(mailId), .rewards = sent.rewards, .expireAt = sent.expireAt};
    (sent.localized ? mail.localizedTitle.key : mail.title) = sent.title;
    (sent.localized ? mail.localizedMessage.key : mail.message) = sent.message;
    return mail;
}

} // namespace

std::unique_ptr<IMailService> IMailService::createDefault() {
    return std::make_unique<DummyMailService>();
}

bool Mail::isExpired() const {
    // A mail without an expiry never expires, and one is still valid at the exact moment of its
    // expiry.
    return expireAt && SynchronizedTime::now() > *expireAt;
}

// By mail id. Dropping an entry cancels its task, so erasing is all that is needed to call off a
// removal.
struct MailController::ExpiryTasks : std::map<std::string, Registration> {};

MailController::MailController()
    : mailSet(KeyedSet<std::string, Mail>::create(&Mail::mailId)),
      claimedMails_(mailSet->values()->filterBy(&Mail::isClaimed)),
      unclaimedMails_(mailSet->values()->filterBy([](const Mail& mail) { return !mail.isClaimed; })),
      expiryTasks(std::make_unique<ExpiryTasks>()) {
    // Serves for added and for changed mails alike, so a mail that arrives again with another
    // expiry gets a new task in place of the old.
    const auto schedule = [this](const std::string&, const Mail& mail, const auto&...) { scheduleExpiry(mail); };
    expiryWatch = std::make_unique<Registration>(mailSet->subscribe(
        schedule, [this](const std::string& id, const Mail&) { expiryTasks->erase(id); }, schedule));
}

// Defined here because destroying the pointer to `ExpiryTasks` needs the complete type.
MailController::~MailController() = default;

MapPtr<std::string, Mail> MailController::mails() const {
    return mailSet;
}

void MailController::load(const UserData& data) {
    persist(data, mailSet, {mailsKey, keyMember("mailId"), Protocol::fromJson<Mail>, [](const Mail& mail) {
                                return Protocol::toJson(mail);
                            }});
    // Mails that ran out while the game was not running go at once, claimed or not. Their ids are
    // listed first, so the set is not changed while it is being walked.
    mailSet->removeRange(ListExtension::toListWhere(mailSet->valueList(), &Mail::isExpired, &Mail::mailId));
}

void MailController::scheduleExpiry(const Mail& mail) {
    // Dropped before the check below, so that a mail whose expiry was taken away or moved beyond
    // the horizon does not keep its old task.
    expiryTasks->erase(mail.mailId);
    // An expiry 10 days ahead gets a task, one 45 days ahead gets none. The task captures the id
    // by copy, as the mail reference need not outlast this call.
    if (!mail.expireAt || SynchronizedTime::timeUntil(*mail.expireAt) > expiryHorizon)
        return;
    (*expiryTasks)[mail.mailId] = cancelWhenDropped(
        SynchronizedScheduler::Shared().addTask(*mail.expireAt, [this, id = mail.mailId] { mailSet->remove(id); }));
}

std::string MailController::generateMailId() const {
    std::string mailId;
    do {
        mailId = Guid::newGuid().toString();
    } while (mailSet->containsKey(mailId));
    return mailId;
}

void MailController::receive(const RewardMail& sent) {
    // The id is new, so that the mail cannot be refused.
    createMail(toMail(generateMailId(), sent));
}

Validation<> MailController::createMail(Mail mail) {
    if (mailSet->containsKey(mail.mailId))
        return SanityCheckException::create(ErrorMessage::SANITY_CHECK_FAILED);
    // Whatever the caller put into these two fields is replaced, and before the mail is added, so
    // that listeners already see the final values.
    mail.createdAt = SynchronizedTime::now();
    mail.isClaimed = false;
    mailSet->add(mail);
    return Validation<>::success();
}

Future<RewardData> MailController::collectMail(const std::string& mailId) {
    return collectMails({mailId});
}

Future<RewardData> MailController::collectMails(const std::vector<std::string>& mailIds) {
    if (mailIds.empty())
        return ZuException::reject<RewardData>(ErrorMessage::NO_CLAIMABLE_ITEM);
    // Passing through a set makes a repeated id count once: a, a, b pays the rewards of a and b.
    const std::vector<std::string> ids = ListExtension::toList(ListExtension::toSet(mailIds));
    std::vector<std::string> items;
    // Nothing is changed in this loop, so a single unknown or already claimed id refuses the whole
    // request and leaves the other mails as they were.
    for (const std::string& id : ids) {
        const auto mail = mailSet->tryGetValue(id);
        if (!mail)
            return SanityCheckException::reject<RewardData>(ErrorMessage::NOT_FOUND);
        if (mail->isClaimed)
            return SanityCheckException::reject<RewardData>(ErrorMessage::ALREADY_CLAIMED);
        ListExtension::addRange(items, mail->rewards);
    }

    // Called only once all checks have passed. The rewards below do not wait for its answer.
    ServiceManager::getService<IMailService>()->collectMails(ids);
    return Future(Validation<RewardData>::of([&] {
        // Worked out before any mail is marked: if a reward cannot be read, the exception ends up
        // in the validation and the mails stay unclaimed.
        RewardData rewards = RewardData::predictReward(items);
        // Marked before the dispatch, so that anything reacting to the rewards already finds these
        // mails claimed.
        for (const std::string& id : ids)
            mailSet->update(id, [](Mail& mail) { mail.isClaimed = true; });
        RewardDispatcher::dispatch(rewards);
        return rewards;
    }));
}

/// A mail kept from a newer version may carry a reward that this version cannot read: it waits, unclaimed, for the
/// version that can, rather than keep the other mails from being claimed all at once.
Future<RewardData> MailController::collectAllMails() {
    // One unreadable reward holds back its whole mail. A mail without rewards counts as readable
    // and is claimed with the rest.
    const auto isReadable = [](const Mail& mail) {
        return std::ranges::all_of(mail.rewards, [](const std::string& reward) {
            return !Validation<GameItemPtr>::of([&] { return GameItemFactory::decode(reward); }).hasException();
        });
    };
    std::vector<std::string> ids;
    for (const Mail& mail : unclaimedMails_->toVector()) {
        if (isReadable(mail))
            ids.push_back(mail.mailId);
    }
    // When no mail qualifies, the empty list is rejected there with NO_CLAIMABLE_ITEM.
    return collectMails(ids);
}

void MailController::removeAllClaimedMails() {
    // The ids are copied out first, as each removal also changes the claimed view.
    mailSet->removeRange(ListExtension::toList(claimedMails_->toVector(), &Mail::mailId));
}

Future<> MailController::refreshMailbox() {
    return ServiceManager::getService<IMailService>()
        ->getMails()
        .map([this, token = lifetime().token()](const std::vector<Mail>& fetched) {
            // The answer may come after the controller is gone, so `this` is touched only while
            // the token is alive. Fetched mails replace those with the same id, and mails the
            // service does not list stay.
            if (token.isAlive())
                mailSet->upsertRange(fetched);
        })
        .asAny();
}

ZU_SINGLETON_ACCESSORS(MailController)

} // namespace ZuGameEngine
