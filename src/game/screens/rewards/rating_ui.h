#pragma once

#include "core/events/registration.h"
#include "core/lifetime.h"
#include "framework/conditions/fwd.h"
#include "game/info/namespaces.h"
#include "ui/elements/interactive.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

/// Asks once, after the login popups, for a review in the store. Answered either way, it is never offered again. It
/// waits for the player to be on the home screen with nothing open, so that it never comes over a defeat.
class RatingUI final : public AnimatedPopupPanelElement {
public:
    static RatingUI& instance();
    static bool hasInstance();
    RatingUI(const RatingUI&) = delete;
    RatingUI& operator=(const RatingUI&) = delete;

    static constexpr const char* QUEUE_KEY = "RatingUI";

    RatingUI();

    /// Shows the prompt when it is due, at the next quiet moment on the home screen.
    void inquire();
    void onRateButtonClicked();
    void onCloseButtonClicked();
    static bool isComplete();

private:
    void grantAndComplete();

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { onCloseButtonClicked(); });
    ButtonElement& rateButton = add<ButtonElement>("rateButton", [this] { onRateButtonClicked(); });
    ConditionPtr ratingCondition;
    Registration stateWatch;
    Lifetime lifetime;
};

} // namespace Kelvo::Marchfall::UI
