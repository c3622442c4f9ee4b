#pragma once

#include "core/lifetime.h"
#include "framework/economy/fwd.h"
#include "game/info/namespaces.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"
#include "ui/panels/request_popup.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::UI {

class CurrencyElement;

/// A question with two answers. The back key, or a newer question, aborts it.
class BooleanRequestConfirmationUI final : public AsyncRequestAnimatedPopupPanelElement<bool> {
public:
    static BooleanRequestConfirmationUI& instance();
    static bool hasInstance();
    BooleanRequestConfirmationUI(const BooleanRequestConfirmationUI&) = delete;
    BooleanRequestConfirmationUI& operator=(const BooleanRequestConfirmationUI&) = delete;
    BooleanRequestConfirmationUI() = default;

    /// With "Yes" and "No".
    Future<bool> show(const std::string& title, const std::string& message);
    Future<bool> show(const std::string& title, const std::string& message, const std::string& confirmButtonText,
                      const std::string& cancelButtonText);

private:
    ButtonElement& confirmButton = add<ButtonElement>("confirmButton", [this] { hideAndResolve(true); });
    ButtonElement& cancelButton = add<ButtonElement>("cancelButton", [this] { hideAndResolve(false); });
};

/// A question that lists amounts of currency. Closing it answers false.
class ConfirmCurrencyMessageUI final : public AsyncRequestAnimatedPopupPanelElement<bool> {
public:
    static ConfirmCurrencyMessageUI& instance();
    static bool hasInstance();
    ConfirmCurrencyMessageUI(const ConfirmCurrencyMessageUI&) = delete;
    ConfirmCurrencyMessageUI& operator=(const ConfirmCurrencyMessageUI&) = delete;

    ConfirmCurrencyMessageUI();
    /// Throws for an item that is no currency.
    Future<bool> inquire(const std::string& title, const std::string& message, const StackableList& currencyItem);

private:
    UISequence<CurrencyElement>& currencies;
};

/// A title and a few sentences.
class InformationUI final : public AnimatedPopupPanelElement {
public:
    static InformationUI& instance();
    static bool hasInstance();
    InformationUI(const InformationUI&) = delete;
    InformationUI& operator=(const InformationUI&) = delete;

    InformationUI();
    void inquire(const std::string& title, const std::string& description);
};

/// The curtain over a change of stage. The back key does nothing while it is shown.
class InGameLoadingUI final : public AnimatedPopupPanelElement {
public:
    static InGameLoadingUI& instance();
    static bool hasInstance();
    InGameLoadingUI(const InGameLoadingUI&) = delete;
    InGameLoadingUI& operator=(const InGameLoadingUI&) = delete;
    InGameLoadingUI() = default;

    /// Of two overlapping waits, the first to complete ends it.
    void showWhileWaiting(const Future<>& future);
    void hidePanel() override;

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    bool backKeyBlocked = false; // a show while it is up, or a second hide, must not count twice
    Lifetime lifetime;
};

template <class T>
Future<T> showInGameLoadingWhileWaiting(Future<T> future) {
    InGameLoadingUI::instance().showWhileWaiting(future.asAny());
    return future;
}

/// Hosts the joystick and the pinch area, which are all in its view.
class JoystickUI final : public UIPanelElement {
public:
    static JoystickUI& instance();
    static bool hasInstance();
    JoystickUI(const JoystickUI&) = delete;
    JoystickUI& operator=(const JoystickUI&) = delete;
    JoystickUI() = default;
};

/// The story that a new player is told once.
class NewPlayerStoryUI final : public PopupPanelElement {
public:
    static NewPlayerStoryUI& instance();
    static bool hasInstance();
    NewPlayerStoryUI(const NewPlayerStoryUI&) = delete;
    NewPlayerStoryUI& operator=(const NewPlayerStoryUI&) = delete;

    static constexpr double ANIM_DURATION = 17;

    NewPlayerStoryUI();
    ~NewPlayerStoryUI() override;
    /// Answers true when the story has run to its end, and false when it was skipped.
    Future<bool> inquire();
    /// As the skip button.
    void hidePanel() override { hideAndResolve(false); }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void hideAndResolve(bool ranToEnd);

    /// Held by pointer, with the destructor out of line, so that this header needs only the futures' names.
    std::unique_ptr<Promise<bool>> promise;
    std::unique_ptr<Registration> cancelAction; // by pointer, so that this header needs only the token's name
};

} // namespace Kelvo::Marchfall::UI
