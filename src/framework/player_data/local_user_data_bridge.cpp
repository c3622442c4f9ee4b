/*
 * Loads the save document and writes it back without holding up the game. A worker thread writes a
 * text taken beforehand, and finishWrite then runs on the main thread to report the outcome and
 * start what has been waiting. At most one such write is in flight; saves, loads and reads asked
 * for meanwhile are kept in `waiting`. No lock guards the members, so the worker must get copies
 * and never the document. Dispose ends the cycle with a last write on the calling thread.
 */
#include "framework/player_data/local_user_data_bridge.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/throw_error.h"
#include "engine/device/device.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/save_files.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/threading/thread_util.h"

#include <chrono>
#include <future>
#include <optional>

namespace ZuGameEngine {
namespace {

using WriteReports = std::vector<SaveFiles::WriteReport>;

// The longest that Dispose waits for a running write before it goes on without it.
constexpr std::chrono::seconds shutdownPatience(10);

std::string inDataFolder(std::string_view name) {
    return Paths::join(Engine::Device::instance().dataFolder(), name);
}

/// The text to be written; from here on the document counts as saved, until a write fails.
std::string takeSnapshot(LocalUserData& document) {
    // The headers must be stamped before the text is made. A change that comes after the snapshot
    // marks the document dirty again, so a later auto-save picks it up.
    document.refreshHeaders();
    std::string text = document.serializeToJson();
    document.setIsDirty(false);
    return text;
}

// On failure the document becomes dirty again, which is what makes the auto-save try once more.
Validation<bool> conclude(LocalUserData& document, const WriteReports& reports) {
    const ErrorPtr error = SaveFiles::logFailures(reports);
    if (!error)
        return true;
    document.setIsDirty(true);
    return error;
}

} // namespace

// localUserData.json is only ever read; saves go to the path below alone.
std::vector<std::string> LocalUserDataHelper::localUserDataLoadFilePath() {
    return {inDataFolder("sac.ii"), inDataFolder("localUserData.json")};
}

std::vector<std::string> LocalUserDataHelper::localUserDataWriteFilePath() {
    return {inDataFolder("sac.ii")};
}

// Keeps the document that was written, so that the outcome reaches the right one even if
// localUserData has changed since. The future is shared because Dispose may hand it to another
// thread.
struct LocalUserDataBridge::Write {
    LocalUserDataPtr document;
    Promise<bool> promise;
    std::shared_future<WriteReports> reports;
};

// Callers who wait for a save share one promise, and so do those who wait for a load. Each read
// has its own, since each gets a separate copy.
struct LocalUserDataBridge::Waiting {
    std::optional<Promise<bool>> save;
    std::optional<Promise<LocalUserDataPtr>> load;
    std::vector<Promise<LocalUserDataPtr>> reads;
};

LocalUserDataBridge::LocalUserDataBridge(std::vector<std::string> loadFilePaths,
                                         std::vector<std::string> writeFilePaths)
    : loadFilePaths(std::move(loadFilePaths)), writeFilePaths(std::move(writeFilePaths)),
      waiting(std::make_unique<Waiting>()), autoSaveTask(std::make_unique<Registration>()) {}

// Waits without a limit, but finds nothing to wait for after Dispose, which has taken the write
// out.
LocalUserDataBridge::~LocalUserDataBridge() {
    if (writeInFlight)
        writeInFlight->reports.wait();
}

// During a write the files may be half replaced, so the load is put off until finishWrite.
Future<LocalUserDataPtr> LocalUserDataBridge::loadLocalUserData() {
    if (!writeInFlight)
        return Future<LocalUserDataPtr>(loadNow());
    if (!waiting->load)
        waiting->load.emplace();
    return waiting->load->future();
}

// The current document is replaced only if loading succeeds; an exception becomes a failed result
// and leaves it in place.
Validation<LocalUserDataPtr> LocalUserDataBridge::loadNow() {
    return Validation<LocalUserDataPtr>::of([this] { return localUserData = SaveFiles::load(loadFilePaths); });
}

// Leaves localUserData alone: the caller gets a separate document with what is on the disk.
Future<LocalUserDataPtr> LocalUserDataBridge::readSavedLocalUserData() {
    if (!writeInFlight)
        return Future<LocalUserDataPtr>(
            Validation<LocalUserDataPtr>::of([this] { return SaveFiles::load(loadFilePaths); }));
    return waiting->reads.emplace_back().future();
}

bool LocalUserDataBridge::isLocalUserDataExists() const {
    return std::ranges::any_of(loadFilePaths, Files::exists);
}

// The running write has its text already and may lack the latest changes, so one more write is
// queued. However many callers ask in the meantime, they all share that one.
Future<bool> LocalUserDataBridge::saveLocalUserData() {
    if (writeInFlight) {
        if (!waiting->save)
            waiting->save.emplace().future().onFailure([] {});
        return waiting->save->future();
    }
    const Promise<bool> promise;
    promise.future().onFailure([] {}); // the player is told of it below
    startWrite(promise);
    return promise.future();
}

void LocalUserDataBridge::startWrite(const Promise<bool>& promise) {
    // Without a document the promise fails at once and nothing counts as in flight.
    if (!localUserData)
        return promise.reject(newError<InvalidOperationException>("There is no local user data to save"));

    // A std::promise cannot be copied; sharing it by pointer keeps the closure copyable.
    const auto done = std::make_shared<std::promise<WriteReports>>();
    auto write = std::make_unique<Write>(Write{localUserData, promise, done->get_future()});
    // The capture takes the snapshot on the calling thread, before the worker starts. The reports
    // are set before finishWrite is posted, so its get() does not block.
    ThreadUtil::executeInThread([done, paths = writeFilePaths, text = takeSnapshot(*localUserData),
                                 finish = lifetime.guard([this] { finishWrite(); })] {
        done->set_value(SaveFiles::write(paths, text));
        ThreadUtil::executeInMainThread(finish);
    });
    writeInFlight = std::move(write);
}

/// Moves on to whatever waits before anyone is told, since those told may ask for more.
void LocalUserDataBridge::finishWrite() {
    // Taken out of the member first, so that startWrite can put the queued write in its place.
    const std::unique_ptr<Write> write = std::move(writeInFlight);
    const Validation<bool> outcome = conclude(*write->document, write->reports.get());
    tellPlayer(outcome);
    // The queued save goes before the loads and reads. If it starts a write, they stay in
    // `waiting` until that one ends, and so see the newer text.
    if (const auto queued = std::exchange(waiting->save, std::nullopt))
        startWrite(*queued);

    const auto load = writeInFlight ? std::nullopt : std::exchange(waiting->load, std::nullopt);
    const auto loaded = load ? std::optional(loadNow()) : std::nullopt;
    const auto reads = writeInFlight ? decltype(waiting->reads)() : std::exchange(waiting->reads, {});
    // All copies are read before any promise is completed, because a callback may start a write
    // that changes the files. Each read loads anew, so no two callers share a document.
    std::vector<Validation<LocalUserDataPtr>> copies;
    for (std::size_t i = 0; i < reads.size(); ++i)
        copies.push_back(Validation<LocalUserDataPtr>::of([this] { return SaveFiles::load(loadFilePaths); }));
    LogUtil::logFailures([&] { write->promise.completeWith(outcome); });
    if (load)
        load->completeWith(*loaded);
    for (std::size_t i = 0; i < reads.size(); ++i)
        reads[i].completeWith(copies[i]);
}

// Speaks up only when the state changes: three failures in a row give one notice, and the next
// success gives one that saving works again.
void LocalUserDataBridge::tellPlayer(const Validation<bool>& outcome) {
    if (outcome.hasException() == isFailing)
        return;
    isFailing = outcome.hasException();
    if (isFailing)
        LogUtil::logError("Local user data cannot be saved, and the auto-save keeps trying");
    else
        LogUtil::log("Local user data is saved again");
    const ErrorPtr notice = isFailing ? ErrorPtr(SaveWriteException(outcome.exception()))
                                      : ErrorPtr(ZuException(ErrorMessage::SAVE_WRITE_RESUMED));
    ErrorHandler::handleError(notice, ErrorResolution::Ignore).onFailure([] {});
}

// The interval serves as the first delay as well as the period. A second start is logged and
// leaves the running task alone.
void LocalUserDataBridge::startAutoSaveLocalUserData(float autoSaveIntervalSeconds) {
    if (*autoSaveTask)
        return LogUtil::logError("Auto-save local user data already started");
    *autoSaveTask = cancelWhenDropped(DateTimeScheduler::Shared().addRepeatingTask(
        autoSaveIntervalSeconds, autoSaveIntervalSeconds, [this] { autoSave(); }));
}

bool LocalUserDataBridge::isAutoSaving() const {
    return static_cast<bool>(*autoSaveTask);
}

void LocalUserDataBridge::stopAutoSaveLocalUserData() {
    if (!*autoSaveTask)
        return LogUtil::logError("Auto-save local user data already stopped");
    *autoSaveTask = {};
}

// A tick during a write is skipped and not queued; the document stays dirty if it has changed, and
// a later tick saves it.
void LocalUserDataBridge::autoSave() {
    if (localUserData && localUserData->isDirty() && !writeInFlight)
        saveLocalUserData();
}

/// The game is ending, so those who wait for a save or a load are not called back.
void LocalUserDataBridge::Dispose() {
    *autoSaveTask = {};
    // From here on the guarded finishWrite no longer runs, so the write in flight has to be
    // concluded below.
    lifetime.reset();
    waiting->load.reset();
    waiting->reads.clear();
    // The queued save is dropped but remembered, as the last write below takes its place.
    const bool wasSaveQueued = std::exchange(waiting->save, std::nullopt).has_value();
    const std::unique_ptr<Write> write = std::move(writeInFlight);
    const bool isWriteStuck = write && !awaitAtShutdown(*write);

    const LocalUserDataPtr document = std::move(localUserData);
    // A write that failed during the wait has made the document dirty again, so it gets one more
    // try here. A stuck one counts as unsaved, although its snapshot cleared the mark.
    if (!document || !(document->isDirty() || wasSaveQueued || isWriteStuck))
        return;
    const std::string text = takeSnapshot(*document);
    conclude(*document, SaveFiles::write(writeFilePaths, text));
    if (isWriteStuck) {
        // Should the stuck write end after all, its older text must not have the last word.
        ThreadUtil::executeInThread([stuck = write->reports, paths = writeFilePaths, text] {
            stuck.wait();
            SaveFiles::write(paths, text);
        });
    }
}

// After a timeout the reports are left alone, since get() would block until the write ends.
bool LocalUserDataBridge::awaitAtShutdown(const Write& write) {
    LogUtil::log("Save local user data in process");
    if (write.reports.wait_for(shutdownPatience) != std::future_status::ready) {
        LogUtil::logWarning("Save local user data time out");
        return false;
    }
    conclude(*write.document, write.reports.get());
    LogUtil::log("Save local user data completed");
    return true;
}

} // namespace ZuGameEngine
