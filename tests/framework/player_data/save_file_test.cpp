/*
 * Checks that the player's save survives failing disks, sudden stops, damaged files and
 * overlapping requests. Most tests log in with a small document, change its gold, let the
 * controller write it, and then read the file itself to see what was kept. Disk faults come from
 * an injector that is called before each step on the disk: an error number it returns fails the
 * step, and 0 lets it go on. Further tests cover the auto-save, the forced save, and loading from
 * a backup or from the plain file.
 */
#include "core/futures/future.h"
#include "core/io/byte_inversion.h"
#include "core/random.h"
#include "core/support/temporary_folder.h"
#include "framework/errors/damaged_save_exception.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/local_user_data_bridge.h"
#include "framework/player_data/player_save_service.h"
#include "framework/player_data/save_files.h"
#include "framework/player_data/total_play_timer.h"
#include "framework/player_data/user_data.h"
#include "framework/profile/user_counter_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/error_dialog.h"
#include "framework/support/player_data_test.h"

#include <atomic>
#include <filesystem>
#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using testing::AnyOf;
using testing::Contains;
using testing::HasSubstr;

class SaveFile : public PlayerDataTest {
protected:
    // Writes a text in the form the main save has on disk, with its bytes inverted. Damage planted
    // this way is met only after decoding, in the document itself.
    static void putInverted(const std::string& path, std::string_view text) {
        Files::writeBytes(path, invertBytes(asBytes(text)));
    }
    static int goldOf(const LocalUserDataPtr& document) { return document->data().at("purse").getInt("gold"); }
    // Reads from the disk and not from the controller, so it tells what a later start would find.
    static int savedGold(const std::string& path = saveFile()) { return goldOf(SaveFiles::load({path})); }
    // Changes only the document in memory, which then counts as dirty until a save succeeds.
    void setGold(int gold) { userData().setLocalSingletonRecord("purse", Json::object({{"gold", gold}})); }
    /// Runs `work` with a copy of the save's folder taken before each of its steps on the disk, into `remains` as
    /// "0", "1" and on, as a stop there would leave it; answers how many steps there were.
    template <class Work>
    static int copyBeforeEachStep(const TemporaryFolder& remains, Work&& work) {
        const std::string folder = Paths::directory(saveFile());
        int steps = 0;
        const Files::FaultInjector witness([&](Files::Step, const std::string&) {
            // With no options given, this creates the target folder and copies the files but not
            // what lies in subfolders.
            std::filesystem::copy(folder, remains / std::to_string(steps++));
            return 0;
        });
        work();
        return steps;
    }

    LocalUserDataController& store = LocalUserDataController::instance();
    const std::string backup = saveFile() + ".backup";
    const std::string oneGold = R"({"purse":{"gold":1}})";
};

TEST_F(SaveFile, KeepsHugeAmountsUnknownMembersAndTheirOrder) {
    // The amount has 401 digits, far more than a double can hold, so it comes back unchanged only
    // if it never passes through one.
    const std::string document =
        R"({"zebra":[1,{"x":null}],"stackables":{"currencies":{"gold":1)" + std::string(400, '0') + "}}}";
    // The save is read up to the end of its document, and what follows is ignored.
    logIn(document + "left over from a longer file");
    saveAndRestart();
    EXPECT_EQ(records().dump(), document);
    EXPECT_FALSE(userData().isNewData());
    EXPECT_FALSE(Files::exists(backup));
}

TEST_F(SaveFile, EverySaveAddsTheWholeSecondsPlayed) {
    logIn();
    EXPECT_TRUE(userData().isNewData());
    // Starts the count at zero, so that the 3.5 seconds run below are all there is. The total
    // keeps the 3 whole seconds, while the time stamp of the save keeps the fraction.
    TotalPlayTimer::instance().resetTimer();
    runSeconds(3.5);
    saveAndRestart();
    EXPECT_EQ(userData().localData()->totalPlayTime(), 3);
    EXPECT_NEAR((userData().lastSaveTimestamp() - startTime()).totalSeconds(), 3.5, 0.1);
    EXPECT_NE(userData().version(), "");
}

TEST_F(SaveFile, AFailureAtAnyStepLeavesTheOldOrTheNewDocument) {
    // First one step fails alone and the save may still find a way round it, then that step and
    // all later ones fail, as on a disk that stays full.
    for (const bool keepsFailing : {false, true}) {
        // Has no end of its own: the fault moves on by one step until a save finishes before
        // reaching it. With 10 steps, numbered 0 to 9, that is the round with faultyStep 10.
        for (int faultyStep = 0;; ++faultyStep) {
            SCOPED_TRACE(faultyStep);
            logIn(oneGold);
            setGold(2);
            std::atomic<int> steps = 0;
            Future<bool> saved;
            {
                // The injector lives only in this block, so the reading of the file below meets no
                // faults.
                const Files::FaultInjector faults([&](Files::Step, const std::string&) {
                    const int step = steps++;
                    return step == faultyStep || (keepsFailing && step > faultyStep) ? ENOSPC : 0;
                });
                saved = finish(store.saveLocalUserData());
            }
            // The answer must match the disk: success means that 2 is stored, failure that the 1
            // is still there. A failed save also leaves the document dirty, so a later one tries
            // again.
            EXPECT_EQ(savedGold(), saved.isSuccess() ? 2 : 1);
            EXPECT_EQ(userData().localData()->isDirty(), saved.isFailure());
            log.clear();
            if (steps <= faultyStep) {
                EXPECT_GE(faultyStep, 10);
                break;
            }
        }
    }
}

TEST_F(SaveFile, DyingAtAnyStepLeavesTheOldOrTheNewDocument) {
    logIn(oneGold);
    setGold(2);
    const TemporaryFolder remains;
    const int steps = copyBeforeEachStep(remains, [&] { save(); });
    // Without a least number of steps, the loop below would also pass if nothing had been copied.
    ASSERT_GE(steps, 10);
    for (int step = 0; step < steps; ++step)
        EXPECT_THAT(savedGold(remains / (std::to_string(step) + "/sac.ii")), AnyOf(1, 2)) << step;
}

// Without its file the save would look absent, and a device without one takes the cloud's copy in its place.
TEST_F(SaveFile, DyingAtAnyStepOfARecoveryFromTheBackupLeavesTheSaveItsFile) {
    // The save breaks off in the middle of a name, and only the backup is whole.
    putInverted(saveFile(), "{\"purse\":{\"go");
    putInverted(backup, oneGold);
    const TemporaryFolder remains;
    const int steps = copyBeforeEachStep(remains, [&] { EXPECT_EQ(goldOf(await(store.loadLocalUserData())), 1); });
    ASSERT_GE(steps, 2);
    for (int step = 0; step < steps; ++step) {
        const std::string file = remains / (std::to_string(step) + "/sac.ii");
        EXPECT_TRUE(Files::exists(file)) << step;
        // The first copy still holds the damaged save, so loading by this path alone has to find
        // the backup beside it.
        EXPECT_EQ(goldOf(SaveFiles::load({file})), 1) << step;
    }
    EXPECT_EQ(Files::readBytes(saveFile() + ".damaged-1"), invertBytes(asBytes("{\"purse\":{\"go")));
    log.clear();
}

// A file passed over is kept aside, untouched, before its backup or the next write can replace it.
TEST_F(SaveFile, FallsBackToTheBackupAndThenToThePlainFileKeepingWhatItPassesOver) {
    int setAside = 0;
    // The four kinds of damage are an empty file, one cut short, a document that is not an object,
    // and a sound object whose time stamp is no time.
    for (const std::string_view damage : {"", "{\"purse\":{\"go", "[]", R"({"lastTimestamp":"noon"})"}) {
        putInverted(saveFile(), damage);
        putInverted(backup, oneGold);
        EXPECT_EQ(goldOf(await(store.loadLocalUserData())), 1);
        // The backup has taken the place of the save, which is why the next line finds 1 in the
        // main file.
        EXPECT_FALSE(Files::exists(backup));
        EXPECT_EQ(savedGold(), 1);
        // Each damaged file gets the next free number, so earlier ones are not overwritten.
        EXPECT_EQ(Files::readBytes(saveFile() + ".damaged-" + std::to_string(++setAside)),
                  invertBytes(asBytes(damage)));
    }
    // A save that is missing altogether is also taken from the backup. There is nothing to set
    // aside, so the next damaged file gets number 5.
    Files::move(saveFile(), backup);
    EXPECT_EQ(goldOf(await(store.loadLocalUserData())), 1);

    putInverted(saveFile(), "broken");
    const std::string plain = LocalUserDataHelper::localUserDataLoadFilePath().back();
    Files::writeText(plain, R"({"purse":{"gold":5}})");
    log.clear();
    const LocalUserDataPtr older = await(store.loadLocalUserData());
    EXPECT_EQ(goldOf(older), 5);
    EXPECT_EQ(older->sourcePath(), plain);
    EXPECT_THAT(log.warnings,
                Contains(HasSubstr("loaded from " + plain + ", as " + saveFile() + " could not be read")));
    // The plain file is only read. The main save comes back with the next write.
    EXPECT_FALSE(Files::exists(saveFile()));
    EXPECT_EQ(Files::readBytes(saveFile() + ".damaged-5"), invertBytes(asBytes("broken")));
    log.clear();
}

TEST_F(SaveFile, NothingReadableFailsTheLoadAndOverwritesNothing) {
    // Written without inverting, so neither file decodes to a document.
    Files::writeText(saveFile(), "ruin");
    Files::writeText(backup, "older ruin");
    const ErrorPtr failure = store.loadLocalUserData().exception();
    ASSERT_TRUE(failure.is<DamagedSaveException>());
    EXPECT_EQ(failure.as<DamagedSaveException>()->files, (std::vector<std::string>{saveFile(), backup}));
    // After a failed load there is no document to save, and writing one would destroy files that
    // might still be rescued. Neither a request nor the shutdown below may touch them.
    EXPECT_TRUE(store.saveLocalUserData().isFailure());
    store.clear();
    EXPECT_EQ(Files::readText(saveFile()), "ruin");
    EXPECT_EQ(Files::readText(backup), "older ruin");
    log.clear();
}

TEST_F(SaveFile, TheExtensionChoosesTheEncoding) {
    const TemporaryFolder folder;
    const auto reports = SaveFiles::write({folder / "a.ba", folder / "a.json", folder / "a.txt"}, oneGold);
    EXPECT_EQ(Files::readText(folder / "a.ba"), "eyJwdXJzZSI6eyJnb2xkIjoxfX0=");
    EXPECT_EQ(savedGold(folder / "a.ba"), 1);
    EXPECT_EQ(Files::readText(folder / "a.json"), oneGold);
    // An extension that is not known fails only its own entry, at the same index as its path. The
    // other files are still written.
    EXPECT_EQ(reports[2].error->message(), "No Stream Creator for File Extension: .txt");
}

TEST_F(SaveFile, RequestsShareOneQueuedWriteAndALoadWaitsForIt) {
    logIn(oneGold);
    const Future<bool> running = store.saveLocalUserData();
    setGold(2);
    // The running write began before the gold changed, so it cannot stand for this request. A
    // second write is queued, and later requests join it because it will take in their changes
    // too.
    const Future<bool> queued = store.saveLocalUserData();
    EXPECT_NE(running, queued);
    EXPECT_EQ(store.saveLocalUserData(), queued);
    // Loading while the queued write is open would bring back the 1, so the load lets it finish
    // first.
    EXPECT_EQ(goldOf(await(store.loadLocalUserData())), 2);
    EXPECT_TRUE(queued.isSuccess());
}

TEST_F(SaveFile, ShutdownSavesWhatChangedDuringAWrite) {
    logIn(oneGold);
    store.saveLocalUserData();
    setGold(2);
    // The write under way was begun with the old gold, so the shutdown has to write once more.
    store.clear();
    EXPECT_EQ(savedGold(), 2);
    runFrames(2);
}

TEST_F(SaveFile, ShutdownRepeatsAWriteThatFailed) {
    logIn(oneGold);
    setGold(2);
    std::atomic<bool> hasFailed = false;
    const Files::FaultInjector faults([&](Files::Step step, const std::string&) {
        // exchange() answers false only the first time, so just one sync fails and the repeated
        // write goes through.
        return step == Files::Step::Sync && !hasFailed.exchange(true) ? EIO : 0;
    });
    store.saveLocalUserData();
    store.clear();
    EXPECT_EQ(savedGold(), 2);
    log.clear();
}

// A folder that cannot be written to, a full disk and a folder where the backup goes each tell the player once, with
// the reason; the auto-save keeps trying, and the player hears when it works again.
TEST_F(SaveFile, AWriteThatFailsIsToldOnceWithItsReasonAndAgainWhenItWorks) {
    struct Case {
        int error;
        Files::Step step;
        const char* reason;
    };
    // The third case injects no error, as its 0 lets the step go on. There the obstacle is real: a
    // folder with something in it where the backup belongs.
    for (const Case& fault : {Case{EROFS, Files::Step::Create, ErrorMessage::SAVE_REASON_READ_ONLY},
                              Case{ENOSPC, Files::Step::Write, ErrorMessage::SAVE_REASON_FULL},
                              Case{0, Files::Step::Read, ErrorMessage::SAVE_REASON_IN_THE_WAY},
                              Case{EIO, Files::Step::Sync, ErrorMessage::SAVE_REASON_OTHER}}) {
        SCOPED_TRACE(fault.reason);
        std::vector<std::string> told;
        // Records what the player would be told: the reason for a failed write, or else the
        // error's own message, such as the one that says writing works again.
        answerErrorsAtOnce([&](const ErrorPtr& error, ErrorResolution options) {
            const auto* failure = error.as<SaveWriteException>();
            told.push_back(failure ? SaveWriteException::reasonOf(failure->innerException()) : error->message());
            return options;
        });
        logIn(oneGold);
        store.startAutoSaveLocalUserData(5);
        setGold(2);
        {
            std::atomic<int> attempts = 0;
            if (!fault.error)
                Files::createDirectories(backup + "/in the way");
            const Files::FaultInjector faults([&](Files::Step step, const std::string&) {
                attempts += step == fault.step;
                return step == fault.step ? fault.error : 0;
            });
            // Just over the interval of 5 seconds, so one automatic save has come due. The further
            // saves below fail as well but must not be told again.
            runSeconds(5.1);
            setGold(3);
            store.saveLocalUserData(); // nobody listens, and nothing goes unhandled
            runSeconds(10);
            finish(store.saveLocalUserData());
            EXPECT_EQ(told, std::vector<std::string>{fault.reason});
            EXPECT_GE(attempts, 2);
            EXPECT_EQ(savedGold(), 1);
            // Clears the obstacle of the third case, while the injected faults end with this
            // block.
            Files::removeAll(backup);
        }
        // Gives the auto-save a change to write.
        setGold(4);
        // The auto-save's next try, whose write takes real time on a real disk, however little the clock moves.
        waitUntil([&] { return told.size() >= 2; });
        EXPECT_EQ(told, (std::vector<std::string>{fault.reason, ErrorMessage::SAVE_WRITE_RESUMED}));
        EXPECT_EQ(savedGold(), 4);
        EXPECT_THAT(log.warnings, testing::Not(Contains(HasSubstr("Unhandled"))));
        store.stopAutoSaveLocalUserData();
        log.clear();
    }
}

TEST_F(SaveFile, AutoSaveWritesChangesUntilAnOperationIsRefused) {
    logIn(oneGold);
    store.registerStopAutoSaveLocalUserDataOnException();
    store.startAutoSaveLocalUserData(5);
    setGold(2);
    runSeconds(5.1);
    softRestart();
    EXPECT_EQ(goldOf(userData().localData()), 2);

    setGold(3);
    refusalOf(SanityCheckException::create("NOT_FOUND"));
    // Two intervals pass and nothing is written, because the refused operation has ended the
    // auto-save. The restart then brings back the stored 2, and the 3 is lost.
    runSeconds(11);
    softRestart();
    EXPECT_EQ(goldOf(userData().localData()), 2);
}

TEST_F(SaveFile, ForcedSavesAreGatheredAndSucceedWithoutACloud) {
    logIn(oneGold);
    setGold(2);
    // Requests with the same argument share one save while it is pending, and one with the other
    // argument gets its own.
    const auto forced = PlayerSaveService::forceSaveToCloud(true);
    EXPECT_EQ(PlayerSaveService::forceSaveToCloud(true), forced);
    EXPECT_NE(PlayerSaveService::forceSaveToCloud(false), forced);
    EXPECT_FALSE(await(forced).exception);
    EXPECT_THAT(log.messages, Contains(HasSubstr("Save Reused</color> 1 times")));
    softRestart();
    EXPECT_EQ(savedGold(), 2);

    // So soon after a save none is due, and the answer is an immediate success. After 61 seconds
    // one is due and really runs, which starts the wait anew.
    EXPECT_TRUE(PlayerSaveService::executeAutoSave().isSuccess());
    runSeconds(61);
    const auto due = PlayerSaveService::executeAutoSave();
    EXPECT_FALSE(due.isCompleted());
    await(due);
    EXPECT_TRUE(PlayerSaveService::executeAutoSave().isSuccess());
    // Why the cloud was left out is said once, not at each save.
    const auto skips = [](const std::vector<std::string>& lines) {
        return std::ranges::count_if(
            lines, [](const std::string& line) { return line.find("Cloud Save skipped") != std::string::npos; });
    };
    EXPECT_EQ(skips(log.messages) + skips(log.warnings), 1);
}

TEST_F(SaveFile, GarbageLoadsOrGivesAnError) {
    useControllers<StatisticsController, UserProfileController, VipController, UserCounterController>();
    const std::string sound =
        R"({"profile":{"userId":"u","levelRecord":{"levelTableId":"a","levelIndex":1},"createdAt":5,"currentStage":"w-1"},)"
        R"("statistics":[{"type":"Statistics_UseFeature","S#Gacha-p":2}],"vipRecord":{"levelRecord":{"exp":1}},)"
        R"("userCounters":[{"counterId":"c","count":3,"subscribers":{"s":{"startCount":1}}}],"totalPlayTime":9})";
    // Wrong types stand beside values that are hard to read: a number too large for a double, a
    // byte that is not valid UTF-8, 60 digits in a row and brackets nested 5000 deep.
    const std::vector<std::string> junk{"null",
                                        "[]",
                                        "{}",
                                        "\"x\"",
                                        "-1",
                                        "1e999",
                                        "0.5",
                                        "true",
                                        "\xff",
                                        std::string(60, '9'),
                                        std::string(5000, '[')};
    // The fixed seed gives the same documents on each run, so a failing round can be repeated.
    Random random(6);
    int refused = 0;
    constexpr int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        std::string text = sound;
        // Picks the last colon at or before a random place. The first colon of the document is at
        // index 10 and the search starts at 11 or later, so one is found, and value is where the
        // text after it begins.
        const std::size_t value = text.rfind(':', static_cast<std::size_t>(random.range(11, int(text.size())))) + 1;
        const std::string& insert = junk[static_cast<std::size_t>(random.next(int(junk.size())))];
        // One round in four overwrites a few characters, which mostly breaks the syntax. The
        // others put the junk in as the value and move the old one to a new member: "count":3
        // becomes "count":null,"displaced":3.
        if (round % 4 == 0)
            text.replace(value, static_cast<std::size_t>(random.next(9)), insert);
        else
            text.insert(value, insert + ",\"displaced\":");
        try {
            logIn(text);
            // Reads the stage out of the loaded profile, so a bad one has to show itself here.
            UserProfileController::instance().currentStage();
        } catch (const Exception& error) {
            EXPECT_NE(error.message(), "");
            ++refused;
        }
    }
    // Some rounds must be refused and some must load, or the junk would be testing only one of the
    // two ways.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, rounds);
    log.clear();
}

} // namespace
} // namespace ZuGameEngine
