/*
 * Leads each controller through the life of one player's data: release the listeners, empty the
 * collections, load the new records. initialize does this for a single controller, while a soft
 * restart does the first two steps for all of them together, through events they share. The
 * helpers at the end read stored records in and build the callbacks that write members back.
 */
#include "framework/player_data/feature_controller.h"

#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/lifetime.h"
#include "core/log.h"
#include "core/singleton.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/player_data/persisted_records.h"
#include "framework/player_data/user_data.h"

#include <fmt/core.h>

namespace ZuGameEngine {

namespace {

/// Controllers watch one another, so all of them let go of the save before the first is emptied.
struct RestartSteps : Singleton<RestartSteps> {
    SmartEvent<> leaving;
    SmartEvent<> releasing;
    SmartEvent<> emptying;
    // Declared after the events, so that they exist before the restart callback can fire them and
    // outlive it on destruction.
    Registration watch = GameStateMachine::instance().onBeforeRestart([this] {
        leaving.fire();
        releasing.fire();
        emptying.fire();
    });
};

} // namespace

struct FeatureController::Tokens {
    RegistrationGroup regs;
    RegistrationGroup writeBacks;
    Registration restartWatch;
};

// clearsOnRestart is asked when the event fires and not here, because a virtual call in a
// constructor would not reach the derived class.
FeatureController::FeatureController() : lifetime_(std::make_unique<Lifetime>()), tokens(std::make_unique<Tokens>()) {
    RestartSteps& restart = RestartSteps::instance();
    const auto emptyIfAsked = [this] {
        if (clearsOnRestart())
            LogUtil::logFailures([this] { empty(); });
    };
    RegistrationGroup steps;
    steps += restart.releasing.subscribe([this] { release(); });
    steps += restart.emptying.subscribe(emptyIfAsked);
    tokens->restartWatch = steps;
}

// Defined here because Tokens and Lifetime are incomplete types in the header, and unique_ptr
// needs the full type to delete them.
FeatureController::~FeatureController() = default;

Registration FeatureController::onBeforeEmptying(std::function<void()> action) {
    return RestartSteps::instance().leaving.subscribe(std::move(action));
}

// The release must come first: with the write-back still listening, emptying the old collections
// would be saved as the removal of their records.
void FeatureController::initialize(const UserData& data) {
    release();
    empty();
    load(data);
}

const RegistrationGroup& FeatureController::regs() const {
    return tokens->regs;
}

void FeatureController::writeBack(Registration listener) {
    tokens->writeBacks += std::move(listener);
}

// The write-back ends first, so nothing that happens while the other listeners and the lifetime
// end can reach the save.
void FeatureController::release() {
    tokens->writeBacks.unregister();
    tokens->regs.unregister();
    lifetime_->reset();
}

// clear() runs while the persisted sets are still full. The emptiers are then dropped, since the
// next load registers its own and the list would otherwise grow with each player.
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
        // A failed lookup counts as an unknown record and is skipped with a warning; any other
        // exception stops the whole load.
        const auto taken = Validation<bool>::of([&] { return take(record); });
        if (taken.hasException() && !taken.exception().is<KeyNotFoundException>())
            taken.exception().rethrow();
        if (!taken.value())
            LogUtil::logWarning(fmt::format("Skipping the unknown record \"{}\" of \"{}\"", recordKey, key));
    }
}

// Captures everything by value, as the writer runs long after this call. The value is encoded
// before the record is opened, so an encoder that throws leaves the save unchanged.
std::function<void()> FeatureController::memberWriter(UserData data, std::string key, std::string member,
                                                      std::function<Json()> encode) {
    return [=] {
        Json value = encode();
        data.editLocalSingletonRecord(key, [&](Json& record) { record.set(member, std::move(value)); });
    };
}

} // namespace ZuGameEngine
