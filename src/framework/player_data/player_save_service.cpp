/*
 * Queues the player's saves and carries them out on a repeating task, writing the local document,
 * the cloud copy or both as the options ask. Before an upload, the cloud copy is fetched and
 * compared unless the caller waives this and the signed-in account's copy has already been seen.
 * An upload that succeeds marks that copy as seen. Auto-saves take the same queue, and each one
 * that ends starts the wait for the next. The bridge to the cloud turns documents into text and
 * back, and the dialogs at the end ask or tell the player.
 */
#include "framework/player_data/player_save_service.h"

#include "core/containers/ordered_map.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/service_exception.h"
#include "framework/panels/cloud_save_data_popup_ui.h"
#include "framework/panels/local_confirmation_ui.h"
#include "framework/player_data/cloud_fetch_result.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/services/deployment_stage.h"
#include "runtime/scheduler/schedulers.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

constexpr double queueInterval = 2;
constexpr int cloudAutoSaveInterval = 60;

// A skipped upload is a success without a value, with the reason inside if there is one. Callers
// that must know whether data reached the cloud have to look into the result, not only at whether
// the future failed.
PlayerSaveService::SaveFuture notUploaded(ErrorPtr reason = {}) {
    return futures::success(CloudPlayerSaveResult{std::nullopt, std::move(reason)});
}

LocalUserDataPtr readCloudText(const std::string& text) {
    return std::make_shared<LocalUserData>(Json::parse(text));
}

} // namespace

CloudBridge::CloudBridge()
    : cloudSaveConverter(readCloudText),
      cloudDataConverter([](const LocalUserData& data) { return data.serializeToJson(); }) {}

// Without a store the reason given is "not signed in", which `savePlayerDataAsyncDirect` logs as a
// plain note and not as a warning.
bool CloudBridge::isCloudReady(ErrorPtr& exception) const {
    if (!store) {
        exception = KelvoServiceException::AUTH_USER_NOT_SIGNED_IN();
        return false;
    }
    return store->isCloudReady(exception);
}

bool CloudBridge::isCloudLoggedIn() const {
    return signIn && signIn->isBackEndLoggedIn();
}

Future<CloudPlayerSaveResult> CloudBridge::uploadPlayerSaveData(const LocalUserDataPtr& data, ErrorResolution) {
    if (!data)
        return futures::failure<CloudPlayerSaveResult>(ArgumentNullException("PlayerSaveData is null"));
    ErrorPtr notReady;
    if (!isCloudReady(notReady))
        return futures::failure<CloudPlayerSaveResult>(notReady);
    try {
        const std::string text = cloudDataConverter(*data);
        if (DeploymentStage::type() != DeploymentStageType::Production)
            LogUtil::logWarning(text);
        return store->savePlayerData({text});
    } catch (const Exception& error) {
        // The error at hand goes along as the cause, so the failed future keeps both the message
        // and its origin.
        return futures::failure<CloudPlayerSaveResult>(Exception(error.message(), currentError()));
    }
}

Future<LocalUserDataPtr> CloudBridge::fetchPlayerSaveData() {
    ErrorPtr notReady;
    if (!isCloudReady(notReady))
        return futures::failure<LocalUserDataPtr>(notReady);
    // Copied, so that the continuation, which may run much later, does not reach back into this
    // object.
    const ToDocument convert = cloudSaveConverter;
    return store->fetchPlayerData()
        .recoverWith([](const ErrorPtr& error) {
            LogUtil::logError(error->message());
            return futures::failure<CloudPlayerSaveFetchResult>(error);
        })
        .tryMap([convert](const CloudPlayerSaveFetchResult& fetched) {
            // The store can also report an error inside a fetch that succeeded; rethrowing it here
            // turns it into a failed future like the others.
            if (fetched.exception) {
                LogUtil::logError(fetched.exception->message());
                fetched.exception.rethrow();
            }
            const std::string& text = fetched.data.valueAsString;
            if (text.empty())
                throw KelvoServiceException::CLOUD_SAVE_PLAYER_DATA_NOT_FOUND();
            LocalUserDataPtr document;
            try {
                document = convert(text);
            } catch (const Exception&) {
                // The details go to the log only. Callers get the one deserialize error below,
                // whether the converter threw or returned null.
                LogUtil::logException(currentError());
            }
            if (!document)
                throw KelvoServiceException::CLOUD_SAVE_PLAYER_DATA_DESERIALIZE_ERROR();
            return document;
        });
}

struct PlayerSaveService::SaveRequest {
    Promise<CloudPlayerSaveResult> promise;
    int reusedSaveCount = 0;
};

// Keyed by the exact option set: a cloud save with `Local` and one without it are two requests,
// and both run.
class PlayerSaveService::SaveRequests : public OrderedMap<SaveOption, SaveRequest> {};

// The queue task is held as a registration that cancels when dropped, because its callback uses
// `this`. The first auto-save wait starts here too.
PlayerSaveService::PlayerSaveService() : saveRequests(std::make_unique<SaveRequests>()) {
    queueTask = std::make_unique<Registration>(cancelWhenDropped(
        UnscaledFrameTimeScheduler::Shared().addRepeatingTask(0, queueInterval, [this] { savePlayerProcess(); })));
    schedulerPeriodicSave();
}

PlayerSaveService::~PlayerSaveService() = default;

// Either service may be null, as when nobody is signed in; the code here checks each before using
// it.
void PlayerSaveService::setCloudServices(std::shared_ptr<ICloudSaveBridge> store,
                                         std::shared_ptr<ICloudSignIn> signIn) {
    ctx.store = std::move(store);
    ctx.signIn = std::move(signIn);
}

PlayerSaveService::SaveFuture PlayerSaveService::forceSaveToCloud(bool isSaveLocal) {
    using enum SaveOption;
    return instance().savePlayerDataAsync(Cloud | NotRequireCloudConflictCheck | (isSaveLocal ? Local : None));
}

// Does nothing until the wait set by `schedulerPeriodicSave` is over. The next wait starts when
// this save ends, whether it succeeded or failed, so a failure does not end the auto-saves.
PlayerSaveService::SaveFuture PlayerSaveService::executeAutoSave() {
    PlayerSaveService& service = instance();
    if (!service.autoSaveRequired)
        return notUploaded();
    return forceSaveToCloud(true).onComplete(
        service.lifetime.guard([&service](const Validation<CloudPlayerSaveResult>& outcome) {
            LogUtil::log(
                fmt::format("<color=red>Auto Save Success?</color> {}", outcome.hasException() ? "False" : "True"));
            service.schedulerPeriodicSave();
        }));
}

// Only queues; the work is done by `savePlayerProcess`. Three calls with the same options before
// its next run give one request with `reusedSaveCount` 2, and all three callers hold the future of
// the same promise.
PlayerSaveService::SaveFuture PlayerSaveService::savePlayerDataAsync(SaveOption options) {
    if (SaveRequest* waiting = saveRequests->find(options)) {
        ++waiting->reusedSaveCount;
        return waiting->promise.future();
    }
    // A failed upload is written to the error log by the save itself, and the next save tries again; so those who
    // queue a save and go on need not listen to it.
    return saveRequests->add(options, {}).promise.future().onFailure([] {});
}

void PlayerSaveService::savePlayerProcess() {
    if (saveRequests->empty())
        return;
    // The whole queue is taken out before the loop. A save asked for while these run therefore
    // lands in the fresh queue and waits for the next run, and does not alter the map being
    // walked.
    for (const auto& entry : std::exchange(*saveRequests, {})) {
        const SaveRequest& request = entry.second;
        // An exception thrown by one request becomes its failed future, and one thrown while
        // completing the promise is logged, so the remaining requests still run.
        LogUtil::logFailures([&] {
            request.promise.completeWith(
                futures::exceptionToFailure([&] { return savePlayerDataAsyncDirect(entry.first); }));
        });
        if (request.reusedSaveCount > 0) // saves asked for at once share one: a running note, no fault
            LogUtil::log(fmt::format("<color=red>Save Reused</color> {} times", request.reusedSaveCount));
    }
}

PlayerSaveService::SaveFuture PlayerSaveService::savePlayerDataAsyncDirect(SaveOption options) {
    // The local write is started first and not waited for, so it happens even when the cloud is
    // skipped below. Its outcome does not show in the returned future.
    if (hasFlag(options, SaveOption::Local))
        LocalUserDataController::instance().saveLocalUserData();
    if (!hasFlag(options, SaveOption::Cloud))
        return notUploaded();

    // A save that cannot reach the cloud says why once, not at every auto-save, until a save reaches it again. Not
    // being signed in is the player's choice, and no fault: a running note.
    ErrorPtr obstacle;
    if (!ctx.isCloudReady(obstacle)) {
        if (isKelvoErrorDef(obstacle, KelvoServiceException::auth_user_not_signed_in)) {
            // `exchange` stores the new line and yields the previous one, so a repeated obstacle
            // is logged once, and a different one is logged again.
            if (const std::string line = "Cloud Save skipped, User not signed in";
                std::exchange(skipSaid, line) != line)
                LogUtil::log(line);
            return notUploaded();
        }
        const std::string line = "Cloud Save skipped, Cloud is not ready " + (obstacle ? obstacle->message() : "");
        if (std::exchange(skipSaid, line) != line)
            LogUtil::logWarning(line);
        return notUploaded(obstacle);
    }
    // Forgotten as soon as the cloud is ready, before the upload is tried, so the next obstacle is
    // logged even if its text is the same as the last one's.
    skipSaid.clear();
    const LocalUserDataPtr document = LocalUserDataController::instance().getLocalUserData();
    if (!document)
        return notUploaded();
    // A save without the waiver is compared. One with the waiver goes up unchecked if this
    // account's copy was seen. The remaining case, waiver but unseen copy, falls through to the
    // comparison below.
    if (!hasFlag(options, SaveOption::NotRequireCloudConflictCheck) || !isCloudCopyUnseen())
        return saveToCloud(document, !hasFlag(options, SaveOption::NotRequireCloudConflictCheck));

    // The cloud copy has not been seen since the sign-in, so it may be further than this one: it is compared first,
    // and a refusal keeps it, as being offline would.
    return saveToCloud(document, true).recoverWith([](const ErrorPtr& refusal) { return notUploaded(refusal); });
}

// Errors thrown while the upload is being started come back as a success that carries the reason;
// those that arrive later through the future stay failures and are logged. Only a successful
// upload marks the copy as seen.
PlayerSaveService::SaveFuture PlayerSaveService::saveToCloud(const LocalUserDataPtr& data, bool checkConflict) {
    try {
        const SaveFuture upload = checkConflict ? uploadPlayerSaveData_ConflictAware(data)
                                                : ctx.uploadPlayerSaveData(data, ErrorResolution::NoHandle);
        return upload.onSuccess(lifetime.guard([this](const CloudPlayerSaveResult&) { markCloudCopySeen(); }))
            .onFailure([](const ErrorPtr& error) { LogUtil::logError(error->toString()); });
    } catch (...) {
        return notUploaded(currentError());
    }
}

// Fetches the cloud copy, compares it with `local` and uploads only if the solver allows it.
// `local` is the held document, not a copy, so the text sent is made from its state after the
// fetch.
PlayerSaveService::SaveFuture PlayerSaveService::uploadPlayerSaveData_ConflictAware(const LocalUserDataPtr& local) {
    const Promise<CloudPlayerSaveResult> promise;
    ctx.fetchPlayerSaveData().onComplete(
        lifetime.guard([this, local, promise](const Validation<LocalUserDataPtr>& fetched) {
            // Whatever goes wrong here ends the save with the reason, since a purchase waits for it: a cloud copy whose
            // records cannot be compared is kept so.
            promise.completeWith(futures::exceptionToFailure([&]() -> SaveFuture {
                const ErrorPtr& failure = fetched.exception();
                // "Not found" is no failure here: the account has no save yet, and the solver is
                // given null for the cloud copy.
                if (failure && !isKelvoErrorDef(failure, KelvoServiceException::cloud_save_player_data_not_found)) {
                    LogUtil::logError("uploadPlayerSaveData_ConflictAware: hasException: " + failure->toString());
                    return futures::failure<CloudPlayerSaveResult>(failure);
                }
                const LocalUserDataPtr cloudCopy = failure ? nullptr : fetched.value();
                DataConflict::Reason reason = DataConflict::Reason::None;
                const bool conflict = dataConflictSolver.hasConflict(*local, cloudCopy.get(), reason);
                // Two reasons let the upload go on in spite of a conflict: the local play time is
                // longer, or there is no cloud copy to lose. Any other reason fails the save and
                // leaves the cloud copy as it is.
                if (conflict && reason != DataConflict::Reason::LocalPlayTimeLonger &&
                    reason != DataConflict::Reason::CloudSaveDataNotFound)
                    return futures::failure<CloudPlayerSaveResult>(DataConflictSolver::reasonToException(reason));
                // Looked at again because `setCloudServices` may have removed the store while the
                // fetch was running.
                if (!ctx.store)
                    return futures::failure<CloudPlayerSaveResult>(KelvoServiceException::AUTH_USER_NOT_SIGNED_IN());
                return ctx.store->savePlayerData({ctx.cloudDataConverter(*local)})
                    .onComplete([](const Validation<CloudPlayerSaveResult>&) {
                        LogUtil::log("uploadPlayerSaveData_ConflictAware: savePlayerDataComplete");
                    });
            }));
        }));
    return promise.future();
}

// Makes the next waived save compare again. With "A" seen and "A" signed in, the mark is cleared;
// with "B" signed in it stays, since "B" already counts as unseen. Signed out, nothing changes.
void PlayerSaveService::markCloudCopyUnseen() {
    if (const std::string playerId = ctx.signIn ? ctx.signIn->signedInPlayerId() : std::string();
        !playerId.empty() && playerId == seenCloudCopyOf)
        seenCloudCopyOf.clear();
}

void PlayerSaveService::markCloudCopySeen() {
    if (std::string playerId = ctx.signIn ? ctx.signIn->signedInPlayerId() : std::string(); !playerId.empty())
        seenCloudCopyOf = std::move(playerId);
}

bool PlayerSaveService::isCloudCopyUnseen() const {
    // An account signed in to since, a link's above all, has a copy that nothing here has looked at yet.
    const std::string playerId = ctx.signIn ? ctx.signIn->signedInPlayerId() : std::string();
    // Without a player id there is no account whose copy could be unseen, so the answer is false.
    return !playerId.empty() && playerId != seenCloudCopyOf;
}

// A one-time task raises the flag after the interval; it saves nothing itself, so
// `executeAutoSave` must be called regularly to notice it. Storing the new registration drops the
// old one, so at most one wait is pending.
void PlayerSaveService::schedulerPeriodicSave() {
    autoSaveRequired = false;
    periodicSaveTask = std::make_unique<Registration>(cancelWhenDropped(
        UnscaledFrameTimeScheduler::Shared().addTask(cloudAutoSaveInterval, [this] { autoSaveRequired = true; })));
    LogUtil::log(fmt::format("<color=red>Auto Save Scheduled</color> after {} seconds", cloudAutoSaveInterval));
}

Future<bool> PlayerSaveUI::showSaveConflictSelectionUI(const LocalUserDataPtr& local, const LocalUserDataPtr& cloud,
                                                       bool isLinkAccount) {
    const PlayerSaveService& service = PlayerSaveService::instance();
    const CloudBridge& ctx = service.cloud();
    CloudSaveChoice choice{ctx.signIn ? ctx.signIn->signedInPlayerId() : std::string(), local, cloud, isLinkAccount};
    // A dialog set on the service takes the place of the built-in popup; `showConfirmation`
    // follows the same rule.
    if (const auto& chooseCopy = service.dialogs().chooseCopy)
        return chooseCopy(choice);
    return CloudSaveDataPopupUI::instance().inquire(std::move(choice));
}

void PlayerSaveUI::showCloudError(const ErrorPtr& exception) {
    ErrorHandler::showErrorPopup(exception, ErrorResolution::SoftRestart).onFailure([](const ErrorPtr&) {});
}

// `titleKey` is looked up here, but `message` is shown as it stands, so a caller that has a key
// must localize it first, as `displayLoadResult` does.
Future<int> PlayerSaveUI::showConfirmation(const std::string& titleKey, const std::string& message) {
    LocalConfirmationData data{
        LocalizationKey(titleKey).localized(),
        message,
        {{LocalizationKey(confirm_LocalizationKey).localized(), LocalConfirmationData::ButtonStyle::Blue}}};
    if (const auto& confirm = PlayerSaveService::instance().dialogs().confirm)
        return confirm(data);
    return LocalConfirmationUI::instance().inquire(std::move(data));
}

void PlayerSaveUI::displayLoadResult(const ErrorPtr& exception) {
    if (exception)
        return showCloudError(exception);
    showConfirmation(CLOUD_SYNC_SUCCESS_TITLE, LocalizationKey(CLOUD_SYNC_SUCCESS_MESSAGE).localized());
}

ZU_SINGLETON_ACCESSORS(PlayerSaveService)

} // namespace ZuGameEngine
