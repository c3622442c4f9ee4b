#pragma once

#include "framework/economy/reward_mail.h"
#include "framework/mail/mail_controller.h"

namespace ZuGameEngine {

/// The mailbox as the game has it: the rewards sent to it become mail in the `MailController`.
class ControllerMailbox final : public RewardDispatcher::Mailbox {
public:
    void receive(const RewardMail& mail) override { MailController::instance().receive(mail); }
};

/// Installs a `ControllerMailbox`.
inline void installMailbox() {
    RewardDispatcher::setMailbox(std::make_shared<ControllerMailbox>());
}

} // namespace ZuGameEngine
