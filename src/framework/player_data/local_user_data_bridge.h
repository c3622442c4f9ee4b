#pragma once

#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "framework/player_data/local_user_data_controller.h"

#include <memory>
#include <vector>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuGameEngine {

/// The save files in the device's data folder.
namespace LocalUserDataHelper {
/// In the order in which they are tried.
std::vector<std::string> localUserDataLoadFilePath();
std::vector<std::string> localUserDataWriteFilePath();
} // namespace LocalUserDataHelper

/// Keeps the local document in files. The document is turned into text on the main thread, and a worker writes that.
/// Whenever the program or the machine stops, the next load finds either the old document or the new one. When writes
/// begin to fail, the player is told once, and again when one succeeds; meanwhile the auto-save keeps trying. So a
/// failed write is never left to those who asked for it, who may not listen.
class LocalUserDataBridge final : public ILocalUserDataBridge {
public:
    explicit LocalUserDataBridge(
        std::vector<std::string> loadFilePaths = LocalUserDataHelper::localUserDataLoadFilePath(),
        std::vector<std::string> writeFilePaths = LocalUserDataHelper::localUserDataWriteFilePath());
    /// Waits for the worker, but saves nothing: that is `Dispose`.
    ~LocalUserDataBridge() override;

    Future<LocalUserDataPtr> loadLocalUserData() override;
    Future<LocalUserDataPtr> readSavedLocalUserData() override;
    Future<bool> saveLocalUserData() override;
    bool isLocalUserDataExists() const override;
    void overwriteLocalUserData(LocalUserDataPtr data) override { localUserData = std::move(data); }
    void startAutoSaveLocalUserData(float autoSaveIntervalSeconds) override;
    void stopAutoSaveLocalUserData() override;
    bool isAutoSaving() const override;
    LocalUserDataPtr getCurrentLocalUserData() const override { return localUserData; }
    void Dispose() override;

private:
    struct Write;
    /// The requests that wait for the write in flight: a save queued after it, a load, and reads of the files.
    struct Waiting;

    Validation<LocalUserDataPtr> loadNow();
    void startWrite(const Promise<bool>& promise);
    void finishWrite();
    void tellPlayer(const Validation<bool>& outcome);
    static bool awaitAtShutdown(const Write& write);
    void autoSave();

    std::vector<std::string> loadFilePaths;
    std::vector<std::string> writeFilePaths;
    LocalUserDataPtr localUserData;
    std::unique_ptr<Write> writeInFlight;
    std::unique_ptr<Waiting> waiting;
    std::unique_ptr<Registration> autoSaveTask; // by pointer, so that this header needs only the token's name
    bool isFailing = false;                     // since the last write failed; the player has been told
    Lifetime lifetime;
};

} // namespace ZuGameEngine
