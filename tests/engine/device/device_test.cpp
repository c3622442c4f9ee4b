/*
 * Checks how the device claims its data folder, opens addresses, judges whether a server can be
 * reached and stores preferences. The preference tests change the shared store, wait for its
 * writes, and then construct another PreferenceStore, which reads the file afresh. Disk trouble is
 * played by Files::FaultInjector objects, which act until their scope ends, so the blocks around
 * them decide which reads and writes are hit.
 */
#include "core/errors.h"
#include "engine/support/engine_test.h"

#include "core/io/files.h"
#include "engine/device/device.h"
#include "engine/device/preference_store.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gmock/gmock.h>
#include <thread>

namespace Engine {
namespace {

using DeviceTest = EngineTest;

TEST_F(DeviceTest, ADataFolderServesOneGameAtATime) {
    const std::string folder = Device::instance().dataFolder() + "/new";
    // Declared outside the block so that the very device that was refused can try again once the
    // first is gone.
    Device second;
    {
        Device first;
        first.openDataFolder(folder);
        EXPECT_THROW(second.openDataFolder(folder), IOException);
    }
    // Destroying the first device gave the folder up; nothing else has to be called.
    second.openDataFolder(folder);
    EXPECT_EQ(second.dataFolder(), folder);
}

TEST_F(DeviceTest, TakingADataFolderClearsWhatInterruptedWritesLeft) {
    const std::string folder = Device::instance().dataFolder() + "/killed";
    for (const char* name : {"sac.ii", "sac.ii.835.partial", "sac.ii.backup.3042.partial", "deeper/a.1.partial"})
        Files::writeText(Paths::join(folder, name), "x");
    // The temporary device clears the folder while opening it and releases it at the end of the
    // statement.
    Device().openDataFolder(folder);
    EXPECT_TRUE(Files::exists(folder + "/sac.ii"));
    EXPECT_FALSE(Files::exists(folder + "/sac.ii.835.partial"));
    EXPECT_FALSE(Files::exists(folder + "/sac.ii.backup.3042.partial"));
    // Only files directly in the folder are cleared; a leftover in a subfolder stays.
    EXPECT_TRUE(Files::exists(folder + "/deeper/a.1.partial"));
}

TEST_F(DeviceTest, OpensAddressesButNoFiles) {
    for (const char* url :
         {"https://example.org/a?b=c", "market://details", "FILE:///etc/passwd", "/bin/a:b", "-a:b", "", "http://a\nb"})
        Device::instance().openUrl(url);
    // The host records what it was asked to open, so a refused address shows by its absence. The
    // scheme check ignores case, as "FILE:" is refused too.
    EXPECT_THAT(host().openedUrls(), testing::ElementsAre("https://example.org/a?b=c", "market://details"));
}

TEST_F(DeviceTest, TheLoopbackReachesOnlyAServerOnThisMachine) {
    using Interfaces = std::vector<Device::NetworkInterface>;
    // The second interface exists but is down, so it must not count as a way out.
    const Interfaces loopbackOnly{{.isRunning = true, .isLoopback = true}, {.isRunning = false, .isLoopback = false}};
    const Interfaces wired{{.isRunning = true, .isLoopback = true}, {.isRunning = true, .isLoopback = false}};
    const Interfaces allDown{{.isRunning = false, .isLoopback = true}, {.isRunning = false, .isLoopback = false}};
    const struct {
        const char* server;
        bool isLoopback;
    } cases[] = {{"http://127.0.0.1:8080", true},
                 {"https://localhost/api", true},
                 {"http://[::1]:9000/x", true},
                 {"http://127.9.0.3", true},
                 {"http://user@LOCALHOST:1", true},
                 {"http://a.localhost", true},
                 {"https://example.org", false},
                 {"http://128.0.0.1", false},
                 {"http://127.0.0.1.example.org", false},
                 {"http://localhost@example.org", false},
                 {"", false}};
    for (const auto& [server, isLoopback] : cases) {
        SCOPED_TRACE(server);
        EXPECT_EQ(Device::isLoopbackUrl(server), isLoopback);
        // With nothing but the loopback running, a server is reachable exactly if it is a loopback
        // one, so the same flag serves for both checks.
        EXPECT_EQ(Device::reachesServer(loopbackOnly, server), isLoopback);
        EXPECT_TRUE(Device::reachesServer(wired, server));
        // Even a loopback server is out of reach if the loopback interface itself is down.
        EXPECT_FALSE(Device::reachesServer(allDown, server));
    }
}

TEST_F(DeviceTest, PreferencesKeepTheirValuesAndTypes) {
    PreferenceStore& store = PreferenceStore::instance();
    store.setInt("count", -3);
    store.setFloat("volume", 1);
    store.setString("name", "Zoë \"Z\"");
    store.setInt("gone", 1);
    store.deleteKey("gone");
    // There is no call to save(): running frames is enough to get changes written. The write may
    // still be under way afterwards, hence the wait.
    runFrames();
    PreferenceStore::waitUntilWritten();

    const PreferenceStore reopened;
    EXPECT_EQ(reopened.getInt("count"), -3);
    EXPECT_EQ(reopened.getFloat("volume"), 1);
    // The value was stored as a float, so asking for an int finds nothing and yields the fallback
    // 9.
    EXPECT_EQ(reopened.getInt("volume", 9), 9);
    EXPECT_EQ(reopened.getString("name"), "Zoë \"Z\"");
    EXPECT_FALSE(reopened.hasKey("gone"));
}

TEST_F(DeviceTest, PreferencesSurviveADamagedFileAndAFailedWrite) {
    // Cut off in the middle of a list, so it cannot be parsed. It is laid down before the test
    // first asks for the store.
    Files::writeText(Device::instance().dataFolder() + "/preferences.json", "{\"ints\": [");
    PreferenceStore& store = PreferenceStore::instance();
    store.setInt("count", 1);
    {
        // The returned error code makes the step fail; here every step does.
        const Files::FaultInjector fullDisk([](Files::Step, const std::string&) { return ENOSPC; });
        runFrames(3);
        // Has to happen inside the block, or the write could finish after the fault is lifted.
        PreferenceStore::waitUntilWritten();
    }
    runFrames();
    // Several frames ran with the disk full, yet the failure is logged once.
    EXPECT_EQ(log.exceptions.size(), 1u);
    log.clear();
    // The value is still held in memory after the failed write, so saving again is enough to bring
    // it to the file.
    store.save();
    PreferenceStore::waitUntilWritten();
    EXPECT_EQ(PreferenceStore().getInt("count"), 1);
}

// Making the file last waits for the disk, which another program's flush can hold up for a second: the frames go on
// meanwhile, and what changes in the meantime is written after it.
TEST_F(DeviceTest, APreferencesWriteThatTheDiskHoldsUpHoldsUpNoFrame) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> syncs = 0;
    std::atomic<bool> isHeld = false;
    // Captures the variables above by reference. Being declared after them, it is destroyed before
    // them.
    const Files::FaultInjector slowDisk([&](Files::Step step, const std::string&) {
        // The step is tested first, so only syncs are counted, and only the first one is held.
        if (step == Files::Step::Sync && ++syncs == 1) {
            isHeld = true;
            // The time limit ends the hold even if release is never set, so a failing test cannot
            // hang. It also clears isHeld, which gives away frames that waited for the disk.
            released.wait_for(std::chrono::seconds(10));
            isHeld = false;
        }
        return 0;
    });
    PreferenceStore& store = PreferenceStore::instance();
    store.setInt("count", 1);
    store.save();
    // Waits up to 500 * 10 ms = 5 s for the write to reach its sync, well within the 10 s of the
    // hold.
    for (int wait = 0; wait < 500 && !isHeld; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    runFrames(3);
    store.setInt("count", 2);
    store.save();
    runFrames(3);
    EXPECT_TRUE(isHeld) << "the frames waited for the disk";
    // The second save() was called during the hold and must wait its turn.
    EXPECT_EQ(syncs, 1) << "a second write went on beside the first";

    release.set_value();
    PreferenceStore::waitUntilWritten();
    // Gives the store frames in which to start the write that was put off, before waiting for that
    // one too.
    runFrames();
    PreferenceStore::waitUntilWritten();
    EXPECT_EQ(syncs, 2);
    EXPECT_EQ(PreferenceStore().getInt("count"), 2);
}

// A read that fails once would otherwise have reset every setting; damaged copies are numbered, not written over.
TEST_F(DeviceTest, OnlyADamagedPreferencesFileIsSetAsideAndAnUnreadableOneIsKept) {
    const std::string file = Device::instance().dataFolder() + "/preferences.json";
    const std::string whole = R"({"ints": {"count": 4}, "floats": {}, "strings": {}})";
    Files::writeText(file, whole);
    {
        const Files::FaultInjector failingRead(
            [](Files::Step step, const std::string&) { return step == Files::Step::Read ? EIO : 0; });
        // Constructed while reads fail, so it never learns what the file holds. Its save() must
        // then leave the file as it is, or the 4 would be lost to the 5.
        PreferenceStore kept;
        kept.setInt("count", 5);
        kept.save();
    }
    EXPECT_EQ(Files::readText(file), whole);
    EXPECT_EQ(PreferenceStore().getInt("count"), 4);

    // The first text is broken JSON; the second is valid JSON, but an array where an object is
    // needed. Both count as damage.
    for (const char* damage : {"{\"ints\": [", "[]"}) {
        Files::writeText(file, damage);
        // Constructing the store is what moves the damaged file aside, so each round adds the next
        // number.
        EXPECT_FALSE(PreferenceStore().hasKey("count"));
    }
    EXPECT_EQ(Files::readText(file + ".damaged-1"), "{\"ints\": [");
    EXPECT_EQ(Files::readText(file + ".damaged-2"), "[]");
    log.clear();
}

} // namespace
} // namespace Engine
