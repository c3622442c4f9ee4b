#pragma once

#include "core/futures/fwd.h"
#include "core/json/json.h"
#include "framework/game_states/game_state_id.h"
#include "framework/player_data/fwd.h"
#include "ui/support/ui_test.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ZuGameEngine {

/// A game whose save is a real file in a temporary folder. Install the tables, name the controllers, and log in:
///
///     useControllers<StatisticsController, TraitController>();
///     logIn(R"({"trait": [...]})");
///     ...
///     saveAndRestart();   // the controllers now show what the file holds
class PlayerDataTest : public UITest {
protected:
    PlayerDataTest();
    ~PlayerDataTest() override;

    /// Adds to what every login initialises, in this order.
    template <class... Controllers>
    void useControllers() {
        (onLogIn([](const UserData& data) { Controllers::instance().initialize(data); }), ...);
    }
    void onLogIn(std::function<void(const UserData&)> step) { loginSteps.push_back(std::move(step)); }

    /// Loads the save, or starts a new one, synchronises the clock and initialises the controllers.
    void logIn();
    /// The same, after making this JSON text the save.
    void logIn(std::string_view savedDocument);
    void save();
    /// Enters `RestartGame` and logs in again, so whatever was not saved is gone. Fails the test if
    /// leaving for the restart changes a record.
    void softRestart();
    void saveAndRestart();
    /// Enters the state, for which an empty one stands in unless the test has registered its own.
    void enterState(GameStateID state);

    /// Only once logged in; the test's own source includes "framework/player_data/user_data.h" to read it.
    const UserData& userData() const;
    /// The document as it is in memory, without the headers that every save changes.
    Json records() const;
    static std::string saveFile();

    /// The message of the failure, or "" for a success. Takes a refusal's own entry out of the log.
    template <class T>
    std::string refusalOf(const Validation<T>& outcome) {
        return refusalOf(outcome.exception());
    }
    std::string refusalOf(const ErrorPtr& error);

private:
    std::vector<std::function<void(const UserData&)>> loginSteps;
    std::unique_ptr<UserData> data;
};

} // namespace ZuGameEngine
