/*
 * Finds the handler for a button's command by name and runs it with the parsed arguments, logging
 * what cannot be done.
 */
#include "framework/economy/command_util.h"

#include "core/log.h"
#include "core/text/command.h"
#include "engine/device/device.h"
#include "framework/game_states/game_state_machine.h"

namespace ZuGameEngine::CommandUtil {

namespace {

// The first argument names the state, and the others make up its parameter. Without others the
// state is entered with a null parameter.
void changeState(const std::vector<std::string>& args) {
    GameState* state = GameStateMachine::instance().tryGetStateByName(args.front());
    if (!state)
        return LogUtil::logError("Cannot Find State: " + args.front());
    const std::vector<std::string> vars(args.begin() + 1, args.end());
    GameStateUtil::goToFeature(state->stateId(), vars.empty() ? nullptr : state->createStateParam(vars));
}

void openUrl(const std::vector<std::string>& args) {
    Engine::Device::instance().openUrl(args.front());
}

} // namespace

bool doAction(std::string_view data) {
    const auto [name, args] = InfoUtil::parseCommand(data);
    const auto action = name == "ChangeState" ? changeState : name == "OpenURL" ? openUrl : nullptr;
    if (!action) {
        LogUtil::logWarning("Unsupported Command: " + name);
        return false;
    }
    // Checked here for both handlers, since each reads `args.front()`, which an empty vector does
    // not have. The name was known, so the answer is still true.
    if (args.empty())
        LogUtil::logError("Missing argument of command: " + name);
    else
        action(args);
    return true;
}

} // namespace ZuGameEngine::CommandUtil
