/*
 * Gives out rewards, mails them or shows them in a notice. Giving looks up a dispatcher by item
 * type, falls back to the inventory, and passes what was received on to the statistics; mailing
 * only encodes the items into a message. Dispatchers, mailbox, presenter and event live in one
 * shared `Receivers`, so the mailbox and the presenter must be set before the calls that use them.
 */
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/reward_mail.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/type_registry.h"
#include "framework/statistics/statistics_controller.h"

namespace ZuGameEngine::RewardDispatcher {

namespace {

struct Receivers : Singleton<Receivers> {
    Receivers() {
        // This handler appends nothing, so display items reach neither the inventory nor the
        // statistics.
        customDispatchers.add(ItemTypes::Display, [](const GameItemPtr&, GameItemList&) {});
    }

    SmartEvent<RewardData> dispatched;
    TypeRegistry<RewardItemDispatcher> customDispatchers;
    std::shared_ptr<Mailbox> mailbox;
    std::shared_ptr<NoticePresenter> notices;
};

void send(const RewardData& rewards, RewardMail mail) {
    const std::shared_ptr<Mailbox> mailbox = Receivers::instance().mailbox;
    if (!mailbox)
        throwError<InvalidOperationException>("the mailbox is not installed");
    for (const GameItemPtr& item : rewards)
        mail.rewards.push_back(GameItemFactory::encode(*item));
    mailbox->receive(mail);
}

} // namespace

void dispatch(const RewardData& rewards) {
    // Listeners run after the items are given, so they see the updated state; if giving throws,
    // the event does not fire.
    processRewards(rewards);
    Receivers::instance().dispatched.fire(rewards);
}

void processRewards(const RewardData& rewards) {
    GameItemList received;
    received.reserve(rewards.rewards().size());
    for (const GameItemPtr& item : rewards) {
        // A dispatcher fills the list itself and may leave its item out or add others; for the
        // inventory, the item is appended here.
        if (const auto* dispatcher = Receivers::instance().customDispatchers.find(item->itemType())) {
            (*dispatcher)(item, received);
        } else {
            InventoryController::instance().addGameItem(item);
            received.push_back(item);
        }
    }
    StatisticsController::instance().receiveRewards(received);
}

const Event<RewardData>& onDispatchedRewards() {
    return Receivers::instance().dispatched;
}

void sendToMailbox(const RewardData& rewards, const std::string& title, const std::string& message,
                   std::optional<DateTime> expireAt) {
    send(rewards, {.title = title, .message = message, .expireAt = expireAt});
}

void sendLocalizedToMailbox(const RewardData& rewards, const LocalizationKey& title, const LocalizationKey& message,
                            std::optional<DateTime> expireAt) {
    // The mail carries the keys rather than translated text, and the `localized` flag tells them
    // from literal text.
    send(rewards, {.title = title.key, .message = message.key, .localized = true, .expireAt = expireAt});
}

Future<bool> mapWithNotice(const RewardData& rewards) {
    const std::shared_ptr<NoticePresenter> notices = Receivers::instance().notices;
    if (!notices)
        throwError<InvalidOperationException>("the reward notice is not installed");
    GameItemList shown = rewards.rewards();
    // Filters a copy, so the caller's reward keeps its other items. The presenter is asked even
    // when nothing is left to show.
    std::erase_if(shown, [](const GameItemPtr& item) { return !item->as<IDisplayableItem>(); });
    return notices->inquire(RewardData(std::move(shown)));
}

void showNotice(const RewardData& rewards) {
    mapWithNotice(rewards);
}

void registerCustomDispatcher(const std::string& type, RewardItemDispatcher dispatcher) {
    Receivers::instance().customDispatchers.add(type, std::move(dispatcher));
}

void setMailbox(std::shared_ptr<Mailbox> mailbox) {
    Receivers::instance().mailbox = std::move(mailbox);
}

void setNoticePresenter(std::shared_ptr<NoticePresenter> presenter) {
    Receivers::instance().notices = std::move(presenter);
}

} // namespace ZuGameEngine::RewardDispatcher
