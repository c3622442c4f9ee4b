/*
 * Shows daily login calendars as popups, one panel per calendar, and plays the animation of the
 * days just claimed. The claim path unlocks and claims rewards first, then opens the popups with
 * the counts from before and after, so the animation presents a claim that has already been made.
 * Those two counts, folded into one round of the calendar, decide each day's state, which days
 * animate and whether the next button must be pressed before closing. Template tickets are shared
 * between preloading and display.
 */
#include "game/screens/rewards/daily_login_ui.h"

#include "core/events/registration.h"
#include "core/futures/aggregate.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "framework/economy/game_item_factory.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "framework/tables/records/daily_login_reward_info.h"
#include "game/screens/widgets/cell.h"
#include "runtime/asset/template_preload.h"
#include "ui/core/property_value_enum.h"
#include "ui/panels/async_popup_impl.h"

namespace Kelvo::Marchfall::UI {

namespace {

constexpr std::string_view ANIM_CLAIM = "claim";

} // namespace

DailyLoginCalendarData::DailyLoginCalendarData(const CalendarRecord& record, int updatedClaimedCount)
    : info(record.info), claimedCount(record.claimedCount), updatedClaimedCount(updatedClaimedCount),
      loopedClaimedCount(record.loopedClaimedCount()) {
    const int n = static_cast<int>(info->dayInfo.size());
    // Leaves before the divisions below, which a calendar without days would turn into divisions
    // by zero.
    if (n == 0)
        return;
    // Filling a round must give n, not the remainder 0. With 7 days, going from 6 to 7 claims
    // gives 7, while going from 7 to 8 gives 1, the first day of the next round.
    loopedUpdatedClaimedCount = claimedCount / n < updatedClaimedCount / n ? n : updatedClaimedCount % n;
}

DailyLoginUI::DayElement::DayElement() {
    animation.setFinishCallback([this](const std::string& name) {
        if (name != ANIM_CLAIM)
            return;
        // The slot is emptied before the promise resolves, so a listener that starts another claim
        // animation doesn't have its new promise wiped here.
        if (const auto done = std::exchange(pending, std::nullopt))
            done->resolve(true);
    });
}

Future<bool> DailyLoginUI::DayElement::playClaimAnimation() {
    // A replay answers the earlier waiter with false, so it isn't left waiting on a promise that
    // is about to be replaced.
    if (const auto earlier = std::exchange(pending, std::nullopt))
        earlier->resolve(false);
    // The promise is in place before the animation starts, because the finish callback looks for
    // it there.
    Future<bool> answer = pending.emplace().future();
    setCurrentState(ClaimState::claimed);
    animation.playAnimation(ANIM_CLAIM);
    return answer;
}

DailyLoginUI::PanelElement::PanelElement(const CalendarData& data) {
    const DailyLoginRewardInfo& info = *data.info;
    for (const DailyLoginRewardDayInfo& row : info.dayInfo) {
        auto day = std::make_shared<DayElement>();
        // With 2 days claimed before and 3 after, days 1 and 2 are claimed, day 3 can be claimed
        // and later days are locked.
        day->setCurrentState(row.day <= data.loopedClaimedCount          ? ClaimState::claimed
                             : row.day <= data.loopedUpdatedClaimedCount ? ClaimState::canClaim
                                                                         : ClaimState::locked);
        day->setStyle(row.style);
        day->setProperty("day", std::to_string(row.day));
        day->setItems(GameItemFactory::decodeList(row.rewards));
        days.push_back(std::move(day));
    }
    dayList.setSequence(days);

    const int n = static_cast<int>(info.dayInfo.size());
    completeReward.setEnabled(!info.completionMailRewards.empty());
    if (!info.completionMailRewards.empty()) {
        completeReward.setItems(GameItemFactory::decodeList(info.completionMailRewards));
        // Uses the count from before the claim, so a calendar finished just now starts locked and
        // is left to the claim animation. The test for at least one claim is needed because 0 % n
        // is also 0.
        const bool completed = !info.looping && data.claimedCount >= 1 && n > 0 && data.claimedCount % n == 0;
        completeReward.setCurrentState(completed ? ClaimState::claimed : ClaimState::locked);
    }

    const bool timed = info.expiryTime.has_value() && info.window().isActive();
    timer.setEnabled(timed);
    if (timed)
        timer.startUntil(*info.expiryTime);

    languageReg = std::make_unique<Registration>(
        localizeWith([this, displayName = info.displayName, description = info.description] {
            setProperty(displayNameLabel, displayName.toStringOrEmpty());
            setProperty(descriptionLabel, description.toStringOrEmpty());
        }));
}

DailyLoginUI::PanelElement::~PanelElement() = default;

// The range is zero-based and excludes its end: 2 to 3 plays only the third day. An empty range
// answers false at once.
Future<bool> DailyLoginUI::PanelElement::playClaimAnimation(int fromIdx, int toIdx) {
    if (fromIdx >= toIdx)
        return futures::success(false);
    std::vector<Future<bool>> animations;
    // Reaching the last day also plays the completion reward, if the calendar has one.
    if (toIdx == dayCount() && completeReward.enabled())
        animations.push_back(completeReward.playClaimAnimation());
    for (int i = std::max(fromIdx, 0); i < toIdx && i < dayCount(); ++i)
        animations.push_back(days[static_cast<std::size_t>(i)]->playClaimAnimation());
    return futures::allTrue(animations);
}

DailyLoginUI::DailyLoginUI() {
    _closeButton.setLeftClick([this] { onClickClose(); });
    nextButton.setEnabled(false);
}

// Keeps one ticket per calendar id, so a panel shown after preloading picks up the request already
// made.
std::shared_ptr<TemplatePreloadTicket> DailyLoginUI::getTicket(const DailyLoginRewardInfo& info) {
    if (const auto found = preloadTickets.find(info.calendarId); found != preloadTickets.end())
        return found->second;
    auto ticket = TemplatePreloadManager::instance().request("Template/" + info.templatePath, 1);
    preloadTickets.emplace(info.calendarId, ticket);
    return ticket;
}

void DailyLoginUI::preloadPanels() {
    for (const CalendarRecord& record : *DailyLoginController::instance().claimableCalendars())
        getTicket(*record.info);
}

Future<bool> DailyLoginUI::inquireForClaim() {
    DailyLoginController& controller = DailyLoginController::instance();
    // A copy: claiming the last day of a calendar takes it out of the live list.
    const std::vector<CalendarRecord> calendars = controller.availableCalendars()->toVector();
    if (calendars.empty())
        return futures::success(false);

    // Unlocks active calendars that have no login yet. An error here aborts before any reward is
    // claimed.
    for (const CalendarRecord& record : calendars) {
        if (!record.isActive() || record.loginCount >= 1)
            continue;
        if (ErrorHandler::handleError(controller.unlockCalendar(record.calendarId)))
            return futures::failure<bool>(futures::abortedError());
    }

    std::vector<CalendarData> panels;
    for (const CalendarRecord& before : calendars) {
        // Reads the progress again, since the copied records predate the unlocking above.
        const auto record = controller.calendarProgress()->tryGetValue(before.calendarId);
        if (!record || !record->isActive() || record->lastClaimedLoginCount >= record->loginCount ||
            !record->tryGetCurrentDailyLoginDayInfo())
            continue;
        const Future<int> claim = ErrorHandler::handleFailure(controller.claimDailyLoginReward(record->calendarId));
        // Without a successful claim both counts stay equal, so the calendar is still shown but
        // with nothing to animate.
        const int updated = claim.isSuccess() ? claim.value() : record->claimedCount;
        panels.emplace_back(*record, updated);
    }
    if (panels.empty())
        return futures::success(false);
    return openBatch(panels);
}

// Shows the active calendars without unlocking or claiming anything.
Future<bool> DailyLoginUI::inquire() {
    std::vector<CalendarData> panels;
    for (const CalendarRecord& record : *DailyLoginController::instance().availableCalendars()) {
        if (record.isActive())
            panels.emplace_back(record);
    }
    if (panels.empty())
        return futures::success(false);
    return openBatch(panels);
}

Future<bool> DailyLoginUI::inquire(const CalendarRecord& record) {
    return enquire(CalendarData(record));
}

Future<bool> DailyLoginUI::openBatch(const std::vector<CalendarData>& calendars) {
    // True only if every popup answered true. Both callers handle an empty list themselves, as
    // all_of over nothing would be true.
    return enquire(calendars, true).map([](const std::vector<bool>& answers) {
        return std::ranges::all_of(answers, [](bool answer) { return answer; });
    });
}

void DailyLoginUI::setData(const CalendarData& data) {
    const auto ticket = getTicket(*data.info);
    // The screen's single close button moves from panel to panel, so it is detached before the old
    // panel is released.
    _closeButton.detachAll();
    panel = std::make_shared<PanelElement>(data);
    _closeButton.spliceInto(*panel, "closeButton");
    showMiniLoadingWhileWaiting(ticket->claimFuture());
    templateSpawner.setTicket(ticket);
    templateSpawner.setSubProperty(panel.get());

    // Nothing was claimed: the previous calendar's click handler is dropped and the panel can be
    // closed straight away.
    if (data.claimedCount == data.updatedClaimedCount) {
        nextButton.setLeftClick({});
        nextButton.setEnabled(false);
        _closeButton.setInteractable(true);
        return;
    }
    // The handler remembers which panel it was made for, so that the claim can be matched against
    // the one now shown.
    nextButton.setLeftClick([this, shown = panel.get()] { claimCurrentCalendar(*shown); });
    nextButton.setEnabled(true);
    _closeButton.setInteractable(false);
}

void DailyLoginUI::claimCurrentCalendar(PanelElement& shown) {
    // Ignores a press when no enquiry is open or when another panel has taken this one's place.
    if (!currentEnquiry() || &shown != panel.get())
        return;
    const CalendarData& data = currentData();
    nextButton.setEnabled(false);
    _closeButton.setInteractable(false);
    shown.playClaimAnimation(data.loopedClaimedCount, data.loopedUpdatedClaimedCount)
        .onComplete(lifetime.guard([this](const Validation<bool>& outcome) {
            // Closing is allowed again before the outcome is looked at, so a failed animation
            // can't lock the player in the popup.
            _closeButton.setInteractable(true);
            if (outcome.hasException())
                LogUtil::logException(outcome.exception());
        }));
}

ZU_SINGLETON_ACCESSORS(DailyLoginUI)

} // namespace Kelvo::Marchfall::UI
