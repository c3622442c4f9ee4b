/*
 * Runs a player's save through the local user data controller. A login loads the save into one
 * `UserData` object, sets the synchronized clock from its timestamp and then runs the registered
 * steps on it. A restart passes through two game states and logs in again on that same object. The
 * first login creates the object, so `userData`, `records` and the restarts need one before them.
 */
#include "framework/support/player_data_test.h"

#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/futures/future.h"
#include "core/io/byte_inversion.h"
#include "core/time/date_time.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/player_data/local_user_data_bridge.h"
#include "framework/player_data/user_data.h"
#include "runtime/time/synchronized_time.h"

#include <stdexcept>

namespace ZuGameEngine {
namespace {

class EmptyState final : public GameState {
public:
    explicit EmptyState(GameStateID id) : id(id) {}
    GameStateID stateId() const override { return id; }

private:
    void onEnter() override {}
    void onExit(GameStateID) override {}

    GameStateID id;
};

} // namespace

PlayerDataTest::PlayerDataTest() {
    LocalUserDataController::instance().initialize(std::make_unique<LocalUserDataBridge>());
}

PlayerDataTest::~PlayerDataTest() = default;

void PlayerDataTest::logIn() {
    UserData loaded(nullptr, await(LocalUserDataController::instance().loadLocalUserData()));
    // In place, so that what a test holds of the data it had before stays valid.
    if (data)
        *data = std::move(loaded);
    else
        data = std::make_unique<UserData>(std::move(loaded));
    // The clock is set before the steps run, so a controller that reads the time while it
    // initialises sees the time of the save.
    SynchronizedTime::synchronize(data->timestamp());
    for (const auto& step : loginSteps)
        step(*data);
}

void PlayerDataTest::logIn(std::string_view savedDocument) {
    Files::writeBytes(saveFile(), invertBytes(asBytes(savedDocument)));
    logIn();
}

void PlayerDataTest::save() {
    await(LocalUserDataController::instance().saveLocalUserData());
}

void PlayerDataTest::softRestart() {
    const Json before = records();
    enterState(GameStateID::RestartGame);
    // Compared before `logIn`, which replaces the data, so a difference here can only come from
    // entering the restart state.
    EXPECT_EQ(records().dump(), before.dump()) << "Leaving for the restart changed the player's data";
    enterState(GameStateID::RestartInitialization);
    logIn();
}

void PlayerDataTest::saveAndRestart() {
    save();
    softRestart();
}

void PlayerDataTest::enterState(GameStateID state) {
    GameStateMachine::instance().registerState(std::make_unique<EmptyState>(state), GameStateMachine::gameplayGroup);
    GameStateMachine::instance().goToState(state);
}

const UserData& PlayerDataTest::userData() const {
    if (!data)
        throw std::logic_error("The test reads the player's data before logging in");
    return *data;
}

Json PlayerDataTest::records() const {
    Json document = userData().localData()->data();
    for (const char* header : {LocalUserData::LAST_TIMESTAMP, LocalUserData::VERSION, LocalUserData::TOTAL_PLAY_TIME})
        document.erase(header);
    return document;
}

std::string PlayerDataTest::saveFile() {
    return LocalUserDataHelper::localUserDataWriteFilePath().front();
}

std::string PlayerDataTest::refusalOf(const ErrorPtr& error) {
    if (!error)
        return "";
    // The caller gets the message as its result, so the log need not keep it. `std::erase` removes
    // every entry with this text, so two equal refusals disappear together.
    std::erase(log.exceptions, error->message());
    return error->message();
}

} // namespace ZuGameEngine
