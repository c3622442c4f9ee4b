/*
 * Checks that the registered start-up states form an unbroken run of ids in the right data groups.
 */
#include "app/startup/states.h"
#include "engine/support/engine_test.h"
#include "framework/game_states/game_state_machine.h"

namespace Kelvo::Marchfall {
namespace {

using StartUpChain = Engine::EngineTest;

TEST_F(StartUpChain, EveryLinkButTheLandingSharesTheStartUpData) {
    registerStartUpStates();
    GameStateMachine& machine = GameStateMachine::instance();
    // Both ends are included, so an id added between them needs a registered state too.
    for (int id = static_cast<int>(GameStateID::Start); id <= static_cast<int>(GameStateID::RestartTutorialCheck);
         ++id) {
        const auto state = static_cast<GameStateID>(id);
        const GameState* link = machine.tryGetState(state);
        // Stops the test at a gap, as the next check dereferences the pointer.
        ASSERT_NE(link, nullptr) << id;
        EXPECT_EQ(link->groupName(), state == GameStateID::Landing ? GameStateMachine::gameplayGroup
                                                                   : GameStateMachine::bootstrappingGroup)
            << id;
    }
}

} // namespace
} // namespace Kelvo::Marchfall
