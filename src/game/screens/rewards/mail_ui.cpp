/*
 * Fills the mailbox popup and carries out its collect and delete actions. The constructor derives
 * one row per mail from the controller's collection, then subscribes to that collection so that
 * the empty note and the bulk buttons follow it. Taps go through static functions to the mail
 * controller; collected rewards come back as a future, whose success opens the reward notice.
 */
#include "game/screens/rewards/mail_ui.h"

#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/futures/future.h"
#include "core/futures/validation.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "game/screens/widgets/cell.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

#include <fmt/format.h>

namespace Kelvo::Marchfall::UI {

namespace {

constexpr double deleteDelaySeconds = 0.2;

std::string localizedOr(const LocalizationKey& key, const std::string& plain) {
    return key.hasValue() ? key.localized() : plain;
}

/// A reward that this version cannot read, in a mail kept from a newer one, is left out of the list rather than keep
/// the mailbox, and with it the start of the game, from being made. The mail and its rewards stay in the save.
GameItemList shownRewards(const Mail& mail) {
    GameItemList items;
    for (const std::string& reward : mail.rewards) {
        // Each reward is decoded on its own, so one that throws costs only itself: of three with
        // the second unreadable, the first and third are still listed.
        const auto item = Validation<GameItemPtr>::of([&] { return GameItemFactory::decode(reward); });
        if (item.hasException())
            LogUtil::logWarning(
                fmt::format("The mail {} shows no {}: {}", mail.mailId, reward, item.exception()->message()));
        else
            items.push_back(item.value());
    }
    return items;
}

void showCollected(const Future<RewardData>& collecting) {
    showMiniLoadingWhileWaiting(ErrorHandler::handleFailure(collecting)).onSuccess([](const RewardData& rewards) {
        RewardDispatcher::showNotice(rewards);
    });
}

} // namespace

MailUI::ItemElement::ItemElement(const Mail& mail) : expireAt(mail.expireAt), id(mail.mailId) {
    // The texts are copied into the callback because languageReg keeps it past this constructor,
    // while `mail` is only a reference.
    languageReg = localizeWith([this, title = mail.localizedTitle, plainTitle = mail.title,
                                message = mail.localizedMessage, plainMessage = mail.message] {
        setProperty("title", localizedOr(title, plainTitle));
        setProperty("message", localizedOr(message, plainMessage));
    });
    setLeftClick([mailId = mail.mailId] { collect(mailId); });
    itemList.setItems(shownRewards(mail));
    setCurrentState(mail.isClaimed ? ClaimState::claimed : ClaimState::canClaim);
    setInteractable(!mail.isClaimed);
    expiryState.setCurrentState(activeIf(expireAt.has_value()));
    updateExpireTime();
    scrollRect.scrollToLeft();
}

void MailUI::ItemElement::updateExpireTime() {
    if (expireAt)
        timer.startUntil(*expireAt);
}

MailUI::MailUI() {
    // No expiry counts as the latest date. Unclaimed mails come first, then the sooner expiry, and
    // the id settles ties: an unclaimed mail due tomorrow stands before an unclaimed one without
    // expiry, and a claimed one comes last even if it is due today.
    const auto expiryOf = [](const Mail& mail) { return mail.expireAt.value_or(DateTime::maxValue()); };
    sortedEntries = MailController::instance()
                        .mails()
                        ->values()
                        ->sortBy(&Mail::isClaimed, expiryOf, &Mail::mailId)
                        ->map([](const Mail& mail) { return std::make_shared<ItemElement>(mail); });
    mailList.setSequence(sortedEntries);
    onMailUpdate();
    reg = MailController::instance().mails()->onAnyChange([this] { onMailUpdate(); });
}

void MailUI::onMailUpdate() {
    const MailController& mails = MailController::instance();
    // With two claimed mails and no others, the note is off, delete is on and claim all is off.
    noMail.setEnabled(mails.mails()->empty());
    deleteButton.setInteractable(!mails.claimedMails()->empty());
    claimAllButton.setInteractable(!mails.unclaimedMails()->empty());
}

void MailUI::collect(const std::string& mailId) {
    showCollected(MailController::instance().collectMail(mailId));
}

void MailUI::collectAll() {
    showCollected(MailController::instance().collectAllMails());
}

void MailUI::deleteClaimed() {
    MiniLoadingUI::instance().showPanel();
    // The claimed mails are removed when the task runs, not at the tap. The loading panel is
    // hidden first, so that a removal that throws cannot leave it up.
    UnscaledFrameTimeScheduler::Shared().addTask(deleteDelaySeconds, [] {
        MiniLoadingUI::instance().hidePanel();
        MailController::instance().removeAllClaimedMails();
    });
}

void MailUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    scrollRect.scrollToTop();
    // The rows outlive a showing, so their countdowns are started afresh each time the panel
    // opens.
    for (const auto& entry : *sortedEntries)
        entry->updateExpireTime();
}

ZU_SINGLETON_ACCESSORS(MailUI)

} // namespace Kelvo::Marchfall::UI
