#pragma once

#include "core/futures/future.h"
#include "core/lifetime.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/tables/records/daily_login_reward_info.h"
#include "game/info/namespaces.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/states.h"
#include "ui/anim/animation_elements.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/layout/template_slots.h"
#include "ui/panels/async_popup.h"

#include <map>
#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuRuntime {
class TemplatePreloadTicket;
}

namespace Kelvo::Marchfall::UI {

/// One calendar as it is shown, with its claim counts before and after this showing.
struct DailyLoginCalendarData {
    explicit DailyLoginCalendarData(const CalendarRecord& record)
        : DailyLoginCalendarData(record, record.claimedCount) {}
    DailyLoginCalendarData(const CalendarRecord& record, int updatedClaimedCount);

    const DailyLoginRewardInfo* info = nullptr;
    int claimedCount = 0;
    int updatedClaimedCount = 0;
    int loopedClaimedCount = 0;
    int loopedUpdatedClaimedCount = 0;
};

/// The login calendars. At a start it claims the days that the logins have earned and shows one calendar after the
/// other, on which the player plays the claim; from the home screen it only shows them. Each calendar names its own
/// view, which gets the same elements.
class DailyLoginUI final : public AsyncPopupPanelElement<DailyLoginCalendarData, bool> {
public:
    static DailyLoginUI& instance();
    static bool hasInstance();
    DailyLoginUI(const DailyLoginUI&) = delete;
    DailyLoginUI& operator=(const DailyLoginUI&) = delete;

    using CalendarData = DailyLoginCalendarData;

    /// One day, or the reward for completing the calendar.
    class DayElement final : public StateControl<ClaimState> {
    public:
        DayElement();
        void setItems(const GameItemList& items) { rewards.setItems(items); }
        void setStyle(DailyLoginRewardDayInfo::Style style) { styleState.setCurrentState(style); }
        /// Answers true when the clip "claim" has played.
        Future<bool> playClaimAnimation();

    private:
        StateControl<DailyLoginRewardDayInfo::Style>& styleState =
            add<StateControl<DailyLoginRewardDayInfo::Style>>("styleState");
        GameItemUISequence& rewards = add<GameItemUISequence>("");
        AnimationElement& animation = add<AnimationElement>("");
        std::optional<Promise<bool>> pending;
    };

    /// What a calendar's view shows.
    class PanelElement final : public ScrollRectElement {
    public:
        explicit PanelElement(const CalendarData& data);
        ~PanelElement() override;
        Future<bool> playClaimAnimation(int fromIdx, int toIdx);
        int dayCount() const { return static_cast<int>(days.size()); }
        DayElement& completionReward() { return completeReward; }
        const std::vector<std::shared_ptr<DayElement>>& dayElements() const { return days; }

    private:
        UISequence<DayElement>& dayList = add<UISequence<DayElement>>("");
        CountdownTimer& timer = add<CountdownTimer>("timer");
        DayElement& completeReward = add<DayElement>("completeReward");
        std::vector<std::shared_ptr<DayElement>> days;
        std::unique_ptr<Registration> languageReg; // by pointer, so that this header needs only the token's name
    };

    DailyLoginUI();

    /// Claims what the logins have earned and shows those calendars. False when nothing was shown.
    Future<bool> inquireForClaim();
    /// Shows every active calendar without claiming.
    Future<bool> inquire();
    Future<bool> inquire(const CalendarRecord& record);
    /// Asks early for the views of the calendars that have something to claim.
    void preloadPanels();

    void hidePanel() override { onClickClose(); }
    /// The calendar on show; null while none is.
    PanelElement* shownPanel() const { return panel.get(); }

private:
    void setData(const CalendarData& data) override;
    void onClickClose() override { hideAndResolve(true); }
    void claimCurrentCalendar(PanelElement& shown);
    Future<bool> openBatch(const std::vector<CalendarData>& calendars);
    std::shared_ptr<TemplatePreloadTicket> getTicket(const DailyLoginRewardInfo& info);

    TemplatePreloadElement& templateSpawner = add<TemplatePreloadElement>("");
    ButtonElement& nextButton = add<ButtonElement>("nextButton");
    ButtonElement _closeButton;
    std::map<std::string, std::shared_ptr<TemplatePreloadTicket>> preloadTickets;
    std::shared_ptr<PanelElement> panel;
    Lifetime lifetime;
};

} // namespace Kelvo::Marchfall::UI
