#pragma once

#include "core/enum_flags.h"
#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "framework/errors/error_resolution.h"
#include "framework/player_data/cloud_save_bridge.h"
#include "framework/player_data/cloud_save_result.h"
#include "framework/player_data/cloud_save_sync.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuGameEngine {

struct CloudSaveChoice;
struct LocalConfirmationData;

enum class SaveOption : std::uint16_t {
    None = 0,
    Local = 1,
    Cloud = 2,
    NotRequireCloudConflictCheck = 4,
    PromptCloudUploadResult = 8,
};
ZU_FLAG_OPERATORS(SaveOption)

/// Turns the local document into the cloud's text and back, and reaches the cloud store.
class CloudBridge {
public:
    using ToDocument = std::function<LocalUserDataPtr(const std::string& text)>;
    using ToText = std::function<std::string(const LocalUserData& data)>;

    CloudBridge();

    Future<CloudPlayerSaveResult> uploadPlayerSaveData(const LocalUserDataPtr& data, ErrorResolution options = {});
    /// Fails with "cloud_save_player_data_not_found" when the cloud holds no copy, and with
    /// "cloud_save_player_data_deserialize_error" when its copy cannot be read.
    Future<LocalUserDataPtr> fetchPlayerSaveData();
    bool isCloudReady(ErrorPtr& exception) const;
    bool isCloudLoggedIn() const;

    ToDocument cloudSaveConverter;
    ToText cloudDataConverter;
    std::shared_ptr<ICloudSaveBridge> store;
    std::shared_ptr<ICloudSignIn> signIn;
};

/// Saves at the moments that matter, to the device and to the cloud copy of the signed-in account. Requests are
/// gathered for two seconds, and those with the same options share one save and one future. A save that cannot reach
/// the cloud still succeeds, with the reason in its result; one whose upload fails writes that to the error log
/// itself, so nobody needs to listen to the future of a save.
///
/// After a sync that could not see the cloud copy, no save of that account overwrites it unseen: until a sync or an
/// upload succeeds again, every upload first fetches and compares, and one that is refused keeps the cloud copy and
/// still succeeds, as an offline save does.
class PlayerSaveService {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static PlayerSaveService& instance();
    static bool hasInstance();

    PlayerSaveService(const PlayerSaveService&) = delete;
    PlayerSaveService& operator=(const PlayerSaveService&) = delete;

    using SaveFuture = Future<CloudPlayerSaveResult>;

    /// The dialogs that the cloud save opens; the panels, until a test puts its own answers in place.
    struct Dialogs {
        std::function<Future<bool>(const CloudSaveChoice& choice)> chooseCopy;
        std::function<Future<int>(const LocalConfirmationData& data)> confirm;
    };

    PlayerSaveService();
    ~PlayerSaveService();

    /// After a purchase, a summon or a won stage.
    static SaveFuture forceSaveToCloud(bool isSaveLocal);
    /// Saves if a minute has passed since the last auto-save.
    static SaveFuture executeAutoSave();
    static SyncHandler& Sync() { return instance().sync; }
    static LoadHandler& Load() { return instance().load; }
    static CloudBridge& cloud() { return instance().ctx; }

    SaveFuture savePlayerDataAsync(SaveOption options);
    /// Past the queue. The local write is started, not awaited.
    SaveFuture savePlayerDataAsyncDirect(SaveOption options);
    SaveFuture saveToCloud(const LocalUserDataPtr& data, bool checkConflict);
    /// Fetches the cloud copy and uploads only over one that is not further than the local.
    SaveFuture uploadPlayerSaveData_ConflictAware(const LocalUserDataPtr& local);

    /// Until they are set, nobody is signed in.
    void setCloudServices(std::shared_ptr<ICloudSaveBridge> store, std::shared_ptr<ICloudSignIn> signIn);
    const Dialogs& dialogs() const { return dialogs_; }
    void setDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }

    /// The sync of the signed-in account could not see its cloud copy.
    void markCloudCopyUnseen();
    /// A sync or an upload of the signed-in account has seen or written its cloud copy.
    void markCloudCopySeen();
    bool isCloudCopyUnseen() const;

private:
    /// A waiting request, and the waiting requests by their options, oldest first.
    struct SaveRequest;
    class SaveRequests;

    void savePlayerProcess();
    void schedulerPeriodicSave();

    CloudBridge ctx;
    SyncHandler sync;
    LoadHandler load;
    DataConflictSolver dataConflictSolver;
    Dialogs dialogs_;
    /// The account whose cloud copy a sync or an upload has seen; any other account's copy is unseen until then.
    std::string seenCloudCopyOf;
    /// Why the last save could not reach the cloud, once it has been said; empty while saves reach it.
    std::string skipSaid;
    std::unique_ptr<SaveRequests> saveRequests;
    bool autoSaveRequired = false;
    /// By pointer, so that this header needs only the token's name.
    std::unique_ptr<Registration> queueTask;
    std::unique_ptr<Registration> periodicSaveTask;
    Lifetime lifetime;
};

/// The texts of the cloud save's dialogs, and the dialogs themselves.
namespace PlayerSaveUI {
inline constexpr char CLOUD_SYNC_SUCCESS_TITLE[] = "ui_cloud_save_cloudSyncSuccess_title";
inline constexpr char CLOUD_SYNC_SUCCESS_MESSAGE[] = "ui_cloud_save_cloudSyncSuccess_content";
inline constexpr char CLOUD_SAVE_ERROR_TITLE[] = "ui_cloud_save_error_title";
inline constexpr char CLOUD_SAVE_UNKNOWN_ERROR_MESSAGE[] = "ui_cloud_save_error_content";
inline constexpr char confirm_LocalizationKey[] = "General_Button_Confirm";
inline constexpr char cloud_save_RestartGame_Title[] = "ui_cloud_save_RestartGame_Title";
inline constexpr char cloud_save_RestartGame_Message[] = "ui_cloud_save_RestartGame_Message";

/// True when the player takes the cloud's copy.
Future<bool> showSaveConflictSelectionUI(const LocalUserDataPtr& local, const LocalUserDataPtr& cloud,
                                         bool isLinkAccount);
/// The error dialog, offering a soft restart; its answer is not acted on.
void showCloudError(const ErrorPtr& exception);
/// The error dialog for a failure, the success confirmation otherwise.
void displayLoadResult(const ErrorPtr& exception);
/// A confirmation with one blue button, answering its index.
Future<int> showConfirmation(const std::string& titleKey, const std::string& message);
} // namespace PlayerSaveUI

} // namespace ZuGameEngine
