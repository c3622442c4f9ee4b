#include "core/events/smart_event.h"
#include "core/io/files.h"
#include "engine/application.h"
#include "engine/device/device.h"
#include "platform/cloud/session_file.h"
#include "runtime/support/runtime_test.h"
#include "runtime/threading/thread_util.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <gmock/gmock.h>
#include <thread>

namespace Kelvo::Platform {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class SessionFileTest : public RuntimeTest {
protected:
    static std::string path() { return Paths::join(Engine::Device::instance().dataFolder(), "account_session.json"); }
    /// The files of the data folder, so that a temporary one left behind shows.
    static std::vector<std::string> folder() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Engine::Device::instance().dataFolder()))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
};

// Making the file last can wait a second for the disk: meanwhile the frame goes on, a read (the next service's, at a
// restart) sees the newest text, and of the texts that came meanwhile only the newest is written, after the one under
// way, so that it lands last.
TEST_F(SessionFileTest, AReadWhileTheDiskHoldsUpAWriteSeesTheNewestTextWhichLandsLast) {
    Files::writePrivateText(path(), "old");
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> isHeld = false;
    std::atomic<int> syncs = 0;
    const Files::FaultInjector slowDisk([&](Files::Step step, const std::string& written) {
        if (step == Files::Step::Sync && written == path() && ++syncs == 1) {
            isHeld = true;
            released.wait_for(std::chrono::seconds(10));
        }
        return 0;
    });
    SessionFile file(path());
    file.write("first");
    for (int wait = 0; wait < 500 && !isHeld; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(isHeld);
    EXPECT_EQ(file.read(), "first");
    file.write("second");
    file.write("third");
    EXPECT_EQ(SessionFile(path()).read(), "third") << "a file made meanwhile reads it from memory";
    EXPECT_EQ(Files::readText(path()), "old") << "the write under way has not replaced the file yet";
    file.remove();
    EXPECT_EQ(SessionFile(path()).read(), std::nullopt);
    file.write("fourth");

    release.set_value();
    ThreadUtil::waitForWorkers();
    EXPECT_EQ(Files::readText(path()), "fourth");
    EXPECT_EQ(syncs, 2) << "the texts in between were never written";
    EXPECT_THAT(folder(), Not(Contains(HasSubstr("account_session.json."))));
    EXPECT_EQ(SessionFile(path()).read(), "fourth");

    file.remove();
    ThreadUtil::waitForWorkers();
    EXPECT_FALSE(Files::exists(path()));
}

// A write that fails leaves the file it was to replace whole; its text is still what this run reads, and it is
// written again at a pause, or by the next write.
TEST_F(SessionFileTest, AWriteThatFailsKeepsTheOldFileAndIsWrittenAgainAtAPause) {
    Files::writePrivateText(path(), "old");
    {
        const Files::FaultInjector fullDisk([](Files::Step step, const std::string& written) {
            return step == Files::Step::Write && written == path() ? ENOSPC : 0;
        });
        SessionFile file(path());
        file.write("session-secret");
        ThreadUtil::waitForWorkers();
    }
    EXPECT_EQ(Files::readText(path()), "old");
    EXPECT_THAT(folder(), Not(Contains(HasSubstr("account_session.json.")))) << "no temporary file is left";
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_THAT(log.warnings[0], HasSubstr("The account session could not be kept"));
    EXPECT_THAT(log.warnings[0], Not(HasSubstr("session-secret")));
    log.clear();

    SessionFile next(path());
    EXPECT_EQ(next.read(), "session-secret");
    Engine::Application::instance().onPause().fire(true);
    EXPECT_EQ(Files::readText(path()), "session-secret") << "written, and waited for, at the pause";

    {
        const Files::FaultInjector denied(
            [](Files::Step step, const std::string&) { return step == Files::Step::Remove ? EACCES : 0; });
        next.remove();
        ThreadUtil::waitForWorkers();
    }
    EXPECT_THAT(log.warnings, ElementsAre(HasSubstr("could not be forgotten")));
    log.clear();
    EXPECT_EQ(next.read(), std::nullopt) << "forgotten for this run all the same";
    next.write("newer");
    ThreadUtil::waitForWorkers();
    EXPECT_EQ(Files::readText(path()), "newer");
}

TEST_F(SessionFileTest, WithoutAPathNothingIsReadOrWritten) {
    SessionFile none("");
    none.write("text");
    none.flush();
    EXPECT_EQ(none.read(), std::nullopt);
    EXPECT_FALSE(Files::exists(path()));
}

} // namespace
} // namespace Kelvo::Platform
