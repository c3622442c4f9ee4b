#include "framework/player_data/feature_controller.h"

#include "core/futures/validation.h"
#include "core/log.h"
#include "framework/game_states/game_state_machine.h"

#include <fmt/core.h>

namespace ZuGameEngine {

FeatureController::FeatureController() {
    restartWatch = GameStateMachine::instance().onBeforeRestart([this] {
        release();
        // One controller's failing listener must not keep the others writing into the save.
        if (clearsOnRestart())
            LogUtil::logFailures([this] { empty(); });
    });
}

void FeatureController::initialize(const UserData& data) {
    release();
    empty();
    load(data);
}

void FeatureController::release() {
    writeBacks.unregister();
    regs.unregister();
    lifetime.reset();
}

void FeatureController::empty() {
    clear();
    for (const auto& emptier : emptiers)
        emptier();
    emptiers.clear();
}

void FeatureController::loadRecords(const UserData& data, const std::string& key, const RecordKeyFn& recordKeyFn,
                                    const std::function<bool(const Json&)>& take) {
    for (const Json& record : data.getRecordCollection(key)) {
        const std::string recordKey = recordKeyFn(record);
        // Indexes the collection: one that could not be written back is refused now, and not in the middle of play.
        data.getLocalRecordFromCollection(key, recordKey, recordKeyFn);
        const auto taken = Validation<bool>::of([&] { return take(record); });
        if (taken.hasException() && !taken.exception().is<KeyNotFoundException>())
            taken.exception().rethrow();
        if (!taken.value())
            LogUtil::logWarning(fmt::format("Skipping the unknown record \"{}\" of \"{}\"", recordKey, key));
    }
}

std::function<void()> FeatureController::memberWriter(UserData data, std::string key, std::string member,
                                                      std::function<Json()> encode) {
    return [=] {
        Json value = encode();
        data.editLocalSingletonRecord(key, [&](Json& record) { record.set(member, std::move(value)); });
    };
}

} // namespace ZuGameEngine
