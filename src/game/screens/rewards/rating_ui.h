#pragma once

#include "core/singleton.h"
#include "framework/conditions/fwd.h"
#include "game/info/namespaces.h"
#include "ui/elements/interactive.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

/// Asks once, after the login popups, for a review in the store. Answered either way, it is never offered again.
class RatingUI final : public AnimatedPopupPanelElement, public Singleton<RatingUI> {
public:
    static constexpr const char* STATISTICS_RATING_COMPLETE_KEY = "RatingComplete";
    static constexpr const char* GAME_SETTING_RATING_CONDITION_KEY = "ratingCondition";
    static constexpr const char* GAME_SETTING_RATING_REWARDS_KEY = "ratingRewards";

    RatingUI();

    /// Shows the prompt when it is due.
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
