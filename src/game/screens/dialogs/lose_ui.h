#pragma once

#include "core/events/registration.h"
#include "game/battle/world/battle_presenter.h"
#include "game/info/namespaces.h"
#include "game/screens/dialogs/muted_popup.h"
#include "ui/core/sequence.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/request_popup.h"

#include <map>

namespace Kelvo::Marchfall::Info {
struct LoseSuggestionInfo;
}

namespace Kelvo::Marchfall::UI {

/// Told after a lost stage or boss fight: which kind of defeat it was, how to grow stronger, and where to go on.
class LoseUI final : public MutedPopup<AsyncRequestAnimatedPopupPanelElement<Dungeon::LoseResponse>> {
public:
    static LoseUI& instance();
    static bool hasInstance();
    LoseUI(const LoseUI&) = delete;
    LoseUI& operator=(const LoseUI&) = delete;

    using Response = Dungeon::LoseResponse;
    enum class State { StageDefeat, BossDefeat, BossTimeout };
    BOOST_DESCRIBE_NESTED_ENUM(State, StageDefeat, BossDefeat, BossTimeout)

    struct Group {
        static constexpr const char* DungeonGame = "DungeonGame";
        static constexpr const char* SideDungeon = "SideDungeon";
    };

    /// One way to grow stronger. Pressing it runs its action, and the popup answers that the stage is retried.
    class SuggestionElement final : public ButtonElement {
    public:
        SuggestionElement(const LoseSuggestionInfo& info, Action onClickShortcut);

    private:
        Registration languageReg;
    };

    LoseUI();

    /// The countdown, in seconds, read from the game settings when the popup is made.
    static double countDownTime() { return instance().countDownSeconds; }

    Future<Response> inquire(Dungeon::CompleteStatus status, const std::string& group);
    /// Drops the pending request, without the hide clip.
    void abort();
    /// The default answer: the close button and the end of the countdown.
    void hidePanel() override;
    /// Those of the group last asked for.
    const Seq<std::shared_ptr<SuggestionElement>>& shownSuggestions() const { return *shownGroup; }

private:
    using SuggestionSeq = SeqPtr<std::shared_ptr<SuggestionElement>>;

    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;
    void resolveWith(Response response);

    const double countDownSeconds;
    StateControl<State>& state = add<StateControl<State>>("");
    StateControl<std::string>& dungeonGroupState = add<StateControl<std::string>>("dungeonGroupState");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& previousStageButton =
        add<ButtonElement>("previousStageButton", [this] { resolveWith(Response::PreviousStage); });
    ButtonElement& retryButton = add<ButtonElement>("retryButton");
    CountdownTimer& timer = add<CountdownTimer>("");
    UISequence<SuggestionElement>& suggestionList = add<UISequence<SuggestionElement>>("");

    GroupPtr<std::string, std::shared_ptr<SuggestionElement>> suggestionGroup;
    SuggestionSeq shownGroup;
    std::optional<Response> hidePanelAction;
    State shownState = State::StageDefeat;
    std::string shownGroupName;
    bool backKeyBlocked = false;
};

} // namespace Kelvo::Marchfall::UI
