/*
 * Plays the reward popups, the mailbox, the rating prompt and the profile popups through their
 * buttons and the back key, then checks what the player ends up with. Tests log in, attach a panel
 * path to its UI singleton where a view is needed, act on it, and read the result from the
 * controllers, a returned future or the elements' states. Controllers and popups are shared
 * singletons, so balances are compared with a reading taken just before the action rather than
 * with fixed totals. Settings are added before logging in, and runSeconds lets time pass wherever
 * a popup needs it to open, close or change state.
 */
#include "core/observable/map.h"
#include "core/time/date_time.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/economy/inventory_controller.h"
#include "framework/mail/mail_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/tables.h"
#include "framework/tables/records/daily_login_reward_info.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/rating/rating_prompt.h"
#include "game/screens/profile/user_info_ui.h"
#include "game/screens/rewards/daily_login_ui.h"
#include "game/screens/rewards/mail_ui.h"
#include "game/screens/rewards/offline_reward_ui.h"
#include "game/screens/rewards/rating_ui.h"
#include "game/screens/support/popup_test.h"
#include "game/screens/widgets/item_popups.h"
#include "runtime/time/synchronized_time.h"
#include "ui/core/scope.h"
#include "ui/panels/ui_root.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

class RewardsTest : public PopupTest {
protected:
    static int gems() {
        return InventoryController::instance().getStackableItemAmount<int>("currency", "hardCurrency");
    }
    // A feature with no recorded statistic reads as 0, so a test can compare counts without first
    // checking that an entry exists.
    static double used(const std::string& featureId) {
        return StatisticsController::instance()
            .tryGetStatisticsValue(StatisticsType::Statistics_UseFeature, featureId)
            .value_or(0);
    }
    // The order matters: progress is saved before the restart, and the clock moves before it too,
    // so the game starts again with the kept progress at the later time.
    void comeBackAfter(TimeSpan absence) {
        save();
        DeviceClock::instance().advance(absence);
        softRestart();
    }
};

TEST_F(RewardsTest, ATimeAwayNoLongerThanTheThresholdOpensNothing) {
    logIn();
    // Five minutes is exactly the threshold, so this pins the comparison as strict: the absence
    // must be longer. The future already holds false, with no popup to wait for.
    DailyLoginController::instance().addOfflineTime(TimeSpan::fromMinutes(5));
    EXPECT_FALSE(OfflineRewardUI::instance().inquireNow().value()) << "the threshold itself is not enough";
}

TEST_F(RewardsTest, TheOfflineRewardIsTakenOnceHoweverOftenItIsTapped) {
    logIn();
    OfflineRewardUI& offline = OfflineRewardUI::instance();
    attach("UI/OfflineRewardUI", offline);
    DailyLoginController::instance().addOfflineTime(TimeSpan::fromHours(2));
    const int before =
        InventoryController::instance().getStackableItemAmount<BigInt>("currency", "softCurrency").toInt();
    // The future is kept rather than read here, because it gets its answer only when the player
    // closes the popup with a button.
    const Future<bool> answer = offline.inquireNow();
    EXPECT_TRUE(isOnStack(offline));
    back();
    EXPECT_TRUE(isOnStack(offline)) << "only its buttons close it";
    click(offline, "confirmButton");
    const int once = InventoryController::instance().getStackableItemAmount<BigInt>("currency", "softCurrency").toInt();
    // No time runs between the two taps, so the second arrives before the popup has had time to go
    // away. The balance must still equal the one read after the first tap, and the stored offline
    // time must be back to zero so that the same absence cannot pay twice.
    click(offline, "confirmButton");
    EXPECT_TRUE(answer.value());
    EXPECT_GT(once, before);
    EXPECT_EQ(InventoryController::instance().getStackableItemAmount<BigInt>("currency", "softCurrency").toInt(), once);
    EXPECT_EQ(DailyLoginController::instance().offlineTime().getValue(), TimeSpan());
}

TEST_F(RewardsTest, ABackKeyWhileTheOfflineRewardIsComingInLeavesItToBeTaken) {
    logIn();
    OfflineRewardUI& offline = OfflineRewardUI::instance();
    UIRoot::instance().attachUI("UI/OfflineRewardUI", offline); // its view is still loading
    DailyLoginController::instance().addOfflineTime(TimeSpan::fromHours(2));
    const Future<bool> answer = offline.inquireNow();
    // The back key is tried at three moments: before the view has loaded, as the opening clip
    // starts, and a tenth of a second into it. None of them may close the popup or settle the
    // answer, or the reward would be lost untaken.
    back();
    await(UIRoot::instance().loadPanel("UI/OfflineRewardUI", true));
    back(); // during its opening clip
    runSeconds(0.1);
    back();
    // A close wrongly begun by one of the key presses gets a full second to finish, so the checks
    // below would notice it.
    runSeconds(1);
    EXPECT_TRUE(offline.enabled());
    EXPECT_TRUE(isOnStack(offline)) << "only its buttons close it";
    click(offline, "confirmButton");
    EXPECT_TRUE(answer.value());
}

TEST_F(RewardsTest, ANewDayIsClaimedIntoTheMailboxAndShownToBePlayed) {
    logIn();
    DailyLoginUI& calendars = DailyLoginUI::instance();
    attach("UI/DailyLoginUI", calendars);
    MailUI& mailbox = MailUI::instance();
    attach("UI/MailUI", mailbox);

    Future<bool> shown = calendars.inquireForClaim();
    runSeconds(1);
    ASSERT_NE(calendars.shownPanel(), nullptr);
    // This reference belongs to the panel now shown. It serves until the calendar closes; after
    // the restart below the elements are fetched afresh from the new panel.
    const auto& days = calendars.shownPanel()->dayElements();
    EXPECT_EQ(days.at(0)->currentState(), ClaimState::canClaim);
    EXPECT_EQ(days.at(1)->currentState(), ClaimState::locked);
    // Claiming moves only the first day, from canClaim to claimed. The second stays locked until
    // the date changes, which comeBackAfter brings about further down.
    click(calendars, "nextButton");
    runSeconds(2);
    EXPECT_EQ(days.at(0)->currentState(), ClaimState::claimed);
    click(calendars, "closeButton");
    EXPECT_TRUE(shown.value());
    EXPECT_FALSE(calendars.inquireForClaim().value()) << "nothing new on the same day";

    ASSERT_EQ(mailbox.entries().count(), 1);
    EXPECT_EQ(text(mailbox, "noMail", "enable"), "False");
    // Read after the calendar claim but before the mail is opened, so the rise that follows can
    // come only from tapping the mail.
    const int before = gems();
    click(*mailbox.entries().at(0));
    EXPECT_GT(gems(), before);
    EXPECT_EQ(mailbox.entries().at(0)->currentState(), ClaimState::claimed);

    comeBackAfter(TimeSpan::fromDays(1));
    shown = calendars.inquireForClaim();
    runSeconds(1);
    EXPECT_EQ(calendars.shownPanel()->dayElements().at(0)->currentState(), ClaimState::claimed);
    EXPECT_EQ(calendars.shownPanel()->dayElements().at(1)->currentState(), ClaimState::canClaim);
    back();
    EXPECT_TRUE(shown.value()) << "the back key closes a calendar as its close button does";
}

TEST_F(RewardsTest, ALoopingCalendarStartsAgainAfterItsLastDay) {
    logIn();
    // A copy of the record, so changing claimedCount below leaves the controller's own calendar as
    // it was.
    CalendarRecord record = DailyLoginController::instance().availableCalendars()->at(0);
    const int n = static_cast<int>(record.info->dayInfo.size());
    // With a calendar of 7 days, 6 claimed and a new count of 7 must give 7, not 0: the last day
    // still shows as claimed before the calendar wraps.
    record.claimedCount = n - 1;
    const DailyLoginCalendarData completing(record, n);
    EXPECT_EQ(completing.loopedUpdatedClaimedCount, n);
    // With all 7 claimed, a new count of 8 wraps to 1, the first day of the next round.
    record.claimedCount = n;
    const DailyLoginCalendarData next(record, n + 1);
    EXPECT_EQ(next.loopedUpdatedClaimedCount, 1);
}

TEST_F(RewardsTest, MailsListUnclaimedFirstAndSoonestToExpireFirst) {
    logIn();
    MailController& mails = MailController::instance();
    const DateTime now = SynchronizedTime::now();
    // The mails are created as c, b, a, d, so the expected order cannot be mere order of arrival.
    // The one expiring in a day precedes the one expiring in three, a mail without expiry follows
    // both, and the collected one comes last.
    mails.createMail({.mailId = "c", .title = "Plain"}).value();
    mails.createMail({.mailId = "b", .title = "Later", .expireAt = now.addDays(3)}).value();
    mails.createMail({.mailId = "a", .title = "Soon", .expireAt = now.addDays(1)}).value();
    mails.createMail({.mailId = "d", .title = "Read", .rewards = {"currency(hardCurrency,1)"}}).value();
    mails.collectMail("d");
    MailUI& mailbox = MailUI::instance();
    // Each id is a single letter, so joining them gives the whole order as one comparable string.
    std::string order;
    for (const auto& entry : mailbox.entries())
        order += entry->mailId();
    EXPECT_EQ(order, "abcd");
    EXPECT_EQ(text(*mailbox.entries().at(0), "", "title"), "Soon");
    // Entry 2 is mail c, which was created without an expiry, so its expiry display is off.
    EXPECT_EQ(text(*mailbox.entries().at(2), "expiryState", "state"), "inactive");
}

// A mail kept from a newer version: the mailbox shows it with the rewards that it can read, and claiming all waits with
// it for the version that can read the rest.
TEST_F(RewardsTest, AMailWithARewardThatThisVersionCannotReadShowsTheOthersAndWaits) {
    logIn(R"json({"mails": [{"mailId": "later", "rewards": ["currency(hardCurrency,1)", "futureThing(a,1)"],
                             "isClaimed": false},
                            {"mailId": "now", "rewards": ["currency(hardCurrency,2)"], "isClaimed": false}]})json");
    EXPECT_EQ(MailUI::instance().entries().count(), 2);
    const int before = gems();
    ASSERT_TRUE(MailController::instance().collectAllMails().isSuccess());
    // The gain is 2, not 3: the readable reward of 1 in the mail that waits is not paid on its
    // own, since paying part of a mail would leave its claimed flag unable to tell what is still
    // owed. Collecting still counts as a success.
    EXPECT_EQ(gems(), before + 2);
    EXPECT_FALSE(MailController::instance().mails()->at("later").isClaimed);
}

TEST_F(RewardsTest, RatingIsRewardedOnceAndNeverAskedAgain) {
    // The line breaks after the reward are part of the check: the setting must still pay exactly
    // 200.
    addSettings({{"ratingCondition", ""}, {"ratingRewards", "currency(hardCurrency,200)\n\n"}});
    logIn();
    enterState(GameStateID::UI_Home);
    RatingUI& rating = RatingUI::instance();
    attach("UI/RatingUI", rating);
    rating.inquire();
    ASSERT_TRUE(rating.enabled());
    const int before = gems();
    click(rating, "rateButton");
    // A second tap with no time in between must neither pay again, which would give 400, nor count
    // the rating as completed twice.
    click(rating, "rateButton");
    runSeconds(1);
    EXPECT_EQ(gems(), before + 200);
    EXPECT_EQ(used(RatingPrompt::COMPLETE_STATISTIC), 1);
    rating.inquire();
    EXPECT_FALSE(rating.enabled());
}

TEST_F(RewardsTest, DecliningTheRatingEndsTheOffersWithoutAReward) {
    // The condition asks for one use of Kill. With none recorded the first inquiry opens nothing;
    // after useFeature below the same inquiry opens the popup.
    addSettings({{"ratingCondition", "Statistics_UseFeature(Kill,1)"}});
    logIn();
    enterState(GameStateID::UI_Home);
    RatingUI& rating = RatingUI::instance();
    attach("UI/RatingUI", rating);
    rating.inquire();
    EXPECT_FALSE(rating.enabled()) << "the condition does not hold yet";
    StatisticsController::instance().useFeature("Kill").value();
    rating.inquire();
    ASSERT_TRUE(rating.enabled());
    const int before = gems();
    click(rating, "closeButton");
    EXPECT_EQ(gems(), before);
    // Declining completes the prompt just as rating does, only without paying.
    EXPECT_TRUE(RatingUI::isComplete());
}

TEST_F(RewardsTest, TheRatingIsAskedOnlyOnAQuietHomeScreen) {
    addSettings({{"ratingCondition", ""}});
    logIn();
    RatingUI& rating = RatingUI::instance();
    attach("UI/RatingUI", rating);
    UserInfoUI& profile = UserInfoUI::instance();
    attach("UI/HomeUI/PlayerInfoPopupUI", profile);
    enterState(GameStateID::UI_Shop);
    // This is the only inquiry in the test. It stays pending through the shop and the profile
    // popup, and opens the prompt by itself once both are out of the way.
    rating.inquire();
    runSeconds(1);
    EXPECT_FALSE(rating.enabled()) << "not behind another screen";

    // The profile opens before the state changes to home, so there is no moment at which home is
    // free of popups and the pending prompt could slip in.
    profile.showPanel();
    enterState(GameStateID::UI_Home);
    runSeconds(1);
    EXPECT_FALSE(rating.enabled()) << "not over another popup";
    back();
    runSeconds(1);
    EXPECT_TRUE(rating.enabled()) << "once home is quiet";
    EXPECT_TRUE(isOnStack(rating));
}

TEST_F(RewardsTest, ANameTakesNoDigits) {
    logIn();
    // As a player's name is first their id, whose digits the field leaves out.
    UserProfileController::instance().setProfileData(UserProfileController::UserDataKey::username, "f00d");
    EditUserNameUI& rename = EditUserNameUI::instance();
    attach("UI/ChangeNameOverframeUI", rename);
    rename.showPanel();
    // Opening the popup fills the field from the username and filters it too: "f00d" loses its two
    // zeros and becomes "fd".
    EXPECT_EQ(rename.inputValue(), "fd");
    invoke(rename, BinderProperty::inputCallback, {std::string("ab12c")});
    EXPECT_EQ(rename.inputValue(), "abc");
    EXPECT_EQ(text(rename, "confirmButton", "interactable"), "True");
    // Input made only of digits leaves an empty field, and an empty name must not be confirmable.
    invoke(rename, BinderProperty::inputCallback, {std::string("42")});
    EXPECT_EQ(rename.inputValue(), "");
    EXPECT_EQ(text(rename, "confirmButton", "interactable"), "False");
    EXPECT_THAT(log.warnings, testing::IsEmpty()) << "the cleaned text is written back after the change is heard";

    UserProfileController::instance().setProfileData(UserProfileController::UserDataKey::username, "Rowan");
    invoke(rename, BinderProperty::inputCallback, {UserProfileController::instance().username()});
    click(rename, "confirmButton");
    EXPECT_TRUE(rename.enabled()) << "the same name is refused, and the popup stays";
    log.clear();
}

TEST_F(RewardsTest, TheRenameButtonCentresItsPriceAndAFreeChangeShowsItsWordAlone) {
    logIn();
    EditUserNameUI& rename = EditUserNameUI::instance();
    attach("UI/ChangeNameOverframeUI", rename);
    // Gives the bounds of the confirm button and of the named object inside it. A missing or
    // inactive object yields an empty rectangle, so a width above 0 means it is really shown. The
    // panel must be attached before this is called.
    const auto place = [](std::string_view name) {
        const Engine::SceneObject* button =
            UIRoot::instance().findPanel("UI/ChangeNameOverframeUI")->sceneObject().findDescendant("confirmButton");
        const Engine::SceneObject* found = button ? button->findDescendant(name) : nullptr;
        return std::pair(button ? button->rectTransform().worldBounds() : Engine::Rect{},
                         found && found->activeInHierarchy() ? found->rectTransform().worldBounds() : Engine::Rect{});
    };

    rename.showPanel();
    runSeconds(0.5);
    const auto [button, word] = place("Value");
    ASSERT_GT(word.width, 0);
    EXPECT_NEAR(word.center().x, button.center().x, 1) << "no room is kept for an icon the free change lacks";
    rename.hidePanel();
    runSeconds(0.5);

    // One recorded use spends the free change, so the next opening shows a price with its currency
    // icon.
    StatisticsController::instance().useFeature(UserProfileController::SET_USERNAME_SUBSCRIPTION_ID).value();
    rename.showPanel();
    runSeconds(0.5);
    const auto [paidButton, icon] = place("Icon");
    const Engine::Rect price = place("Value").second;
    ASSERT_GT(icon.width, 0) << "the second change shows its currency";
    EXPECT_LT(icon.xMax(), price.x);
    // The midpoint runs from the icon's left edge to the price's right edge: an icon starting at
    // 100 and a price ending at 180 centre on 140, which must lie within 5 of the button's centre.
    EXPECT_NEAR((icon.x + price.xMax()) / 2, paidButton.center().x, 5) << "the icon and the amount, centred together";
    rename.hidePanel();
    runSeconds(0.5);
}

TEST_F(RewardsTest, TheProfilesPortraitNeverHidesTheProfile) {
    logIn();
    UserInfoUI& profile = UserInfoUI::instance();
    attach("UI/HomeUI/PlayerInfoPopupUI", profile);
    // The portrait is changed once while the popup is closed and once while it is open: the first
    // must not open it, and the second must not close it, only leave its sprite name empty.
    UserProfileController::instance().setProfileData(UserProfileController::UserDataKey::lobbyPortrait, "nobody");
    EXPECT_FALSE(profile.enabled()) << "still closed";
    profile.showPanel();
    UserProfileController::instance().setProfileData(UserProfileController::UserDataKey::lobbyPortrait, "nobody");
    EXPECT_TRUE(profile.enabled());
    EXPECT_EQ(text(profile, "", "spriteName"), "");

    UserInfoElement homeWidget;
    EXPECT_FALSE(homeWidget.enabled()) << "the home screen's widget hides without a portrait";
    EXPECT_TRUE(profile.modifierMap().empty()) << "no influence yet";
}

TEST_F(RewardsTest, ChoosingTheCurrentPortraitOnlyCloses) {
    logIn();
    EditUserIconUI& picker = EditUserIconUI::instance();
    attach("UI/HomeUI/ChangeIconOverFrameUI", picker);
    picker.showPanel();
    // Stops the test on an empty list, since back() is called on it below.
    ASSERT_FALSE(picker.icons().empty());
    EXPECT_EQ(picker.selectedIconId(), UserProfileController::instance().lobbyPortrait());
    // The current portrait is preselected, so confirming here changes nothing; it must still close
    // the popup and log no problem.
    click(picker, "confirmButton");
    EXPECT_TRUE(log.problems().empty());
    runSeconds(1);
    EXPECT_FALSE(picker.enabled());

    picker.showPanel();
    const auto& other = *picker.icons().back();
    // The element is held as const, while click needs a mutable one, hence the cast.
    click(const_cast<EditUserIconUI::IconElement&>(other));
    EXPECT_EQ(picker.selectedIconId(), other.characterId());
    click(picker, "confirmButton");
    runSeconds(1);
    EXPECT_EQ(UserProfileController::instance().lobbyPortrait(), other.characterId());
}

} // namespace
} // namespace Kelvo::Marchfall::UI
