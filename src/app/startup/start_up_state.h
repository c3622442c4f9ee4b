#pragma once

#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "core/time/date_time.h"
#include "framework/game_states/game_state_machine.h"
#include "game/info/namespaces.h"

#include <functional>
#include <memory>

namespace Kelvo::Marchfall {

struct ClientSettings;
struct StartUpParam; // in "app/startup/start_up_param.h", for the states that read or fill it in

/// One link of the start-up chain or of the restart chain. It does its work when it is entered, and then asks for its
/// successor. A failure that it does not put to the player is logged, and the chain stays where it is.
class StartUpFlowState : public GameState {
public:
    StartUpFlowState(GameStateID id, GameStateID nextGameState) : id(id), nextGameState(nextGameState) {}

    GameStateID stateId() const final { return id; }

protected:
    virtual void _onEnter() = 0;
    virtual void _onExit() {}

    StartUpParam& shared() const;
    void setShared(std::shared_ptr<StartUpParam> param);
    const ClientSettings& settings() const;

    void goToNextState() { goToState(nextGameState); }
    /// Calls `next` when `work` has succeeded, if this visit still lasts.
    void after(const Future<>& work, std::function<void()> next);
    void goToNextStateAfter(const Future<>& work);

    /// Runs `download` until it succeeds. With `checkNetwork`, an offline device first has the player retry; a failed
    /// download is put to the player, and each answer but a restart runs the whole again.
    static Future<> downloadUntilDone(bool checkNetwork, std::function<Future<>()> download);

    /// The loading screen with that text, and with a bar that follows `work`.
    static void showLoading(const char* textKey);
    static Future<> showLoading(const char* textKey, const Future<>& work);
    /// Until the game shows its first screen after the loading screen, nobody watches its frames for ones that come
    /// late: the render device is told so at the start, and may do at once what it otherwise keeps for frames with
    /// room for it. This says that screen shows (home, or before it the title screen or the opening battle).
    static void showFirstScreen();

    Lifetime visit;

private:
    void onEnter() final;
    void onExit(GameStateID nextState) final;

    const GameStateID id;
    const GameStateID nextGameState;
    DateTime stateStartTime;
};

/// Both chains, from `Start` to `Landing`.
void registerStartUpStates();

} // namespace Kelvo::Marchfall
