/*
 * Shows a group of summon pages as a carousel of banners with one panel for the chosen page, and
 * rolls on it. Tabs, links and the state all lead to `setGachaGroup`, which builds the banners and
 * picks a page; `setGachaPage` then builds the panel and records the page in
 * `lastSelectedPageCache`. That cache says which page is on show, and swipes, the drop rates and a
 * return to the group all read it. Work for later frames and observers sit in members, so that
 * replacing or clearing a member ends the older one.
 */
#include "game/screens/gacha/gacha_ui.h"

#include "core/log.h"
#include "core/numbers/math.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/views/grouped.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/conditions/condition.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/not_enough_cost_exception.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/levels/level_record.h"
#include "framework/options/options_controller.h"
#include "framework/panels/loading_ui.h"
#include "framework/player_data/player_save_service.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/achievement_info.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/gacha_texts.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/display/system_message.h"
#include "game/features/gacha/gacha_util.h"
#include "game/features/notifications/notification_path.h"
#include "game/screens/gacha/gacha_drop_rate_ui.h"
#include "game/screens/gacha/gacha_result_ui.h"
#include "game/screens/gacha/gacha_state.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/widgets/achievement_row.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/cost_buttons.h"
#include "game/screens/widgets/progress_bars.h"
#include "game/screens/widgets/result_popups.h"
#include "game/screens/widgets/selection_bar.h"
#include "game/screens/widgets/tabs.h"
#include "game/screens/widgets/widget_links.h"
#include "runtime/asset/template_preload.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/time_window.h"
#include "ui/core/property_value_enum.h"
#include "ui/panels/ui_root.h"

#include <array>

namespace Kelvo::Marchfall::UI {

namespace {

constexpr const char* helpStatistic = "GachaUI-Help-Button";
constexpr const char* petGroupId = "PetGacha";

/// The decoded costs of a roll, blanks left out.
StackableList costsOf(const GachaRollInfo& roll) {
    StackableList costs;
    // The order of the costs is kept: primary, secondary, tertiary. One that decodes to something
    // other than a `StackableItem` is left out as well, so the list may be empty.
    for (const std::string* cost : {&roll.primaryCost, &roll.secondaryCost, &roll.tertiaryCost}) {
        if (isBlank(*cost))
            continue;
        if (auto stack = std::dynamic_pointer_cast<const StackableItem>(GameItemFactory::decode(*cost)))
            costs.push_back(std::move(stack));
    }
    return costs;
}

void writeTexts(UIElement& element, const GachaInfo& info) {
    element.setProperty(GachaUI::displayNameLabel, info.texts->displayName.toStringOrEmpty());
    element.setProperty(GachaUI::subtitleLabel, info.texts->subtitle.toStringOrEmpty());
    element.setProperty(GachaUI::descriptionLabel, info.texts->description.toStringOrEmpty());
}

} // namespace

// --- banner ---

GachaUI::PageButtonElement::PageButtonElement(const GachaPage& page) : pageId(page.pageId()) {
    const GachaInfo& info = *page.gachaInfo;
    pageState.setCurrentState(pageId);
    banner.setSpriteName(info.banner);
    setSelected(false);
    if (const std::optional<TimeWindow> window = page.getTimed()) {
        timer.setEnabled(true);
        timer.startUntil(window->expiryTime);
    } else {
        timer.setEnabled(false);
    }
    if (isBlank(info.achievementCategory))
        setNotification(0);
    else
        setNotificationPath(NotificationPath::getGachaPageRewardAchievementPath(info.groupId, pageId));
    // The callback keeps a reference to the table record, not a copy, so the record must outlive
    // this banner.
    languageReg = localizeWith([this, &info] { writeTexts(*this, info); });
}

// --- page panel ---

const std::vector<std::string> GachaUI::PanelElement::_currencyIds{"basicSummonTicket", "PickUpSummonTicket"};
const std::vector<std::string> GachaUI::PanelElement::_currencyIdsPet{"basicVuzidarozTicket", "PickUpVuzidarozTicket"};

GachaUI::PanelElement::PanelElement(const GachaPage& page)
    : detailButton(add<ButtonElement>("detailButton")),
      achievementList(add<UISequence<AchievementClaimStateButtonElement>>("achievementList")),
      achievementScrollRect(achievementList.add<ScrollRectElement>("")),
      achievementProgressBar(achievementList.add<EqualPartsBar>("")),
      costList(add<UISequence<PriorityCostButtonElement>>("costList")),
      gachaState(add<StateControl<std::string>>("gachaState")) {
    const GachaInfo& info = *page.gachaInfo;
    if (page.isAvailable) {
        setCurrentState(ActiveInactiveState::active);
    } else {
        setCurrentState(ActiveInactiveState::inactive);
        setProperty(levelLabel, getUnavailableConditionLevel(page));
    }
    gachaState.setCurrentState(info.groupId);
    writeTexts(*this, info);
    setGachaCostList(info);
    // Building a panel also changes the home menu's currencies, so an element should be built only
    // for the page about to be shown.
    HomeMenuUI::instance().setCustomCurrencyList(info.groupId == petGroupId ? _currencyIdsPet : _currencyIds);
    // Captures the id and not the page, so the click does not depend on the `GachaPage` staying
    // alive.
    detailButton.setLeftClick([pageId = info.pageId] { GachaDropRateUI::instance().inquire(pageId); });
    setAchievementTrack(info.achievementCategory);
}

// Takes the target of the first condition that is an objective and skips the others; the text is
// empty if there is none.
std::string GachaUI::PanelElement::getUnavailableConditionLevel(const GachaPage& page) {
    for (const ConditionPtr& condition : page.conditions) {
        if (const auto* objective = dynamic_cast<const IObjective*>(condition.get()))
            return formatNumber(static_cast<std::int64_t>(objective->target()), "N0");
    }
    return {};
}

void GachaUI::PanelElement::setGachaCostList(const GachaInfo& info) {
    std::vector<std::shared_ptr<PriorityCostButtonElement>> buttons;
    // `index` is the roll's place in `rollInfos`, and `drawGacha` passes it on to name the roll.
    // Skipping or sorting buttons here must not change the index that each one captures.
    for (int index = 0; index < std::ssize(info.rollInfos); ++index) {
        const GachaRollInfo& roll = info.rollInfos[index];
        auto button = std::make_shared<PriorityCostButtonElement>(costsOf(roll));
        button->setProperty(rollCountLabel, std::to_string(roll.rollCount));
        button->setLeftClick([pageId = info.pageId, index] { drawGacha(pageId, index); });
        buttons.push_back(std::move(button));
    }
    costList.setSequence(std::move(buttons));
}

void GachaUI::PanelElement::setAchievementTrack(const std::string& category) {
    // The observers of the former track go first, so that the early return for a blank category
    // does not leave them writing to the bar.
    currentAchievementReg = {};
    achievementProgressReg = {};
    if (isBlank(category)) {
        achievementList.release();
        achievementList.setEnabled(false);
        return;
    }
    achievementList.setEnabled(true);
    const SeqPtr<AchievementRecord> records = AchievementController::instance().categories()->at(category);

    // The bar's marks start at 0 and take one target per record, with 0 for a blank or unreadable
    // one. Targets "30", "" and "10" give 0, 0, 10, 30 after sorting.
    std::vector<std::int64_t> sections{0};
    for (const AchievementRecord& record : *records) {
        const std::string target = ConditionHelper::getObjectiveTarget(record.currentOrFirstInfo().objective);
        sections.push_back(isBlank(target) ? 0 : tryParseLong(target).value_or(0));
    }
    std::sort(sections.begin(), sections.end());
    achievementProgressBar.updateSections(sections);

    // Rows are derived from the live records through `map`. A row gets a click only while its
    // reward can be claimed.
    achievementList.setSequence(records->map([records](const AchievementRecord& record) {
        auto row = std::make_shared<AchievementClaimStateButtonElement>();
        row->setRecord(record);
        const bool isClaimable = record.isCompletedButNotClaimed();
        row->setInteractable(isClaimable);
        row->setLeftClick({});
        if (isClaimable) {
            // Finds the record by its group at the time of the click, because its place may have
            // changed since the row was built. The claim works on a snapshot, so changes to the
            // live list do not disturb its loop.
            row->setLeftClick([records, groupId = record.groupId] {
                const std::vector<AchievementRecord> snapshot = records->toVector();
                for (int index = 0; index < std::ssize(snapshot); ++index) {
                    if (snapshot[index].groupId == groupId)
                        return claimAchievementReward(index, snapshot);
                }
            });
        }
        return row;
    }));

    trackScroll = cancelWhenDropped(NextFrame::execute(
        [this, records] {
            // Scrolls to the last record reached, whether claimed or not. With five records and
            // the third the last one reached, `last` is 2 and the position 3/5 = 0.6; with none
            // reached it is 0. An empty list is skipped, as it would divide by zero.
            int last = -1;
            for (int index = 0; index < records->count(); ++index) {
                const AchievementRecord& record = records->at(index);
                if (record.isGroupFullyCompleted() || record.isCompletedButNotClaimed())
                    last = index;
            }
            if (records->count() > 0)
                achievementScrollRect.setHorizontalPosition(static_cast<float>(last + 1) /
                                                            static_cast<float>(records->count()));
        },
        2));

    // The bar follows the first record that is not done, and its progress.
    const auto follow = [this, records] {
        // Lets go of the record followed so far before choosing the next, so that two records
        // never drive the bar at once.
        achievementProgressReg = {};
        for (const AchievementRecord& record : *records) {
            if (record.isGroupFullyCompleted())
                continue;
            // Looks the record up again by its group on each update, since the loop's `record`
            // must not be used once `follow` has returned.
            const auto show = [this, groupId = record.groupId] {
                const auto current = AchievementController::instance().achievementMap()->tryGetValue(groupId);
                if (current)
                    achievementProgressBar.setCurrent(roundToLong(current->progress()), true);
            };
            // Called once directly, so the bar does not wait for the first update to show the
            // progress.
            show();
            achievementProgressReg = record.followUpdates(show);
            return;
        }
        // Reached when no record is left to finish, which includes an empty list.
        achievementProgressBar.setFull();
    };
    follow();
    // Any change to the list runs `follow` again, which moves the bar on to the next record once
    // one is finished.
    currentAchievementReg = records->onAnyChange(follow);
}

// Claims the reward at `index` together with every claimable one before it. If records 0 and 2 are
// claimable, a tap on 2 claims both, and a tap on 0 only the first. `completedIndex` is raised by
// one for the claim, so 1 is sent as 2.
void GachaUI::PanelElement::claimAchievementReward(int index, const std::vector<AchievementRecord>& records) {
    std::vector<ClaimAchievementData> claims;
    for (int i = 0; i <= index && i < std::ssize(records); ++i) {
        if (records[i].isCompletedButNotClaimed())
            claims.push_back({records[i].groupId, records[i].completedIndex + 1});
    }
    if (claims.empty())
        return;
    ErrorHandler::handleFailure(
        showMiniLoadingWhileWaiting(AchievementController::instance().claimAchievements(claims)))
        .onSuccess([](const RewardData& rewards) { RewardDispatcher::showNotice(rewards); });
}

void GachaUI::PanelElement::drawGacha(const std::string& pageId, int index) {
    // Only a page whose conditions hold may be rolled, whatever its panel shows; a price short is offered elsewhere.
    const Quote quote = GachaController::instance().quoteGacha(pageId, index);
    // A quote has three ways out: short of costs alone, which leads to an offer or an error
    // message; refused for another reason, which ends here without a message; and allowed, which
    // rolls.
    if (quote.lacksOnlyCosts()) {
        const ErrorPtr error = quote.error();
        if (const auto* shortfall = error.as<NotEnoughCostException>())
            GachaUtil::inquireNotEnough(*shortfall);
        else
            ErrorHandler::handleError(error).onFailure([] {});
        return;
    }
    if (!quote.isAllowed())
        return;
    // Nothing here refers to the panel element, so the result still reaches the screen if another
    // page has replaced that panel during the wait.
    GachaUtil::handleGachaError(showMiniLoadingWhileWaiting(GachaUtil::gacha(pageId, index)))
        .onSuccess([pageId](const GachaUtil::Outcome& outcome) {
            GachaUI::instance().showResultAtNextStep(
                {outcome.rewards, outcome.newCharacterIds, pageId, GachaUI::isSkipAnimation()});
            PlayerSaveService::forceSaveToCloud(true);
        });
}

// --- screen ---

GachaUI::GachaUI() : gachaGroupBar(add<SelectionBarElement<std::string>>("gachaGroupBar")) {
    gachaGroupBar.setOnTabClick([this](const std::string& groupId) { onGachaGroupBarClicked(groupId); });
    setGachaGroupBar();
    skipButton.setEnabled(isSkipAnimation());
    skipButton.setLeftClick([this] {
        // The option is the only place where the choice is stored; the button is set from it again
        // after each change, and `drawGacha` reads it when a roll succeeds.
        setSkipAnimation(!isSkipAnimation());
        skipButton.setEnabled(isSkipAnimation());
    });
    emptyText.setEnabled(false);
    loading.setEnabled(false);
    setCanvasEnabled(true);
}

bool GachaUI::isSkipAnimation() {
    return OptionsController::instance().gachaSkipAnimation();
}

void GachaUI::setSkipAnimation(bool value) {
    OptionsController::instance().setGachaSkipAnimation(value);
}

void GachaUI::showHelp() {
    WidgetLinks::active().showInformation("GachaUI_Help_Title", "GachaUI_Help_Description");
    auto& statistics = StatisticsController::instance();
    const auto used = statistics.tryGetStatisticsValue(StatisticsType::Statistics_UseFeature, helpStatistic);
    // The use of the help is counted only while the statistic is missing or zero, so later
    // openings leave it alone.
    if (!used || *used <= 0)
        statistics.useFeature(helpStatistic);
}

// Fills the tabs with the default group first and the others in table order. With fewer than two
// groups there is nothing to choose, and the bar is hidden.
void GachaUI::setGachaGroupBar() {
    gachaGroupBar.clearSelectionBar();
    const auto& groups = GachaGroupInfo::manager();
    if (groups.count() < 2) {
        gachaGroupBar.setEnabled(false);
        return;
    }
    gachaGroupBar.setEnabled(true);
    const std::string& defaultGroup = GachaState::DEFAULT_GACHA_GROUP_ID();
    if (const GachaGroupInfo* info = groups.tryGetValue(defaultGroup))
        gachaGroupBar.registerTab(defaultGroup, info->texts->gachaBarTitle);
    for (const GachaGroupInfo& group : groups.values()) {
        // Already registered above, so it is skipped here to avoid a second tab.
        if (group.groupId == defaultGroup)
            continue;
        gachaGroupBar.registerTab(group.groupId, group.texts->gachaBarTitle);
    }
    gachaGroupBar.select(defaultGroup);
}

void GachaUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    setCanvasEnabled(true);
    // A parameter of another type leads to a blank group, which `setGachaGroup` shows as the empty
    // screen.
    if (const auto* param = dynamic_cast<const Param*>(stateParam.get()))
        setGachaGroup(param->gachaGroupId, param->pageIndex);
    else
        setGachaGroup({}, 0);
    helpButton.setEnabled(true);
    // The popups are prepared only after a delay, apart from the work of showing this panel.
    // Showing it again replaces the wait and starts from the first popup.
    popupViews = cancelWhenDropped(NextFrame::execute([this] { preparePopupViews(0); }, popupViewsDelay));
    UIPanelElement::onPanelShown(stateParam, prevState);
}

// Prepares at most one view per call and books the next call for a later frame, which spreads the
// cost. Popups without a path, or with a panel already present, are passed over at once: if the
// first is present, this call prepares the second and the next call goes on with the third.
void GachaUI::preparePopupViews(std::size_t index) {
    const std::array<const UIPanelElement*, 3> popups{&GachaResultUI::instance(), &GachaDropRateUI::instance(),
                                                      &UnlockGachaLevelUI::instance()};
    for (; index < popups.size(); ++index) {
        const std::string& path = popups[index]->panelPath();
        if (isBlank(path) || UIRoot::instance().findPanel(path))
            continue;
        // Hidden until the popup is shown, with the copies that its lists ask for ahead, such as the result's cards.
        ResultPopups::prepareView(*popups[index]);
        popupViews = cancelWhenDropped(NextFrame::execute([this, index] { preparePopupViews(index + 1); }));
        return;
    }
    // The chain has come to its end, so the handle to its last step is released.
    popupViews = {};
}

// Relies on the cache entry that `setGachaPage` writes for the shown group, and does nothing
// without one. Each call replaces the wait before it, so quick swipes over three pages prepare the
// rates of the last one only.
void GachaUI::prepareRatesLater() {
    const auto page = lastSelectedPageCache.find(shownGroupId);
    if (page == lastSelectedPageCache.end())
        return;
    // After the popups' views, one frame each.
    ratesAhead = cancelWhenDropped(NextFrame::execute(
        [pageId = page->second] { GachaDropRateUI::instance().prepare(pageId); }, popupViewsDelay + 4));
}

// The inquiry is kept in `resultInquiry` so that `hidePanel` can reset it. The result is moved
// into the callback, which owns it until it is shown.
void GachaUI::showResultAtNextStep(GachaResultParam result) {
    ResultPopups::inquireAtNextStep(
        resultInquiry, [result = std::move(result)] { GachaResultUI::instance().inquire(result).onFailure([] {}); });
}

void GachaUI::hidePanel() {
    UIPanelElement::hidePanel();
    resultInquiry.reset();
    gachaLevelReg = {};
    popupViews = {};
    ratesAhead = {};
    // The chosen pages are remembered only while the screen is open. After this, a group shown
    // with page -1 starts at its first page again.
    lastSelectedPageCache.clear();
}

// Expects `shownGroupId` to be set already, because the title comes from that group, with a
// general title if the group is unknown.
void GachaUI::setEmpty() {
    const GachaGroupInfo* group = GachaGroupInfo::manager().tryGetValue(shownGroupId);
    title.setText(group ? group->texts->title.toStringOrEmpty() : LocalizationKey("GachaUI_Title").toStringOrEmpty());
    gachaLevelState.setCurrentState(UpgradeState::canUpgrade);
    achievementButton.setEnabled(false);
    achievementButton.setNotification(0);
    loading.setEnabled(false);
    emptyText.setEnabled(true);
    gachaPageSelector.clear();
    gachaList.release();
    shownPages = nullptr;
    // The panel of a page shown before would offer its rolls under the empty text.
    templateSpawner.setTicket(nullptr);
    panel = nullptr;
    // Rates still waiting belong to a page that is no longer on show.
    ratesAhead = {};
}

// Shows a group from its title down to the chosen page. The level observer of the former group is
// dropped first, and `shownGroupId` is set before anything that reads it, such as `setEmpty` or
// `prepareRatesLater`.
void GachaUI::setGachaGroup(const std::string& gachaGroupId, int pageIndex) {
    gachaLevelReg = {};
    shownGroupId = gachaGroupId;
    const SeqPtr<GachaPagePtr> pages =
        isBlank(gachaGroupId) ? nullptr : GachaController::instance().sortedVisibleGachaGroups()->at(gachaGroupId);
    if (!pages || pages->count() == 0)
        return setEmpty();

    const GachaGroupInfo* group = GachaGroupInfo::manager().tryGetValue(gachaGroupId);
    title.setText(group ? group->texts->title.toStringOrEmpty() : std::string());
    shownPages = pages;
    // The selector is cleared before the banners are replaced, so that it does not go on pointing
    // to one of the old group.
    gachaPageSelector.clear();
    gachaList.setSequence(
        pages->map([](const GachaPagePtr& page) { return std::make_shared<PageButtonElement>(*page); }));
    gachaListPage.setPageChangeCallback([this](int index) { onPageChanged(index); });
    // Each banner's tap selects it, and scrolls the carousel to it.
    gachaList.forEachIdx([this](const std::shared_ptr<PageButtonElement>& banner, int index) {
        // The banner is held by reference, since it owns this handler; a shared pointer here would
        // make the banner keep itself alive. The selector moves before the carousel does, which
        // `onPageChanged` has to allow for.
        banner->setLeftClick([this, index, &clicked = *banner] {
            if (gachaPageSelector.select(clicked))
                gachaListPage.setPage(index);
        });
    });

    const auto levels = GachaController::instance().gachaLevelRecordMap();
    // A group without a stored level starts from a fresh record of its level table, or of a blank
    // table id if the group is unknown.
    const LevelRecord record = levels->valueOr(gachaGroupId, LevelRecord(group ? group->levelTableId : std::string()));
    setGachaLevelRecord(record);
    gachaLevelReg = levels->monitor(gachaGroupId, [this, gachaGroupId] {
        if (const auto latest = GachaController::instance().gachaLevelRecordMap()->tryGetValue(gachaGroupId))
            setGachaLevelRecord(*latest);
        prepareRatesLater(); // a new level may bring other rates
    });

    const bool hasLevelRewards = group && !isBlank(group->achievementCategory);
    achievementButton.setEnabled(hasLevelRewards);
    // The former group's handler is removed first, so a group without level rewards cannot open
    // another group's category.
    achievementButton.setLeftClick({});
    if (hasLevelRewards) {
        achievementButton.setLeftClick(
            [category = group->achievementCategory] { WidgetLinks::active().showAchievementCategory(category); });
        achievementButton.setNotificationPath(NotificationPath::getGachaGroupPath(gachaGroupId));
    } else {
        achievementButton.setNotification(0);
    }

    // Any page index but -1 names the page to show; one below the first is the first.
    int index = 0;
    // With four pages, 2 gives the third page and -3 the first. An index of 4 or more is treated
    // like -1: the page last chosen in this group, or the first if there is none.
    if (pageIndex != -1 && pageIndex < pages->count()) {
        index = std::max(pageIndex, 0);
    } else if (const auto cached = lastSelectedPageCache.find(gachaGroupId); cached != lastSelectedPageCache.end()) {
        // The cache holds an id and not a position, as the visible pages may have changed. If the
        // page is gone, `index` stays 0.
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->at(i)->pageId() == cached->second)
                index = i;
        }
    }
    selectPage(index);
    selectBarNextFrame(gachaGroupId);
}

// Returns null for an index outside the list, so callers must check the result.
std::shared_ptr<GachaUI::PageButtonElement> GachaUI::bannerAt(int index) const {
    if (index < 0 || index >= gachaList.count())
        return nullptr;
    return gachaList.at(index);
}

void GachaUI::selectPage(int index) {
    // An index that has no page or no banner falls back to the first.
    if (!shownPages || index < 0 || index >= shownPages->count() || index >= gachaList.count())
        index = 0;
    if (!shownPages || shownPages->count() == 0)
        return;
    if (const auto banner = bannerAt(index))
        gachaPageSelector.select(*banner);
    gachaListPage.setProperty(BinderProperty::jumpToPage, index);
    // The panel is set here directly, without relying on the carousel to report the jump.
    setGachaPage(*shownPages->at(index));
}

void GachaUI::selectBarNextFrame(const std::string& groupId) {
    // Another group shown during the wait replaces this selection, so only the latest group's tab
    // is selected.
    barSelection = cancelWhenDropped(NextFrame::execute([this, groupId] { gachaGroupBar.select(groupId); }, 10));
}

void GachaUI::onPageChanged(int index) {
    if (!shownPages || index < 0 || index >= shownPages->count())
        return;
    const auto banner = bannerAt(index);
    if (!banner)
        return;
    const auto cached = lastSelectedPageCache.find(shownGroupId);
    // The cache is asked before the selector. A tap has already moved the selector to the new
    // banner, so comparing with it would take the page as shown and leave the old panel in place.
    // The selector decides only while the group has no cached page.
    const bool isShown = cached != lastSelectedPageCache.end() ? banner->pageId == cached->second
                                                               : banner.get() == gachaPageSelector.getCurrent();
    if (isShown)
        return;
    gachaPageSelector.select(*banner);
    setGachaPage(*shownPages->at(index));
}

// Keeps one ticket per page id. Closing the screen does not drop them, so a page shown again uses
// the ticket it already has.
std::shared_ptr<TemplatePreloadTicket> GachaUI::getTicket(const GachaInfo& info) {
    auto& ticket = preloadTickets[info.pageId];
    if (!ticket)
        ticket = TemplatePreloadManager::instance().request("Template/" + info.templatePath, 1); // paths are below it
    return ticket;
}

void GachaUI::setGachaPage(const GachaPage& page) {
    const GachaInfo& info = *page.gachaInfo;
    const std::shared_ptr<TemplatePreloadTicket> ticket = getTicket(info);
    panel = std::make_shared<PanelElement>(page);
    templateSpawner.setTicket(ticket);
    // The spawner is given a plain pointer; `panel` is what keeps the element alive while its page
    // is on show.
    templateSpawner.setSubProperty(panel.get());
    // Must come before `prepareRatesLater`, which reads the page from here.
    lastSelectedPageCache[info.groupId] = info.pageId;
    emptyText.setEnabled(false);
    loading.setEnabled(true);
    // Reset before the new callback is guarded, so that the load of a page left behind does not
    // hide the loading sign of this one.
    panelLoad.reset();
    ticket->claimFuture().onComplete(panelLoad.guard([this] { loading.setEnabled(false); }));
    prepareRatesLater();
}

void GachaUI::setGachaLevelRecord(const LevelRecord& record) {
    try {
        // Written before the check for the highest level, so the number shows there too, while the
        // progress bar is left as it is.
        setProperty(levelLabel, std::to_string(record.level()));
        if (record.isMaxLevel()) {
            gachaLevelState.setCurrentState(UpgradeState::max);
            return;
        }
        gachaLevelState.setCurrentState(UpgradeState::inProgress);
        // The bar runs from 0 to the experience the next level needs: 30 of 100 fills it to 30.
        gachaLevelProgress.updateMinMax(0, record.levelInfo().expToNextLevel);
        gachaLevelProgress.setCurrent(record.exp, true);
    } catch (...) {
        // The error is kept here because `setGachaGroup` has yet to select a page when it calls
        // this; a throw would leave the group without a panel.
        LogUtil::logException(currentError()); // a group without a level table shows no level
    }
}

void GachaUI::onGachaGroupBarClicked(const std::string& groupId) {
    // The tab of the group shown first has no lock.
    if (groupId == GachaState::DEFAULT_GACHA_GROUP_ID() || GachaController::isGroupUnlocked(groupId)) {
        // With -1 the group comes back on the page last chosen since the screen was opened.
        setGachaGroup(groupId, -1);
        // Raised once the group is on show, with the id in the name, such as
        // "OnGachaGroupBarClicked-PetGacha".
        TutorialEventManager::instance().triggerEvent("OnGachaGroupBarClicked-" + groupId);
        return;
    }
    const GachaGroupInfo* group = GachaGroupInfo::manager().tryGetValue(groupId);
    SystemMessage::trigger(SystemMessage::Type::Toast,
                           group ? group->texts->unlockMessage.toStringOrEmpty() : std::string());
    // The bar has moved to the locked tab already; it goes back to the group on show, without a click.
    gachaGroupBar.select(shownGroupId);
}

ZU_SINGLETON_ACCESSORS(GachaUI)

} // namespace Kelvo::Marchfall::UI
