/*
 * Keeps tutorial progress in step between memory, the tutorial service and the player's local
 * record, and looks after the scene controllers that play tutorials. Progress enters through
 * load() or recordProgress(), and the latter fires an event whose listener writes the step back to
 * the stored record. Scene controllers and finish promises share one entry per tutorial type,
 * created by whichever is asked for first. A controller has to be set before its tutorial can
 * start or finish, and both finishing and clearing turn the back button on again.
 */
#include "framework/tutorial/tutorial_controller.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "framework/economy/claims.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/player_data/user_data.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/tables/records/tutorial_info.h"
#include "framework/tutorial/tutorial_state.h"
#include "runtime/time/synchronized_time.h"

#include <fmt/core.h>

namespace ZuGameEngine {

namespace {

constexpr const char* recordKey = "tutorialRecord";
constexpr const char* progressMember = "tutorialProgress";

// Answers without a request: plain flags complete at once, and a rewarded step gets the present
// time and the rewards predicted from its table row.
struct LocalTutorialService final : ITutorialService {
    Future<> flagTutorialProgress(const std::string&, TutorialStateID) override { return {}; }
    Future<TutorialProgressResult> flagTutorialProgressWithRewards(const std::string& type,
                                                                   TutorialStateID tutorialId) override {
        const TutorialInfo& info = TutorialInfo::manager().at({type, enumToString(tutorialId)});
        return futures::success(
            TutorialProgressResult{type, tutorialId, SynchronizedTime::now(), RewardData::predictReward(info.rewards)});
    }
};

/// A stored step goes by its name, as this game writes it, or by its number.
std::optional<TutorialStateID> parseStoredStep(std::string_view name) {
    // The name is tried first, then the number, so "Fight" and "5" both give step 5. Text that is
    // neither gives nothing, and load() passes over that entry.
    if (const auto named = tryParseEnum<TutorialStateID>(name))
        return named;
    if (const auto number = tryParseInt(name))
        return static_cast<TutorialStateID>(*number);
    return std::nullopt;
}

void destroy(Engine::Handle<ComponentTutorialController>& tutorialCtrl) {
    // The stored handle is emptied before anything is torn down, so a lookup made during release()
    // no longer finds this controller. An empty handle is left alone, which lets a type with only
    // a promise pass through here.
    if (const auto ending = std::exchange(tutorialCtrl, {})) {
        ending->release();
        ending->sceneObject().destroy();
    }
}

} // namespace

struct TutorialController::TutorialItems {
    struct Item {
        Engine::Handle<ComponentTutorialController> tutorialCtrl;
        Promise<bool> tutorialFinishedPromise;
    };

    std::map<std::string, Item> byType;
};

TutorialController::TutorialController() : tutorials(std::make_unique<TutorialItems>()) {}
// Defined here because the unique_ptr can delete TutorialItems only where that type is complete.
TutorialController::~TutorialController() = default;

std::unique_ptr<ITutorialService> ITutorialService::createDefault() {
    return std::make_unique<LocalTutorialService>();
}

// Reads the record as tutorial type, then step, then time. The steps arrive in text order, digits
// before letters, so if one step is stored both as "5" and as "Fight", the time under the name
// wins.
void TutorialController::load(const UserData& data) {
    const Json record = data.getSingletonRecord(recordKey).value_or(Json());
    using StoredProgress = std::map<std::string, std::map<std::string, Json>>;
    for (const auto& [type, flags] : Protocol::getObject<StoredProgress>(record, progressMember)) {
        for (const auto& [name, time] : flags) {
            if (const auto state = parseStoredStep(name))
                tutorialProgress[type][*state] = Protocol::fromJson<DateTime>(time);
        }
    }
    // The listener holds its own copy of the user data, since the reference passed to load() need
    // not outlive the call. It writes under the step's name, even where the stored entry used a
    // number.
    writeBack(onTutorialProgressUpdated.subscribe([data](const std::string& type, TutorialStateID id, DateTime time) {
        data.editLocalSingletonRecord(
            recordKey, [&](Json& stored) { stored[progressMember][type][enumToString(id)] = Protocol::toJson(time); });
    }));
}

// Drops only the progress. Scene controllers and finish promises stay until clearTutorials().
void TutorialController::clear() {
    tutorialProgress.clear();
    currentTutorialDic.clear();
}

TutorialStateID TutorialController::getCurrentTutorialProgress(const std::string& type) {
    const auto& flags = tutorialProgress[type];
    // The inner map is sorted by step number, so its last key is the highest step: with 4 and 5
    // flagged, the answer is 5.
    const TutorialStateID highest = flags.empty() ? TutorialStateID::None : flags.rbegin()->first;
    // The first answer is cached, and try_emplace leaves a cached one as it is. From then on
    // recordProgress() has to raise it.
    return currentTutorialDic.try_emplace(type, highest).first->second;
}

bool TutorialController::isTutorialProgressFlagged(const std::string& type, TutorialStateID tutorialId) const {
    const auto flags = tutorialProgress.find(type);
    // An entry holding the minimum time counts as not flagged, although its key is present.
    return flags != tutorialProgress.end() && flags->second.contains(tutorialId) &&
           flags->second.at(tutorialId) > DateTime::minValue();
}

Validation<> TutorialController::updateTutorialProgress(const std::string& type, TutorialStateID tutorialId,
                                                        DateTime time) {
    // The service's future is not waited on, so the step is recorded locally straight away with
    // the caller's time.
    ServiceManager::getService<ITutorialService>()->flagTutorialProgress(type, tutorialId);
    return recordProgress(type, tutorialId, time);
}

Validation<> TutorialController::recordProgress(const std::string& type, TutorialStateID tutorialId, DateTime time) {
    return ZuFeatureProcessException::guard([&] {
        // Flagging a step again overwrites its time and still fires the event; the repeat only
        // adds a warning.
        if (!tutorialProgress[type].insert_or_assign(tutorialId, time).second)
            LogUtil::logWarning("Flag tutorial progress that is already flagged");
        // Moves the cached progress only upwards: with 5 cached, recording 6 makes it 6 and
        // recording 4 leaves it at 5. A type that nobody has asked about has no cache yet and is
        // worked out on demand.
        if (const auto current = currentTutorialDic.find(type); current != currentTutorialDic.end())
            current->second = std::max(current->second, tutorialId);
        onTutorialProgressUpdated.fire(type, tutorialId, time);
    });
}

Future<RewardData> TutorialController::updateTutorialProgressWithRewards(const std::string& type,
                                                                         TutorialStateID tutorialId) {
    // The checks come before the request, so a step without a table row, without rewards or
    // already flagged never reaches the service.
    const TutorialInfo* info = TutorialInfo::manager().tryGetValue(type, tutorialId);
    if (!info || info->rewards.empty()) {
        LogUtil::logError(fmt::format("Tutorial {} not found: type={}, id={}", info ? "rewards" : "info", type,
                                      enumToString(tutorialId)));
        return SanityCheckException::reject<RewardData>(ErrorMessage::NOT_FOUND);
    }
    if (isTutorialProgressFlagged(type, tutorialId))
        return SanityCheckException::reject<RewardData>(ErrorMessage::TUTORIAL_ALREADY_COMPLETED);

    return ServiceManager::getService<ITutorialService>()
        ->flagTutorialProgressWithRewards(type, tutorialId)
        .flatmap([this](const TutorialProgressResult& result) {
            // Recording uses the type, step and time of the reply, not the arguments. It comes
            // before the rewards, so a step that could not be recorded pays nothing out and the
            // caller gets the exception.
            if (const auto recorded = recordProgress(result.type, result.tutorialId, result.time);
                recorded.hasException())
                return futures::failure<RewardData>(recorded.exception());
            return Claims::apply([&] {
                RewardDispatcher::dispatch(result.rewards);
                return result.rewards;
            });
        });
}

void TutorialController::setTutorialController(const std::string& type, ComponentTutorialController& tutorialCtrl) {
    // Sets only the controller of the entry, so a promise made by an earlier
    // getTutorialFinishedFuture() is kept and resolves when this tutorial ends.
    tutorials->byType[type].tutorialCtrl = &tutorialCtrl;
}

ComponentTutorialController* TutorialController::getTutorialController(const std::string& type) const {
    const auto item = tutorials->byType.find(type);
    return item == tutorials->byType.end() ? nullptr : item->second.tutorialCtrl.get();
}

ComponentTutorialController& TutorialController::requireController(const std::string& type) const {
    if (ComponentTutorialController* tutorialCtrl = getTutorialController(type))
        return *tutorialCtrl;
    throwError<InvalidOperationException>("There is no controller for the tutorial " + type);
}

bool TutorialController::isTutorialPlaying(const std::string& type) const {
    const ComponentTutorialController* tutorialCtrl = getTutorialController(type);
    // A controller that is set but whose machine has no current state yet does not count as
    // playing.
    return tutorialCtrl && tutorialCtrl->stateMachine().currentState();
}

void TutorialController::startTutorial(const std::string& type, TutorialStateID stateId) {
    // Looked up first, because it throws when the type has no controller, and the back button must
    // not stay disabled for a tutorial that never began.
    ComponentTutorialController& tutorialCtrl = requireController(type);
    GameStateMachine::instance().forceDisableBackButton = true;
    tutorialCtrl.start(type, stateId);
}

void TutorialController::onTutorialFinished(const std::string& type) {
    // The end hook needs a living controller, so it runs before destroy(). The promise resolves
    // last, when those who waited find the controller gone and the back button working.
    requireController(type).onTutorialEnd(type);
    GameStateMachine::instance().forceDisableBackButton = false;
    destroy(tutorials->byType[type].tutorialCtrl);
    tutorials->byType[type].tutorialFinishedPromise.resolve(true);
}

Future<bool> TutorialController::getTutorialFinishedFuture(const std::string& type) {
    return tutorials->byType[type].tutorialFinishedPromise.future();
}

void TutorialController::resolveTutorialFinishedPromise(const std::string& type) {
    // Also for a type that nobody waits on yet: whoever asks later must not wait for ever.
    const Promise<bool> finished = tutorials->byType[type].tutorialFinishedPromise;
    if (finished.isCompleted())
        LogUtil::logWarning("Tutorial promise already resolved: " + type);
    finished.resolve(true);
}

void TutorialController::clearTutorials() {
    GameStateMachine::instance().forceDisableBackButton = false;
    // The map is swapped for an empty one before the loop. A listener that reacts to the rejection
    // by asking for a new future gets a fresh entry and does not disturb the items being walked.
    for (auto& [type, item] : std::exchange(tutorials->byType, {})) {
        destroy(item.tutorialCtrl);
        item.tutorialFinishedPromise.reject("Tutorial Clean Up");
    }
}

ZU_SINGLETON_ACCESSORS(TutorialController)

} // namespace ZuGameEngine
