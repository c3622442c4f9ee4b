#pragma once

#include "core/events/registration.h"
#include "game/screens/dialogs/lose_ui.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

/// Tells of a defeat that the player did not see: the battle went on behind another screen, and its defeat popup
/// answered by itself. Shown once the player is back on the home screen with nothing open, it says which kind of defeat
/// it was and where the party went on, and offers the same ways to grow stronger as the defeat popup.
class DefeatNoticeUI final : public AnimatedPopupPanelElement {
public:
    static DefeatNoticeUI& instance();
    static bool hasInstance();
    DefeatNoticeUI(const DefeatNoticeUI&) = delete;
    DefeatNoticeUI& operator=(const DefeatNoticeUI&) = delete;

    static constexpr const char* QUEUE_KEY = "DefeatNotice";

    DefeatNoticeUI();

    /// Waits for the player on the home screen. A later defeat takes the place of one that still waits.
    void inquireLater(LoseUI::State defeat);
    /// Forgets the defeat that waits, as the player now sees a newer one.
    void forget() { waiting.reset(); }

private:
    void show();

    StateControl<LoseUI::State>& state = add<StateControl<LoseUI::State>>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& okButton = add<ButtonElement>("okButton", [this] { hidePanel(); });
    UISequence<LoseUI::SuggestionElement>& suggestionList = add<UISequence<LoseUI::SuggestionElement>>("");
    SeqPtr<std::shared_ptr<LoseUI::SuggestionElement>> suggestions;
    std::optional<LoseUI::State> waiting;
    Registration restartWatch;
};

} // namespace Kelvo::Marchfall::UI
