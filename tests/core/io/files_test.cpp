/*
 * Exercises reading, writing, moving and listing files, and the storages built on them, against a
 * real temporary folder. Failures are produced by a hook that a FaultInjector installs while it is
 * in scope: the hook is given the step of a write, and the errno it returns makes that step fail,
 * while 0 lets it go on. Tests then look at the folder itself, at the exception, or at the
 * captured log to see what the failure left behind.
 */
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/futures/future.h"
#include "core/io/byte_inversion.h"
#include "core/io/disk_storage.h"
#include "core/support/log_capture.h"
#include "core/support/temporary_folder.h"

#include <cerrno>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ZuEngine {
namespace {

using Files::Step;
using testing::ElementsAre;

Files::FaultInjector::Hook failingAt(Step failing) {
    return [failing](Step step, const std::string&) { return step == failing ? ENOSPC : 0; };
}

// GoogleTest builds a new fixture for each test, so files and logged errors do not carry over from
// one test to the next.
class FilesTest : public testing::Test {
protected:
    LogCapture log;
    TemporaryFolder folder;
};

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileAndNothingElse) {
    const std::string path = folder / "saves/slot";
    Files::writeText(path, "old");
    // The new text is longer than the old one, so a write made in place and cut short would show
    // in the text read back. The count of one entry catches a leftover temporary file as well.
    for (const Step step : {Step::Create, Step::Write, Step::Sync, Step::Rename}) {
        const Files::FaultInjector fault(failingAt(step));
        EXPECT_THROW(Files::writeText(path, "new and longer"), IOException);
        EXPECT_EQ(Files::readText(path), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "saves"), {}), 1);
    }
}

// A pipe in a file's place would block the read for good, and a device would fill the memory.
TEST_F(FilesTest, AReadRefusesWhatIsNotARegularFileOrIsTooLarge) {
    const std::string pipe = folder / "pipe";
    // An ASSERT, since without the pipe the first case would fail for another reason than the one
    // tested.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Files::writeText(folder / "large", std::string(100, 'x'));
    const struct {
        std::string path;
        std::uint64_t limit;
        const char* reason;
    } cases[] = {{pipe, Files::defaultReadLimit, "not a regular file"},
                 {"/dev/zero", Files::defaultReadLimit, "not a regular file"},
                 {folder.path(), Files::defaultReadLimit, "Is a directory"},
                 {folder / "large", 99, "larger than 99 bytes"}};
    for (const auto& refused : cases) {
        try {
            Files::readBytes(refused.path, refused.limit);
            ADD_FAILURE() << refused.path;
        } catch (const IOException& error) {
            EXPECT_THAT(error.message(), testing::HasSubstr(refused.reason)) << refused.path;
        }
    }
    // The limit is inclusive: 100 bytes pass at 100 and are refused at 99.
    EXPECT_EQ(Files::readText(folder / "large", 100).size(), 100);
}

TEST_F(FilesTest, AnUnfinishedWriteIsNotListed) {
    // The hook lists the folder in the middle of the write and returns 0, so the write still
    // completes.
    const Files::FaultInjector observer([&](Step, const std::string&) {
        EXPECT_THAT(Files::listFiles(folder.path()), ElementsAre());
        return 0;
    });
    Files::writeText(folder / "slot", "content");
}

TEST_F(FilesTest, MovesListsAndRemoves) {
    Files::writeText(folder / "b", "");
    Files::copy(folder / "b", folder / "c");
    // The folder "a" does not exist yet, so the move has to create it.
    Files::move(folder / "c", folder / "a/d");
    EXPECT_THAT(Files::listFiles(folder.path(), true), ElementsAre(folder / "a/d", folder / "b"));
    EXPECT_THAT(Files::listDirectories(folder.path()), ElementsAre(folder / "a"));
    EXPECT_TRUE(Files::remove(folder / "b"));
    EXPECT_FALSE(Files::remove(folder / "b"));
    EXPECT_THROW(Files::readText(folder / "b"), FileNotFoundException);
    EXPECT_THROW(Files::readText(folder / "a"), IOException);
}

TEST_F(FilesTest, AStorageRecordsAFileOnlyOnceItIsWritten) {
    CachedDiskStorage storage(folder.path());
    {
        const Files::FaultInjector fault(failingAt(Step::Write));
        EXPECT_THROW(storage.addContent("art/hero.bundle", "12", asBytes("cut"), false), IOException);
    }
    EXPECT_FALSE(storage.exists("hero.bundle", "12"));
    EXPECT_EQ(storage.getContent("hero.bundle", "12").exception()->message(),
              "Unable to retrieve file from storage CachedDiskStorage: " + folder / "hero=12.bundle");

    storage.addContent("hero.bundle", "12", asBytes("whole"), false);
    // Adding the same name and version again logs an error and keeps the first content.
    storage.addContent("hero.bundle", "12", asBytes("other"), false);
    EXPECT_THAT(log.errors, ElementsAre("File has already in the content"));
    // With the file gone from disk, "whole" can come only from memory.
    EXPECT_TRUE(Files::remove(folder / "hero=12.bundle"));
    EXPECT_EQ(asText(storage.getContent("hero.bundle", "12").value()), "whole");
}

TEST_F(FilesTest, AStorageStaysInsideItsFolder) {
    DiskStorage storage(folder / "store");
    // A backslash counts as a separator here, and the version is checked as well as the name.
    EXPECT_THROW(storage.addContent("..\\escaped", "", {}, true), ArgumentException);
    EXPECT_THROW(storage.addContent("name", "/../../escaped", {}, true), ArgumentException);
    EXPECT_TRUE(storage.getContent("/etc/hostname", "").isFailure());
}

TEST_F(FilesTest, AnEncryptedStorageReadsInvertedFiles) {
    EncryptedDiskStorage storage(folder.path());
    // Each stored byte is the complement of the byte read: 0xBE becomes 0x41.
    Files::writeBytes(folder / "sub/table", Bytes{0xFF, 0xBE, 0x00});
    // The file was written after the storage was constructed, so the storage has to look again.
    storage.refresh();
    EXPECT_THAT(storage.getContent("sub\\table", "").value(), ElementsAre(0x00, 0x41, 0xFF));
    EXPECT_THROW(storage.addContent("x", "", {}, true), NotSupportedException);
}

} // namespace
} // namespace ZuEngine
