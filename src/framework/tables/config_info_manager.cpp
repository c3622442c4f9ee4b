/*
 * Runs the part of a table's life that does not depend on its record type, while the derived class
 * stores the records. A load asks the source for records, installs them on arrival and settles a
 * promise that exists from construction, so others can wait before the load starts. A table
 * installs once until it is removed, and both installing and removing end in onLoadComplete to
 * rebuild the indices.
 */
#include "framework/tables/config_info_manager.h"

#include "core/containers/container_errors.h"
#include "core/futures/future.h"
#include "core/lifetime.h"
#include "core/log.h"
#include "core/throw_error.h"
#include "framework/tables/config_info_source.h"
#include "framework/tables/record_layout.h"

#include <fmt/core.h>

namespace ZuGameEngine {

struct IConfigInfoManager::Load {
    Promise<bool> promise;
    Lifetime lifetime;
};

IConfigInfoManager::IConfigInfoManager() : load(std::make_unique<Load>()) {}

IConfigInfoManager::~IConfigInfoManager() = default;

Future<bool> IConfigInfoManager::loadConfig(IConfigInfoSource& source, const GetConfigInfoParam& param) {
    // A copy, so that the outcome reaches this load's callers even if clear() has since put a new
    // promise in place.
    const Promise<bool> promise = load->promise;
    const Future<RecordListPtr> records = source.getConfigInfo(layout(), param);
    promise.setProgressFn(records.progressFn());
    records.onComplete(load->lifetime.guard([this, promise](const Validation<RecordListPtr>& outcome) {
        if (outcome.hasException()) {
            promise.reject(outcome.exception());
            return;
        }
        // An exception from install, such as a duplicate key, becomes a failed future here.
        promise.completeWith(Validation<bool>::of([&] {
            install(*outcome.value());
            return true;
        }));
    }));
    return promise.future();
}

Future<bool> IConfigInfoManager::loadConfigFuture() const {
    return load->promise.future();
}

void IConfigInfoManager::clear() {
    load->promise = Promise<bool>();
    removeTable();
}

// An error from install goes straight to the caller, and by then the old records are gone.
void IConfigInfoManager::replaceRecords(RecordList& records) {
    removeTable();
    install(records);
    load->promise.resolve(true);
}

void IConfigInfoManager::install(RecordList& records) {
    if (isInstalled) {
        // The records read again are dropped, but the table's own completion runs as after any load.
        LogUtil::logError(fmt::format("Info manager already initialized: {}", className()));
        onLoadComplete();
        return;
    }
    initialize(records);
    // Set only after initialize succeeds, so a duplicate key leaves the table open to another
    // load.
    isInstalled = true;
    onLoadComplete();
}

void IConfigInfoManager::removeTable() {
    removeRecords();
    isInstalled = false;
    onLoadComplete(); // so that no index points at the old records
}

void IConfigInfoManager::logMissingKey(const std::string& keyText) const {
    LogUtil::logError(fmt::format("Key not found in {}: {}", className(), keyText));
}

void IConfigInfoManager::throwMissingKey(const std::string& keyText) const {
    logMissingKey(keyText);
    throwError<KeyNotFoundException>(fmt::format("{} has no row {}", layout().name(), keyText));
}

void IConfigInfoManager::throwDuplicateKey(const std::string& keyText) {
    ContainerErrors::duplicateKey(keyText);
}

} // namespace ZuGameEngine
