#include "core/futures/future.h"
#include "core/io/files.h"
#include "engine/device/device.h"
#include "platform/consent/consent.h"
#include "platform/crash/crash_reporter.h"
#include "platform/journal.h"
#include "platform/store/store_manager.h"
#include "runtime/support/runtime_test.h"
#include "runtime/threading/thread_util.h"

#include "core/text/strings.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gmock/gmock.h>
#include <new>
#include <thread>
#include <vector>

namespace Kelvo::Platform {
namespace {

using ServicesTest = RuntimeTest;
using testing::ElementsAre;
using testing::IsEmpty;

/// The numbers of the entries that a journal's file holds, in their order; none when it is missing.
std::vector<int> journalNumbers(const std::string& file) {
    std::vector<int> found;
    if (Files::exists(file))
        for (const std::string& line : split(Files::readText(file), '\n'))
            if (!line.empty())
                found.push_back(Json::parse(line).getInt("number"));
    return found;
}

struct FixedConsent final : IConsentManagementPlatformBridge {
    explicit FixedConsent(ConsentStatus answer, bool asks = false) : answer(answer), asks(asks) {}
    Future<ConsentStatus> ensureConsentFlow() override { return futures::success(answer); }
    bool isConsentFlowRequired() const override { return asks; }
    void restartConsentFlow() override {}

    ConsentStatus answer;
    bool asks;
};

TEST_F(ServicesTest, ConsentTakesEveryAnswerAndOneRefusalRefuses) {
    using enum ConsentStatus;
    KelvoConsent& consent = KelvoConsent::instance();
    const Future<KelvoConsent::Status> none = consent.ensureConsentFlow();
    ASSERT_TRUE(none.isCompleted()); // the game starts within the entry component's creation
    EXPECT_EQ(none.value().cmpConsent, NotDetermined);
    EXPECT_EQ(none.value().appTrackingAuthorize, AppTrackingAuthorizeStatus::NotDetermined);
    for (const auto& [added, combined] :
         {std::pair{HasConsent, HasConsent}, {NotDetermined, NotDetermined}, {Denied, Denied}, {HasConsent, Denied}}) {
        consent.addBridge(std::make_unique<FixedConsent>(added));
        EXPECT_EQ(consent.ensureConsentFlow().value().cmpConsent, combined);
    }
}

TEST_F(ServicesTest, TheSystemIsAskedAboutTrackingOnlyWhenNoConsentPlatformAsks) {
    const auto askedTheSystem = [&] {
        log.messages.clear();
        KelvoConsent::instance().ensureConsentFlow();
        return std::ranges::count(log.messages, "tryShowAppTrackingDialog() - App Tracking Authorization not needed");
    };
    EXPECT_EQ(askedTheSystem(), 1);
    KelvoConsent::instance().addBridge(std::make_unique<FixedConsent>(ConsentStatus::HasConsent, true));
    EXPECT_EQ(askedTheSystem(), 0);
    EXPECT_EQ(log.messages.back(), "resolveAppTrackingPermission() - AppTrackingAuthorized: NotDetermined");
    EXPECT_THAT(log.warnings, IsEmpty()); // nothing to ask is no fault
}

TEST_F(ServicesTest, AJournalKeepsTheLatestEntriesWithinItsLimit) {
    const Journal journal("events.jsonl", 500);
    for (int number = 1; number <= 200; ++number)
        journal.append({{"number", number}});
    journal.flush();

    const std::string path = Paths::join(Engine::Device::instance().dataFolder(), "events.jsonl");
    EXPECT_LT(Files::size(path) + Files::size(path + ".old"), 1200u);
    EXPECT_NE(Files::readText(path).find("\"number\":200"), std::string::npos);
}

// Replacing the old file waits for the disk, which another program's flush can hold up for a second: the entries
// that come meanwhile are taken at once, and written after it, in their order, by the journal's end.
TEST_F(ServicesTest, AJournalWriteThatTheDiskHoldsUpHoldsUpNoEntry) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> isHeld = false;
    const Files::FaultInjector slowDisk([&](Files::Step step, const std::string&) {
        if (step == Files::Step::Rename) {
            isHeld = true;
            released.wait_for(std::chrono::seconds(10));
            isHeld = false;
        }
        return 0;
    });
    const std::string path = Paths::join(Engine::Device::instance().dataFolder(), "events.jsonl");
    std::jthread releaser; // ends before what it touches
    {
        const Journal journal("events.jsonl", 120);
        for (int number = 1; number <= 4; ++number) // the fourth finds the file full
            journal.append({{"number", number}});
        for (int wait = 0; wait < 500 && !isHeld; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(isHeld);
        for (int number = 5; number <= 6; ++number)
            journal.append({{"number", number}});
        EXPECT_TRUE(isHeld) << "an entry waited for the disk";
        releaser = std::jthread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release.set_value();
        });
    }
    EXPECT_THAT(journalNumbers(path + ".old"), ElementsAre(1, 2, 3));
    EXPECT_THAT(journalNumbers(path), ElementsAre(4, 5, 6));
}

// An entry that fails otherwise than a write can, as when memory runs out, is dropped alone and logged: the worker
// goes on with the next ones, and the journal's end does not wait for ever.
TEST_F(ServicesTest, AJournalEntryThatFailsOtherwiseIsDroppedAlone) {
    std::atomic<int> renames = 0;
    const Files::FaultInjector noMemory([&](Files::Step step, const std::string& path) {
        if (step == Files::Step::Rename && path.ends_with("events.jsonl") && ++renames == 1)
            throw std::bad_alloc();
        return 0;
    });
    const std::string path = Paths::join(Engine::Device::instance().dataFolder(), "events.jsonl");
    auto journal = std::make_unique<const Journal>("events.jsonl", 20);
    for (int number = 1; number <= 3; ++number) // each after the first finds the file full
        journal->append({{"number", number}});
    ThreadUtil::waitForWorkers();

    const std::vector<int> written = journalNumbers(path);
    EXPECT_THAT(written, ElementsAre(3));
    EXPECT_THAT(journalNumbers(path + ".old"), ElementsAre(1));
    EXPECT_EQ(log.exceptions.size(), 1u);
    log.clear();
    if (written != std::vector{3})
        (void)journal.release(); // a journal whose worker ended half way would wait for it for ever
}

TEST_F(ServicesTest, TheStoreLinksNameTheGameOnceTheyKnowIt) {
    ZuStoreManager& store = ZuStoreManager::instance();
    EXPECT_TRUE(store.openInAppReview().value());
    EXPECT_THAT(log.warnings, testing::ElementsAre("Store Manager not initialized"));
    log.clear();

    store.init("com.example.game");
    store.openStoreURL();
    EXPECT_TRUE(store.openInAppReview().value());
    EXPECT_THAT(host().openedUrls(),
                testing::ElementsAre("https://play.google.com/store/apps/details?id=com.example.game",
                                     "market://details?id=com.example.game"));
}

TEST_F(ServicesTest, ACrashReportKeepsTheLatestOfEachValueAndADeviceIdCutShort) {
    for (const auto& [deviceId, shortened] :
         {std::pair{"", ""}, {"8c1f", "8c1f"}, {"8c1f0a2b", "8c1f0a2b"}, {"8c1f0a2b77e4d390", "8c1f0a2b"}})
        EXPECT_EQ(CrashReporter::shortDeviceId(deviceId), shortened) << deviceId;

    CrashReporter& reports = CrashReporter::instance();
    EXPECT_EQ(reports.userMetadata("Game User ID"), "");
    reports.setUserMetadata("Game User ID", "first");
    reports.setUserMetadata("Game User ID", "second");
    EXPECT_EQ(reports.userMetadata("Game User ID"), "second");
    ThreadUtil::waitForWorkers(); // the journal is written on a worker
    const std::string kept =
        Files::readText(Paths::join(Engine::Device::instance().dataFolder(), "crash_metadata.jsonl"));
    EXPECT_NE(kept.find(R"("key":"Game User ID","value":"second")"), std::string::npos) << kept;
}

} // namespace
} // namespace Kelvo::Platform
