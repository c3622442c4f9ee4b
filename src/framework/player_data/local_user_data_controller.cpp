/*
 * Passes loading, saving and auto-saving on to the one bridge it owns. Without a bridge, calls
 * that return a future answer with a failed one, while most of the others log an error or do
 * nothing. It also handles damaged saves: a login failure is tied to the file the document came
 * from, and that file is put aside when the player chooses to restart.
 */
#include "framework/player_data/local_user_data_controller.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/singleton.h"
#include "framework/errors/damaged_save_exception.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/save_files.h"

namespace ZuGameEngine {
namespace {

constexpr const char* notInitialized = "Local user data controller not initialized";

/// Shows the dialog, and on the way to a reload puts the files aside, so that the reload cannot meet them again.
Future<ErrorResolution> handleDamagedSave(const ErrorPtr& error, ErrorResolution /*options*/) {
    return ErrorHandler::showErrorPopup(error, ErrorResolution::SoftRestart).map([error](ErrorResolution answer) {
        if (answer == ErrorResolution::SoftRestart || answer == ErrorResolution::HardRestart) {
            // One file that cannot be moved is logged and the loop goes on, so the player's answer
            // still gets through.
            for (const std::string& file : error.as<DamagedSaveException>()->files) {
                if (Files::exists(file))
                    LogUtil::logFailures([&] { SaveFiles::setAside(file); });
            }
        }
        return answer;
    });
}

} // namespace

// A bridge still held here is destroyed without `Dispose`, so call `clear` first to have its
// unsaved data written.
void LocalUserDataController::initialize(std::unique_ptr<ILocalUserDataBridge> newBridge) {
    bridge = std::move(newBridge);
    if (!ErrorHandler::hasHandler(typeid(DamagedSaveException)))
        ErrorHandler::addHandler<DamagedSaveException>(handleDamagedSave);
}

// Returns `cause` unchanged when it already names its files, or when no file is known that could
// be put aside.
ErrorPtr LocalUserDataController::damagedSaveError(const LocalUserDataPtr& data, const ErrorPtr& cause) {
    if (cause.is<DamagedSaveException>() || !data || data->sourcePath().empty())
        return cause;
    return DamagedSaveException("[Local User Data] local save holds a record that cannot be used", {data->sourcePath()},
                                cause);
}

// The member is emptied before `Dispose` runs, so calls that come back here meanwhile find no
// bridge; the bridge itself is destroyed after `Dispose` returns.
void LocalUserDataController::clear() {
    if (checkBridge())
        std::exchange(bridge, nullptr)->Dispose();
}

Future<LocalUserDataPtr> LocalUserDataController::loadLocalUserData() {
    return bridge ? bridge->loadLocalUserData() : futures::failure<LocalUserDataPtr>(notInitialized);
}

Future<LocalUserDataPtr> LocalUserDataController::readSavedLocalUserData() {
    return bridge ? bridge->readSavedLocalUserData() : futures::failure<LocalUserDataPtr>(notInitialized);
}

Future<bool> LocalUserDataController::saveLocalUserData() {
    return bridge ? bridge->saveLocalUserData() : futures::failure<bool>(notInitialized);
}

void LocalUserDataController::overwriteLocalUserData(LocalUserDataPtr data) {
    LogUtil::log("overwriteLocalUserData");
    if (bridge)
        bridge->overwriteLocalUserData(std::move(data));
}

void LocalUserDataController::startAutoSaveLocalUserData(float autoSaveIntervalSeconds) {
    if (checkBridge())
        bridge->startAutoSaveLocalUserData(autoSaveIntervalSeconds);
}

void LocalUserDataController::stopAutoSaveLocalUserData() {
    if (checkBridge() && bridge->isAutoSaving())
        bridge->stopAutoSaveLocalUserData();
}

LocalUserDataController::LocalUserDataController() : exceptionWatch(std::make_unique<Registration>()) {}

LocalUserDataController::~LocalUserDataController() = default;

// Assigning to the one registration replaces the earlier pair of subscriptions, so a second call
// does not add to them.
void LocalUserDataController::registerStopAutoSaveLocalUserDataOnException() {
    const auto stop = [this] { stopAutoSaveLocalUserData(); };
    *exceptionWatch = RegistrationGroup{SanityCheckException::onCreated().subscribe(stop),
                                        ZuFeatureProcessException::onCreated().subscribe(stop)};
}

bool LocalUserDataController::checkBridge() const {
    if (!bridge)
        LogUtil::logError(notInitialized);
    return bridge != nullptr;
}

ZU_SINGLETON_ACCESSORS(LocalUserDataController)

} // namespace ZuGameEngine
