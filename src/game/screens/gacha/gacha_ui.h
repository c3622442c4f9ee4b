#pragma once

#include "core/events/registration.h"
#include "core/lifetime.h"
#include "core/state_param.h"
#include "framework/conditions/fwd.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/levels/level_record.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/bars.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/layout/template_slots.h"
#include "ui/panels/panel.h"

#include <map>

namespace ZuRuntime {
class TemplatePreloadTicket;
}

namespace ZuGameEngine {
struct AchievementRecord;
}

namespace Kelvo::Marchfall::UI {

class AchievementClaimStateButtonElement;
class EqualPartsBar;
struct GachaResultParam;
class PriorityCostButtonElement;
template <class T>
class SelectionBarElement;

/// The summoning screen. Its tabs are the gacha groups, each with a level that rises as the player summons in it; its
/// carousel holds the banners of the group's pages, and the selected page brings its own panel with the roll buttons,
/// the drop rates and the page's reward track. It only checks costs and starts a roll: the result popup shows the rest.
class GachaUI final : public UIPanelElement {
public:
    static GachaUI& instance();
    static bool hasInstance();
    GachaUI(const GachaUI&) = delete;
    GachaUI& operator=(const GachaUI&) = delete;

    struct Param : StateParamOf<Param> {
        Param() = default;
        Param(std::string gachaGroupId, int pageIndex) : gachaGroupId(std::move(gachaGroupId)), pageIndex(pageIndex) {}

        std::string gachaGroupId;
        int pageIndex = -1; ///< -1 leaves the choice to the screen
    };

    static constexpr std::string_view displayNameLabel = "displayName";
    static constexpr std::string_view subtitleLabel = "subtitle";
    static constexpr std::string_view descriptionLabel = "description";
    static constexpr std::string_view levelLabel = "level";
    static constexpr std::string_view rollCountLabel = "rollCount";

    /// One banner of the carousel.
    class PageButtonElement final : public NotificationButtonElement, public ISelectableElement {
    public:
        explicit PageButtonElement(const GachaPage& page);

        const std::string pageId;
        bool isSelected() const override { return selectedState.currentState() == SelectedState::selected; }
        void setSelected(bool value) override {
            selectedState.setCurrentState(value ? SelectedState::selected : SelectedState::deselected);
        }

    private:
        SpriteElement& banner = add<SpriteElement>("");
        CountdownTimer& timer = add<CountdownTimer>("timer");
        StateControl<SelectedState>& selectedState = add<StateControl<SelectedState>>("selectedState");
        StateControl<std::string>& pageState = add<StateControl<std::string>>("pageState");
        Registration languageReg;
    };

    /// The panel of the selected page, inside the page's own view.
    class PanelElement final : public StateControl<ActiveInactiveState> {
    public:
        /// Reads the menu frame's extra currencies, by the page's group.
        static const std::vector<std::string> _currencyIds;
        static const std::vector<std::string> _currencyIdsPet;

        explicit PanelElement(const GachaPage& page);

        /// One roll with the page's `index`-th roll; only while the page can be rolled.
        static void drawGacha(const std::string& pageId, int index);
        /// Claims every completed reward of the track up to the one at `index`.
        static void claimAchievementReward(int index, const std::vector<AchievementRecord>& records);
        /// The target of the first of the page's conditions that is an objective, as written; empty for none.
        static std::string getUnavailableConditionLevel(const GachaPage& page);

    private:
        void setGachaCostList(const GachaInfo& info);
        void setAchievementTrack(const std::string& category);

        ButtonElement& detailButton;
        UISequence<AchievementClaimStateButtonElement>& achievementList;
        ScrollRectElement& achievementScrollRect;
        EqualPartsBar& achievementProgressBar;
        UISequence<PriorityCostButtonElement>& costList;
        StateControl<std::string>& gachaState;
        Registration currentAchievementReg;
        Registration achievementProgressReg;
        Registration trackScroll;
    };

    GachaUI();

    /// The player's choice of skipping the reveal, kept in the preferences.
    static bool isSkipAnimation();
    static void setSkipAnimation(bool value);

    void hidePanel() override;
    /// A blank id shows the empty screen.
    void setGachaGroup(const std::string& gachaGroupId, int pageIndex);
    void setGachaPage(const GachaPage& page);

    /// Frames that the screen is shown before the views of its popups are made, one a frame, so that a roll or the
    /// drop rates open without making theirs in the frame of the tap.
    static constexpr int popupViewsDelay = 30;

    /// Opens a roll's result at the routines' next step, which comes in the frame after the tap, so that the tap's
    /// frame only rolls and the result opens and builds its cards in the next. Leaving the screen calls off a result
    /// that has not opened yet, and a later roll's takes the place of one still waiting.
    void showResultAtNextStep(GachaResultParam result);

    /// Writes "canvasEnable" on the root, which hides the screen's canvas behind a result.
    void setCanvasEnabled(bool value) { setProperty("canvasEnable", value); }
    const std::string& currentGroupId() const { return shownGroupId; }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    void setGachaGroupBar();
    void setEmpty();
    void selectPage(int index);
    void selectBarNextFrame(const std::string& groupId);
    std::shared_ptr<TemplatePreloadTicket> getTicket(const GachaInfo& info);
    void setGachaLevelRecord(const LevelRecord& record);
    void onGachaGroupBarClicked(const std::string& groupId);
    void onPageChanged(int index);
    void showHelp();
    /// Makes the view of the `index`-th popup and, a frame later, of the next, for those not made yet.
    void preparePopupViews(std::size_t index);
    /// Has the drop rates of the selected page made once the screen has settled, ready for their button.
    void prepareRatesLater();
    std::shared_ptr<PageButtonElement> bannerAt(int index) const;

    /// "canUpgrade", which no level has here, shows none while no group is shown.
    StateControl<UpgradeState>& gachaLevelState = add<StateControl<UpgradeState>>("", UpgradeState::canUpgrade);
    SimpleBar& gachaLevelProgress = add<SimpleBar>("");
    TextElement& title = add<TextElement>("");
    NotificationButtonElement& achievementButton = add<NotificationButtonElement>("achievementButton");
    SelectionBarElement<std::string>& gachaGroupBar; ///< under its own path, so that hiding it leaves the screen
    UISequence<PageButtonElement>& gachaList = add<UISequence<PageButtonElement>>("gachaList");
    PageElement& gachaListPage = gachaList.add<PageElement>("");
    TemplatePreloadElement& templateSpawner = add<TemplatePreloadElement>("");
    SelectionToggler<PageButtonElement> gachaPageSelector;
    UIElement& emptyText = add<UIElement>("emptyText");
    UIElement& loading = add<UIElement>("loading");
    ButtonElement& helpButton = add<ButtonElement>("helpButton", [this] { showHelp(); });
    ButtonElement& skipButton = add<ButtonElement>("skipButton");

    std::map<std::string, std::shared_ptr<TemplatePreloadTicket>> preloadTickets;
    std::map<std::string, std::string> lastSelectedPageCache;
    std::shared_ptr<PanelElement> panel;
    SeqPtr<GachaPagePtr> shownPages;
    std::string shownGroupId;
    Registration gachaLevelReg;
    Registration barSelection;
    Registration popupViews;
    Registration ratesAhead;
    Lifetime panelLoad;
    Lifetime resultInquiry; ///< the result that a roll asked for, until the next step opens it
};

} // namespace Kelvo::Marchfall::UI
