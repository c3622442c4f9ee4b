// Shows every dialog on its real view with sample contents. With DIALOG_SHOTS set to a folder, it leaves pictures of
// each at the tallest, the usual and the widest shape there.

#include "core/io/files.h"
#include "core/time/date_time.h"
#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_data.h"
#include "framework/mail/mail_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/support/tables.h"
#include "game/features/stages/stage_param.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"
#include "game/screens/dialogs/battle_banners.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/dialogs/lose_ui.h"
#include "game/screens/profile/user_info_ui.h"
#include "game/screens/rewards/daily_login_ui.h"
#include "game/screens/rewards/mail_ui.h"
#include "game/screens/rewards/offline_reward_ui.h"
#include "game/screens/rewards/rating_ui.h"
#include "game/screens/support/popup_test.h"
#include "game/screens/support/view_keys.h"
#include "runtime/time/synchronized_time.h"

#include <cstdlib>

namespace Kelvo::Marchfall::UI {
namespace {

// The tests follow the same round for their dialogs: attach the view, open it with sample
// contents, shoot it, compare the keys left unbound, and end it before the next goes up, so that
// no dialog stands in another's picture. Where nobody waits for an answer, an empty onFailure
// takes the failure of a question that is aborted or left open.
class DialogGallery : public PopupTest {
protected:
    DialogGallery() { logIn(); }

    /// Waits for the show clip, and takes the pictures.
    void shoot(const std::string& name, double settle = 0.6) {
        // The wait comes before the folder is looked up, so it passes with or without pictures:
        // the key checks after a shoot() need the dialog up and filled.
        runSeconds(settle);
        const char* folder = std::getenv("DIALOG_SHOTS");
        if (!folder)
            return;
        // The ratios of width to height are about 0.56, 0.43 and 0.75. The size set last, 720x960,
        // stays in force after the loop, so what follows a shoot() with pictures runs at that
        // shape.
        for (const Engine::Vec2i size : {Engine::Vec2i{540, 960}, Engine::Vec2i{540, 1260}, Engine::Vec2i{720, 960}}) {
            host().setScreenSize(size);
            // Two frames let the layout take up the new size; drawNow() then draws it, so the
            // screenshot does not show the previous shape.
            runFrames(2);
            Engine::Application::instance().drawNow();
            // One file for each name and size, such as question-540x960.png. Names must differ
            // between calls, or two dialogs would claim the same file.
            Files::writeText(Paths::join(folder, fmt::format("{}-{}x{}.png", name, size.x, size.y)),
                             Engine::encodePng(Engine::Renderer::instance().screenshot(size.x, size.y)));
        }
    }
};

TEST_F(DialogGallery, Questions) {
    BooleanRequestConfirmationUI& question = BooleanRequestConfirmationUI::instance();
    attach("UI/BooleanRequestConfirmationUI", question);
    question.show("Skip the boss?", "You can come back to fight it whenever you like.").onFailure([] {});
    shoot("question");
    EXPECT_TRUE(unboundKeysAre("UI/BooleanRequestConfirmationUI", {}));
    question.hideAndResolve(false);

    ConfirmCurrencyMessageUI& price = ConfirmCurrencyMessageUI::instance();
    attach("UI/ConfirmCurrencyMessageUI", price);
    // Two costs in different currencies, a two-digit and a five-digit amount, so the picture shows
    // a row of prices and not a single one.
    price
        .inquire("Refresh the shop?", "New offers arrive at once.",
                 CostHelper::asStackableCosts({"currency(hardCurrency,50)", "currency(softCurrency,12000)"}))
        .onFailure([] {});
    shoot("price");
    EXPECT_TRUE(unboundKeysAre("UI/ConfirmCurrencyMessageUI", {}));
    price.hideAndResolve(false);

    InformationUI& info = InformationUI::instance();
    attach("UI/InformationUI", info);
    // Nothing waits on this dialog, so hidePanel() closes it without settling an answer, unlike
    // the two questions before.
    info.inquire("Influence",
                 "Influence strengthens every hero at once. Each level adds to attack, defense or health.");
    shoot("information");
    EXPECT_TRUE(unboundKeysAre("UI/InformationUI", {}));
    info.hidePanel();
}

TEST_F(DialogGallery, TheBattle) {
    const StageInfo& stage = StageInfo::manager().values().front();
    const Dungeon::StageParam param(stage.worldId, stage.stage, "default", 1);
    StageEntryUI& entry = StageEntryUI::instance();
    attach("UI/StageEntryUI", entry);
    entry.inquire(param).onFailure([] {});
    // A banner passes by itself, so the picture has to be taken while it is up, 0.8 seconds in.
    // The three seconds afterwards carry it beyond its end before the boss banner, which is
    // handled in the same way.
    shoot("stage-entry", 0.8);
    EXPECT_TRUE(unboundKeysAre("UI/StageEntryUI", {}));
    runSeconds(3);

    BossAppearUI& boss = BossAppearUI::instance();
    attach("UI/BossAppearUI", boss);
    boss.inquire(param.worldInfo(), EnemyInfo::manager().values().back()).onFailure([] {});
    shoot("boss-appear", 0.9);
    EXPECT_TRUE(unboundKeysAre("UI/BossAppearUI", {}));
    runSeconds(3);

    StageCompleteUI& complete = StageCompleteUI::instance();
    attach("UI/StageCompleteUI", complete);
    // Two kinds of reward are mixed so that both tile templates appear: the two currencies share
    // ItemTile, and the shards of hero_1002 use ShardTile.
    complete
        .inquire(RewardData(std::vector<std::string>{"currency(softCurrency,2400)", "currency(hardCurrency,5)",
                                                     "characterShard(hero_1002,2)"}))
        .onFailure([] {});
    shoot("stage-complete", 0.8);
    // Keys are listed by template and not by reward. The two currency tiles account for one set of
    // five ItemTile lines, and the shard tile adds eleven of its own.
    const std::vector<std::string> stageCompleteKeys = {
        "StageCompleteUI/Stage/Band/Rewards/Content/ItemTile: description",
        "StageCompleteUI/Stage/Band/Rewards/Content/ItemTile: displayName",
        "StageCompleteUI/Stage/Band/Rewards/Content/ItemTile: fullAmount.enable",
        "StageCompleteUI/Stage/Band/Rewards/Content/ItemTile: fullAmount.value",
        "StageCompleteUI/Stage/Band/Rewards/Content/ItemTile: selectElement",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: bonus.enable",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: class.state",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: displayName",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: fullAmount.enable",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: fullAmount.value",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: level.enable",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: selectElement",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: squad.enable",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: star.enable",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: star.state",
        "StageCompleteUI/Stage/Band/Rewards/Content/ShardTile: type.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/StageCompleteUI", stageCompleteKeys));
    runSeconds(3);

    LoseUI& lose = LoseUI::instance();
    attach("UI/LoseUI", lose);
    enterState(GameStateID::Landing);
    enterState(GameStateID::DUNGEON_PRELOAD);
    lose.inquire(Dungeon::CompleteStatus::BossTimeout, LoseUI::Group::DungeonGame).onFailure([] {});
    shoot("defeat");
    // The controller holds a state for dungeonGroupState, which the defeat test in
    // dialogs_test.cpp reads, but the key is left unbound and so has to be listed.
    EXPECT_TRUE(unboundKeysAre("UI/LoseUI", {"LoseUI: dungeonGroupState.state"}));
    // Aborted, not answered, since its countdown would otherwise run on beneath the dialogs that
    // follow.
    lose.abort();

    BossSummonSettingUI& settings = BossSummonSettingUI::instance();
    attach("UI/BossSummonSettingUI", settings);
    settings.showPanel();
    shoot("boss-settings");
    EXPECT_TRUE(unboundKeysAre("UI/BossSummonSettingUI", {}));
    settings.hidePanel();

    UnlockFormationSlotUI& slot = UnlockFormationSlotUI::instance();
    attach("UI/UnlockFormationSlotUI", slot);
    slot.showPanel();
    shoot("unlock-slot", 1);
    EXPECT_TRUE(unboundKeysAre("UI/UnlockFormationSlotUI", {}));
    slot.hidePanel();

    InGameLoadingUI& curtain = InGameLoadingUI::instance();
    attach("UI/InGameLoadingUI", curtain);
    // The promise is kept open while the picture is taken, because the curtain lasts as long as
    // the wait. Resolving it is what takes the curtain down; no hidePanel() is called.
    Promise<> loading;
    curtain.showWhileWaiting(loading.future());
    shoot("curtain");
    EXPECT_TRUE(unboundKeysAre("UI/InGameLoadingUI", {}));
    loading.resolve();

    NewPlayerStoryUI& story = NewPlayerStoryUI::instance();
    attach("UI/NewPlayerStoryUI", story);
    story.inquire().onFailure([] {});
    // Seven seconds into the story, so that the picture catches it well under way and not at its
    // opening.
    shoot("story", 7);
    EXPECT_TRUE(unboundKeysAre("UI/NewPlayerStoryUI", {}));
    story.hidePanel();
}

TEST_F(DialogGallery, Rewards) {
    DailyLoginUI& calendars = DailyLoginUI::instance();
    attach("UI/DailyLoginUI", calendars);
    calendars.inquireForClaim().onFailure([] {});
    shoot("calendar");
    const std::vector<std::string> dailyLoginKeys = {
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ConsumableTile: description",
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ConsumableTile: displayName",
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ConsumableTile: fullAmount.enable",
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ConsumableTile: fullAmount.value",
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ConsumableTile: selectElement",
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ItemTile: description",
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ItemTile: displayName",
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ItemTile: fullAmount.enable",
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ItemTile: fullAmount.value",
        "DailyLoginUI/Stage/Slot/WeeklyCalendar/Window/Days/Day/Rewards/ItemTile: selectElement",
    };
    EXPECT_TRUE(unboundKeysAre("UI/DailyLoginUI", dailyLoginKeys));
    // The press is made by calling the callback of nextButton itself. The keys were compared
    // before it, on the calendar as it opens, and the second picture waits 1.5 seconds instead of
    // 0.6, which leaves time for the claim.
    invoke(calendars.add("nextButton"), BinderProperty::leftClickCallback);
    shoot("calendar-claimed", 1.5);
    calendars.hidePanel();

    OfflineRewardUI& offline = OfflineRewardUI::instance();
    attach("UI/OfflineRewardUI", offline);
    // 3 hours and 20 minutes away, long enough to earn both currencies and consumables, as the two
    // tile templates in the key list show.
    offline.inquire(TimeSpan::fromMinutes(200)).onFailure([] {});
    shoot("offline");
    const std::vector<std::string> offlineRewardKeys = {
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ConsumableTile: description",
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ConsumableTile: displayName",
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ConsumableTile: fullAmount.enable",
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ConsumableTile: fullAmount.value",
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ConsumableTile: selectElement",
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ItemTile: description",
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ItemTile: displayName",
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ItemTile: fullAmount.enable",
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ItemTile: fullAmount.value",
        "OfflineRewardUI/Stage/Window/Rewards/List/Content/ItemTile: selectElement",
        "OfflineRewardUI: extraRewardButton.multiplier",
    };
    EXPECT_TRUE(unboundKeysAre("UI/OfflineRewardUI", offlineRewardKeys));
    offline.hideAndAbort();

    // Three mails for three looks of a row: a runs out in six days, b has no expiry and two
    // rewards, and c is collected before the mailbox opens. value() is read after each creation,
    // so a failed one shows here and not as a row missing from the picture.
    MailController& mails = MailController::instance();
    mails
        .createMail({.mailId = "a",
                     .title = "Daily Rations: day 1",
                     .message = "Thank you for reporting for duty.",
                     .rewards = {"currency(hardCurrency,100)"},
                     .expireAt = SynchronizedTime::now().addDays(6)})
        .value();
    mails
        .createMail({.mailId = "b",
                     .title = "Welcome, captain",
                     .message = "A small gift to start the march.",
                     .rewards = {"currency(softCurrency,5000)", "consumable(potionSmall,5)"}})
        .value();
    mails
        .createMail({.mailId = "c",
                     .title = "Tournament prize",
                     .message = "For your place in last week's ranking.",
                     .rewards = {"currency(hardCurrency,30)"}})
        .value();
    mails.collectMail("c");
    MailUI& mailbox = MailUI::instance();
    attach("UI/MailUI", mailbox);
    mailbox.showPanel();
    shoot("mailbox");
    // The mails share the MailRow template, so three rows give one set of lines. The
    // ConsumableTile lines come from b, the only mail with a consumable.
    const std::vector<std::string> mailKeys = {
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ConsumableTile: description",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ConsumableTile: displayName",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ConsumableTile: fullAmount.enable",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ConsumableTile: fullAmount.value",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ConsumableTile: selectElement",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ItemTile: description",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ItemTile: displayName",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ItemTile: fullAmount.enable",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ItemTile: fullAmount.value",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow/Rewards/ItemTile: selectElement",
        "MailUI/Stage/Window/Box/Mails/Content/MailRow: posX",
        "MailUI: posY",
    };
    EXPECT_TRUE(unboundKeysAre("UI/MailUI", mailKeys));
    mailbox.hidePanel();

    RatingUI& rating = RatingUI::instance();
    attach("UI/RatingUI", rating);
    rating.showPanel();
    shoot("rating");
    EXPECT_TRUE(unboundKeysAre("UI/RatingUI", {}));
    rating.hidePanel();
}

TEST_F(DialogGallery, TheProfile) {
    UserInfoUI& profile = UserInfoUI::instance();
    // The view's name differs from the class that serves it, and the keys go by the view: they
    // start with PlayerInfoPopupUI, not UserInfoUI. The other two dialogs of this test are named
    // apart in the same way.
    attach("UI/HomeUI/PlayerInfoPopupUI", profile);
    profile.showPanel();
    shoot("profile");
    EXPECT_TRUE(unboundKeysAre("UI/HomeUI/PlayerInfoPopupUI", {"PlayerInfoPopupUI: filterButton.value"}));
    // Opens the filter on the panel already up, for a second picture; 0.3 seconds suffice, as the
    // panel itself need not come in again. The keys were compared before this press.
    invoke(profile.add("filterButton"), BinderProperty::leftClickCallback);
    shoot("profile-filter", 0.3);
    profile.hidePanel();

    EditUserNameUI& rename = EditUserNameUI::instance();
    attach("UI/ChangeNameOverframeUI", rename);
    rename.showPanel();
    shoot("rename");
    EXPECT_TRUE(unboundKeysAre("UI/ChangeNameOverframeUI", {}));
    rename.hidePanel();

    EditUserIconUI& picker = EditUserIconUI::instance();
    attach("UI/HomeUI/ChangeIconOverFrameUI", picker);
    picker.showPanel();
    shoot("portrait");
    // posY alone is left unbound, as it is for the mailbox itself.
    EXPECT_TRUE(unboundKeysAre("UI/HomeUI/ChangeIconOverFrameUI", {"ChangeIconOverFrameUI: posY"}));
    picker.hidePanel();
}

} // namespace
} // namespace Kelvo::Marchfall::UI
