/*
 * Holds the state of the mailbox popup: its buttons, the scrolling list and the rows behind it.
 * The panel keeps a registration on the mail controller's collection, and a row keeps what it
 * needs of its mail, the expiry and the id, instead of the mail itself.
 */
#pragma once

#include "core/events/registration.h"
#include "core/time/date_time.h"
#include "framework/mail/mail_controller.h"
#include "game/info/namespaces.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

/// The mailbox. A tap on a mail collects it; the whole message shows in its row.
class MailUI final : public AnimatedPopupPanelElement {
public:
    static MailUI& instance();
    static bool hasInstance();
    MailUI(const MailUI&) = delete;
    MailUI& operator=(const MailUI&) = delete;

    /// One mail.
    class ItemElement final : public StateButtonElement<ClaimState> {
    public:
        explicit ItemElement(const Mail& mail);
        /// Counts down from now to the expiry.
        void updateExpireTime();
        const std::string& mailId() const { return id; }

    private:
        ScrollRectElement& scrollRect = add<ScrollRectElement>("");
        GameItemUISequence& itemList = add<GameItemUISequence>("");
        StateControl<ActiveInactiveState>& expiryState = add<StateControl<ActiveInactiveState>>("expiryState");
        // Added to the expiry state rather than to the row, since that state is set active only
        // for a mail with an expiry.
        CountdownTimer& timer = expiryState.add<CountdownTimer>("");
        Registration languageReg;
        // Empty when the mail has no expiry; updateExpireTime() then leaves the countdown alone.
        std::optional<DateTime> expireAt;
        std::string id;
    };

    MailUI();

    void onMailUpdate();
    static void collect(const std::string& mailId);
    static void collectAll();
    static void deleteClaimed();
    const Seq<std::shared_ptr<ItemElement>>& entries() const { return *sortedEntries; }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& deleteButton = add<ButtonElement>("deleteButton", [] { deleteClaimed(); });
    ButtonElement& claimAllButton = add<ButtonElement>("claimAllButton", [] { collectAll(); });
    UIElement& noMail = add<UIElement>("noMail");
    UISequence<ItemElement>& mailList = add<UISequence<ItemElement>>("");
    // Set in the constructor; entries() and onPanelShown() dereference it without a test, so it
    // must not be null after that.
    SeqPtr<std::shared_ptr<ItemElement>> sortedEntries;
    Registration reg;
};

} // namespace Kelvo::Marchfall::UI
