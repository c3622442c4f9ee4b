/*
 * Drives the panels that come with the application through a real UI root: they are loaded, shown,
 * tapped and read back by the names of their objects. The fixture puts the root on the test's
 * canvas, and attach() then joins a loaded panel to its singleton. Panels that ask something hand
 * out a future, which the tests watch to see when and how it is answered. Frames or seconds are
 * run between steps, because loading, opening and closing take time.
 */
#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/text/localization_key.h"
#include "engine/device/device.h"
#include "engine/support/loopback_server.h"
#include "engine/ui/text.h"
#include "framework/backend/server_request_client.h"
#include "framework/errors/error_resolution_flags.h"
#include "framework/errors/exceptions.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/panels/cloud_save_data_popup_ui.h"
#include "framework/panels/error_confirmation_ui.h"
#include "framework/panels/loading_ui.h"
#include "framework/panels/local_confirmation_ui.h"
#include "framework/panels/start_screens.h"
#include "framework/player_data/local_user_data.h"
#include "framework/support/tables.h"
#include "ui/panels/ui_root.h"
#include "ui/support/view_test.h"

namespace ZuGameEngine {
namespace {

using enum ErrorResolution;

class PanelsTest : public ViewTest {
protected:
    PanelsTest() {
        host().setScreenSize({540, 960});
        addTexts({{"ERROR_BANNED", "Banned: {0}"}, {"ERROR_PROTOCOL_ERROR", "Refused"}});
        // Shows a key as the part after its last underscore, so tests can tell texts apart without
        // a table. For a key with no underscore, rfind() gives npos, npos + 1 wraps to 0 and the
        // whole key is shown.
        LocalizationKey::setGetFunction([](const std::string& key) { return key.substr(key.rfind('_') + 1); });
        UIRoot::instance().loadRoot("LocalUI/UIRoot");
        // The root has to be there before it can be moved to the canvas below.
        runFrames(2);
        UIRoot::instance().uiRoot()->setParent(&canvas(), Engine::Keep::Local);
        UIRoot::instance().uiRoot()->rectTransform().setLocalScale({1, 1});
        UIRoot::instance().uiRoot()->rectTransform().fillParent();
    }

    // Both calls must be given the same path, as the second attaches what the first loaded. The
    // returned panel is the singleton, so it outlives the call.
    template <class Panel>
    Panel& attach(const std::string& name) {
        UIRoot::instance().loadLocalPanel("LocalUI/" + name);
        UIRoot::instance().attachUI("LocalUI/" + name, Panel::instance());
        runFrames(2);
        return Panel::instance();
    }
    std::string textOf(std::string_view name) { return object(name).getComponentInChildren<Engine::Text>()->text(); }
};

TEST_F(PanelsTest, TheErrorDialogBlocksTheBackKeyAndAnswersNewestFirst) {
    auto& dialog = attach<ErrorConfirmationUI>("ErrorConfirmationUI");
    dialog.setUserId("u7");
    const auto first = dialog.showError(ZuServerException("", "BANNED", 403), Ignore | HardRestart);
    // The second error covers the first, whose future stays open until its turn comes. The buttons
    // follow the options of the error on show, so here there is none for Ignore.
    const auto second = dialog.showError(ZuServerException("", "ITEM_NOT_FOUND", 400), Retry | SoftRestart);
    log.clear();
    runSeconds(0.5);
    keepScreenshot("error");
    GameStateMachine::instance().backButton();
    EXPECT_FALSE(second.isCompleted());
    EXPECT_TRUE(textOf("text").starts_with("(13001) "));
    EXPECT_FALSE(object("ignoreButton").activeSelf());

    // Answering completes only the newest error. The first then returns with its own text, in
    // which {0} is the user id set above.
    tap("retryButton");
    EXPECT_EQ(second.value(), Retry);
    EXPECT_EQ(textOf("text"), "Banned: u7");
    runFrames();
    tap("hardRestartButton");
    EXPECT_EQ(first.value(), HardRestart);
    runSeconds(0.5);
    EXPECT_FALSE(dialog.enabled());
}

TEST_F(PanelsTest, TheCloudSaveChoiceTakesNoBackKeyAndTakingTheCloudAsksOnceMore) {
    attach<LocalConfirmationUI>("LocalConfirmationUI");
    Json played = Json::object();
    // 93784 seconds are 86400 + 2 * 3600 + 3 * 60 + 4, hence 1:2:03:04 below. With no full day the
    // day part is left out, as in 0:00:00.
    played["totalPlayTime"] = 93784;
    // The empty document is this device's copy and the played one is the cloud's, in that order.
    const auto answer =
        attach<CloudSaveDataPopupUI>("CloudSaveDataPopupUI")
            .inquire({"PLAYERID42", std::make_shared<LocalUserData>(), std::make_shared<LocalUserData>(played), true});
    runSeconds(0.5);
    keepScreenshot("cloud");
    const auto playTime = [&](const char* save) {
        return object(save).find("Row1/Value")->getComponent<Engine::Text>()->text();
    };
    EXPECT_EQ(playTime("local"), "0:00:00");
    EXPECT_EQ(playTime("cloud"), "1:2:03:04");
    // A choice that the back key took away would leave the two copies undecided, and the link would tell of success.
    GameStateMachine::instance().backButton();
    runSeconds(0.5);
    EXPECT_FALSE(answer.isCompleted());
    EXPECT_TRUE(CloudSaveDataPopupUI::instance().enabled());
    // Each round picks the cloud and then taps one button of the second question. The first button
    // declines, which leads back to the open choice, so the next round can start with the answer
    // still pending. The second button confirms and completes it.
    for (const int option : {0, 1}) {
        EXPECT_FALSE(answer.isCompleted());
        tap("confirmButton");
        runSeconds(0.5);
        keepScreenshot("confirm");
        tap(object("buttons").children().at(option)->rectTransform().worldBounds().center());
        runSeconds(0.5);
    }
    EXPECT_TRUE(answer.value());
    EXPECT_FALSE(GameStateMachine::instance().isBackButtonBlocked()) << "answered, it lets go of the back key";

    // Taken away unanswered, as a restart clears the popups, it lets go too.
    const auto cleared = CloudSaveDataPopupUI::instance().inquire(
        {"PLAYERID42", std::make_shared<LocalUserData>(), std::make_shared<LocalUserData>(), false});
    runSeconds(0.5);
    EXPECT_TRUE(GameStateMachine::instance().isBackButtonBlocked());
    // At a start, turning the cloud's copy down signs nothing out: this device's copy is kept, and the saves upload it.
    EXPECT_EQ(textOf("cancelButton"), "local");
    // Hiding the panel fails the future, so whoever waits for the choice is not left waiting.
    CloudSaveDataPopupUI::instance().hidePanel();
    runSeconds(0.5);
    EXPECT_TRUE(cleared.isFailure());
    EXPECT_FALSE(GameStateMachine::instance().isBackButtonBlocked());
}

TEST_F(PanelsTest, TheLoadingBarOnlyRises) {
    auto& loading = attach<LoadingUI>("LoadingUI");
    loading.showPanel("Forming ranks...", true);
    loading.updateLoadingBar(0.5f);
    // A lower value than the one shown is ignored, so the text stays at 50.00%.
    loading.updateLoadingBar(0.4f);
    runSeconds(0.2);
    keepScreenshot("loading");
    EXPECT_EQ(textOf("loadingBar"), "50.00%");
    const Promise<int> work;
    loading.monitorProgress(work.future());
    work.resolve(1);
    runFrames(2);
    EXPECT_EQ(textOf("loadingBar"), "100.00%");
}

// The start shows its steps one after the other without hiding the panel between them.
TEST_F(PanelsTest, AShowingThatFollowsAnotherStartsFromAnEmptyBar) {
    auto& loading = attach<LoadingUI>("LoadingUI");
    loading.showPanel("Reading the tables...", true);
    // This future is complete already, so the bar is full at once, without a frame in between.
    loading.monitorProgress(futures::success());
    EXPECT_EQ(textOf("loadingBar"), "100.00%");

    // The rule that the bar only rises holds within one showing. A new one puts it back to zero,
    // or the full bar of the last step would hide the progress of this one.
    loading.showPanel("Fetching the maps...", true);
    const Promise<> download; // not begun, and failed in the end
    loading.monitorProgress(download.future());
    runFrames(2);
    EXPECT_EQ(textOf("loadingBar"), "0.00%");
    loading.updateLoadingBar(0.25f);
    EXPECT_EQ(textOf("loadingBar"), "25.00%");
    download.reject("gone");
    runFrames(2);
    EXPECT_EQ(textOf("loadingBar"), "100.00%") << "a failed step is over";
}

TEST_F(PanelsTest, ALongQueueOfBackEndCallsGetsTheLoadingBar) {
    auto& loading = attach<LoadingUI>("LoadingUI");
    Engine::Device::instance().overrideReachability(true);
    Engine::LoopbackServer server;
    // The stalled answer keeps the first call under way, so the calls behind it stay in the queue
    // while they are counted.
    server.serve("/slow", {.stall = true}); // until the server ends
    UserServerRequestClient& backEnd = UserServerRequestClient::instance();
    backEnd.setAuthorizationToken("player&session");
    std::vector<Future<std::string>> calls;
    const auto queueCalls = [&](int count) {
        for (int call = 0; call < count; ++call)
            calls.push_back(backEnd.makeQueuedRequest(HTTPRequest::POST, server.url("/slow"), std::nullopt, NoHandle));
    };

    queueCalls(5); // one under way and four waiting
    loading.showPanel("Waiting", false);
    EXPECT_FALSE(object("loadingBar").activeSelf());
    // Four waiting calls leave the bar hidden and the fifth brings it up, although showPanel() is
    // given false both times.
    queueCalls(1);
    loading.showPanel("Waiting", false);
    EXPECT_TRUE(object("loadingBar").activeSelf());
    EXPECT_EQ(textOf("loadingBar"), "0.00%");

    backEnd.clearQueuedRequests(); // fails the waiting ones, which completes what the bar follows
    runFrames(2);
    EXPECT_EQ(textOf("loadingBar"), "100.00%");
    loading.hidePanel();
}

TEST_F(PanelsTest, TheSmallOverlayNestsAndSurvivesAStrayHide) {
    auto& overlay = attach<MiniLoadingUI>("MiniLoadingUI");
    // If this hide counted as -1, the two showings below would add up to only 1, and the single
    // hide after them would close the overlay while the work is still running.
    overlay.hidePanel();
    const Promise<> work;
    showMiniLoadingWhileWaiting(work.future());
    overlay.showPanel(true);
    runSeconds(0.6);
    keepScreenshot("mini");
    overlay.hidePanel();
    EXPECT_TRUE(overlay.enabled());
    // The completed work takes back the showing that was made for it, at once and without a frame.
    work.resolve({});
    EXPECT_FALSE(overlay.enabled());
}

TEST_F(PanelsTest, TheUpdateNoticeOpensTheStore) {
    attach<AppUpdateConfirmationUI>("AppUpdateConfirmationUI")
        .showPanel(std::make_shared<AppUpdateConfirmationUI::Param>("https://example.com/store"));
    runSeconds(0.5);
    keepScreenshot("update");
    tap("okButton");
    EXPECT_EQ(host().openedUrls(), std::vector<std::string>{"https://example.com/store"});
}

} // namespace
} // namespace ZuGameEngine
