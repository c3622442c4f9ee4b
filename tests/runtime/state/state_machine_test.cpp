/*
 * Tests a pooled state machine whose states are components with hooks that each test can replace.
 * The fixture takes a machine from a pool, subscribes to its change events and then starts it, so
 * the record of changes begins with the start itself. The tests then request changes, from outside
 * or from within a hook, and compare the record, the current state and the timers. Several of them
 * make a hook or listener throw, to show that the machine can still change afterwards.
 */
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/scene/component_class.h"
#include "runtime/state/state_machine.h"

#include "runtime/pooling/component_pool.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime {
namespace {

using testing::ElementsAre;

// The numbers appear in the recorded text, where Angry is 3, and the gaps show that ids need not
// be consecutive.
enum class Mood { None, Calm = 2, Angry, Asleep = 5 };
using enum Mood;

struct MoodState : State<Mood> {
    // Without a parameter the state is ready. A parameter must hold a bool, as any_cast throws for
    // another type.
    bool _isReady(const std::any& param) override { return !param.has_value() || std::any_cast<bool>(param); }
    void _onEnter(Mood, const std::any&) override { enter(stateMachine()); }
    void _onExit(Mood) override { exit(stateMachine()); }
    void _update(float deltaTime) override { ticked += deltaTime; }

    // The exit hook starts as a copy of the enter hook, which must therefore be declared first.
    // Both do nothing until a test replaces them.
    std::function<void(IStateMachine<Mood>&)> enter = [](auto&) {}, exit = enter;
    float ticked = 0;
};

template <Mood mood>
struct FixedMood final : MoodState {
    Mood state() const override { return mood; }
};

struct Beast final : RecyclableStateMachine<Mood, MoodState> {};

struct StateMachineTest : RuntimeTest {
    StateMachineTest() {
        const auto record = [this](char sign) {
            // A change from None to Calm is written as "0-2 " before it happens and as "0>2 "
            // after it.
            return [this, sign](Mood from, Mood to) { heard += fmt::format("{}{}{} ", int(from), sign, int(to)); };
        };
        beast.sceneObject().setActive(true);
        // Subscribing ahead of the start lets the record include the first change.
        tokens += beast.onBeforeStateChangeFromTo().subscribe(record('-'));
        tokens += beast.onAfterStateChangeFromTo().subscribe(record('>'));
        beast.startStateMachine();
    }

    Beast& makeBeast() {
        // The types must be registered before the text below can name them.
        registry().add<Beast>();
        registry().addAs<FixedMood<Calm>>("Calm");
        registry().addAs<FixedMood<Angry>>("Angry");
        registry().addAs<FixedMood<Asleep>>("Asleep");
        // Asleep comes first in the scene, which shows that the starting state is chosen by the
        // lowest id and not by position. Its ban on 3 refuses a tested change from Asleep to
        // Angry.
        return *instantiate("{Asleep: {bannedSerialStates: [3]}, Beast: {}, Calm: {}, Angry: {}}")
                    .getComponent<Beast>();
    }
    // The pointer is dereferenced unchecked, so ask just for states the machine still has.
    MoodState& state(Mood mood) { return *beast.tryGetState(mood); }

    ComponentPool<Beast> pool{[this]() -> Beast& { return makeBeast(); }};
    // Taken from the pool above, which must be declared, and so constructed, first.
    Beast& beast = pool.pop();
    std::string heard;
    RegistrationGroup tokens;
};

TEST_F(StateMachineTest, StartsInTheLowestStateAndTicksOnlyThatInScaledTime) {
    EXPECT_EQ(heard, "0-2 0>2 ");
    // A state that has not been entered yet reports the largest float instead of a real time.
    EXPECT_GT(state(Angry).timeSinceLastEnter(), 1e38);
    beast.setTimeScale(2);
    runSeconds(1);
    beast.pause();
    runSeconds(1);
    beast.unpause();
    runSeconds(1);
    // One second at scale 2 gives 2, the paused second gives nothing, and the last one gives 2
    // more.
    EXPECT_NEAR(state(Calm).ticked, 4, 1e-3);
    EXPECT_NEAR(state(Calm).stateTimerFrame(), 4, 1e-3);
    EXPECT_NEAR(beast.getTime(), 4, 1e-3);
    EXPECT_EQ(state(Angry).ticked, 0);
    EXPECT_FALSE(state(Angry).enabled());
}

TEST_F(StateMachineTest, TimesAddUpInSinglePrecision) {
    // Sixty sixtieths of a second summed in floats fall just short of a second, so the state's timer and the machine's
    // clock reach a whole second on the 61st frame, while half a second is reached on the 30th and five on the 300th.
    const std::vector<float> delays{0.5f, 1, 1.5f, 2, 5};
    // Zero means not reached yet, so each entry keeps the first frame at which its delay was met.
    std::vector<int> timerReached(delays.size()), sinceEnterReached(delays.size());
    for (int frame = 1; frame <= 300; ++frame) {
        runFrames(1);
        for (std::size_t i = 0; i < delays.size(); ++i) {
            if (!timerReached[i] && state(Calm).stateTimerFrame() >= delays[i])
                timerReached[i] = frame;
            if (!sinceEnterReached[i] && state(Calm).timeSinceLastEnter() >= delays[i])
                sinceEnterReached[i] = frame;
        }
    }
    EXPECT_THAT(timerReached, ElementsAre(30, 61, 91, 121, 300));
    EXPECT_EQ(sinceEnterReached, timerReached);
    EXPECT_FLOAT_EQ(state(Angry).timeSinceLastEnter(), -std::numeric_limits<float>::lowest());
}

TEST_F(StateMachineTest, ATestedChangeCanBeRefusedButAForcedOneCannot) {
    EXPECT_FALSE(beast.tryGoToState(None));
    // The parameter makes Asleep report that it is not ready. The later refusals come from its ban
    // on Angry and from the inactive scene object.
    EXPECT_FALSE(beast.tryGoToState(Asleep, false));
    EXPECT_TRUE(beast.tryGoToState(Asleep));
    EXPECT_FALSE(beast.tryGoToState(Angry));
    beast.sceneObject().setActive(false);
    EXPECT_FALSE(beast.tryGoToState(Calm));
    EXPECT_THROW(beast.forceGoToState(None), ArgumentException);
    // Forcing passes over both the ban and the inactive object. It fails for None because the
    // machine has no such state.
    beast.forceGoToState(Angry);
    EXPECT_EQ(heard, "0-2 0>2 2-5 2>5 5-3 5>3 ");
}

TEST_F(StateMachineTest, TheLastRequestMadeWhileEnteringRunsAfterwardsEvenIfEnteringFails) {
    state(Angry).enter = [](auto& machine) {
        // Requests made while entering wait until the change is complete, and a later one replaces
        // an earlier one. Calm therefore never shows up in the record, and Asleep follows although
        // the hook throws. That exception is logged and does not reach the caller.
        machine.forceGoToState(Calm);
        machine.forceGoToState(Asleep);
        throw Exception("broken");
    };
    beast.forceGoToState(Angry);
    EXPECT_EQ(heard, "0-2 0>2 2-3 2>3 3-5 3>5 ");
    EXPECT_THAT(std::exchange(log.exceptions, {}), ElementsAre("broken"));
}

TEST_F(StateMachineTest, ARequestWhileLeavingFailsWithoutJammingTheMachine) {
    // Unlike a request made while entering, this one is not kept for later: it throws, and the
    // exception travels out through the outer call.
    state(Calm).exit = [](auto& machine) { machine.forceGoToState(Asleep); };
    EXPECT_THROW(beast.forceGoToState(Angry), NotSupportedException);
    state(Calm).exit = [](auto&) {};
    EXPECT_TRUE(beast.tryGoToState(Angry));
    EXPECT_TRUE(beast.isInState(Angry));
}

TEST_F(StateMachineTest, AFailingLeaveOrChangeListenerLeavesTheMachineFreeToChange) {
    state(Calm).exit = [](auto&) { throw Exception("stuck"); };
    EXPECT_THROW(beast.forceGoToState(Angry), Exception);
    state(Calm).exit = [](auto&) {};
    bool deaf = true;
    tokens += beast.onAfterStateChangeFromTo().subscribe([&](Mood, Mood) {
        // Throws on the first change alone, so the later change back to Calm can succeed.
        if (std::exchange(deaf, false))
            throw Exception("deaf");
    });
    EXPECT_THROW(beast.forceGoToState(Asleep), Exception);
    log.clear();
    // The event is raised after the change, so a failing listener does not undo it.
    EXPECT_TRUE(beast.isInState(Asleep));
    EXPECT_TRUE(beast.tryGoToState(Calm));
    EXPECT_TRUE(beast.isInState(Calm));
}

TEST_F(StateMachineTest, AHookMayRecycleItsOwnMachineWhichThenStartsAfresh) {
    // The reference stands for this use of the machine. After recycling it is empty, even though
    // the pool hands out the same object again.
    const PooledRef<Beast> firstUse = &beast;
    state(Calm).exit = [&](auto&) { beast.recycle(); };
    beast.forceGoToState(Angry);
    // Recycling in the middle of the change abandons it: Angry is not entered.
    EXPECT_EQ(beast.currentState(), nullptr);
    EXPECT_FALSE(state(Angry).enabled());

    EXPECT_EQ(&pool.pop(), &beast);
    EXPECT_FALSE(firstUse);
    beast.startStateMachine();
    EXPECT_TRUE(beast.isInState(Calm));
    // The ban that came with the scene text does not survive recycling.
    EXPECT_TRUE(state(Asleep).canSerial(Angry));
    // The second start is missing because the subscriptions ended with the first use.
    EXPECT_EQ(heard, "0-2 0>2 ");
}

TEST_F(StateMachineTest, AStateDestroyedOnItsOwnLeavesItsMachineWithoutIt) {
    state(Angry).destroyComponent();
    state(Calm).destroyComponent();
    runFrames();
    EXPECT_EQ(beast.currentState(), nullptr);
    EXPECT_EQ(beast.tryGetState(Calm), nullptr);
    // With its current state gone, the machine refuses tested changes; a forced one gets it going
    // again further down.
    EXPECT_FALSE(beast.tryGoToState(Asleep));
    EXPECT_THROW(beast.forceGoToState(Angry), ArgumentException);
    // States made afterwards may take the memory of those that went; the machine knows none of them.
    instantiate("{Calm: {}, Angry: {}}");
    EXPECT_EQ(beast.tryGetState(Angry), nullptr);
    beast.forceGoToState(Asleep);
    runSeconds(1);
    EXPECT_NEAR(state(Asleep).ticked, 1, 1e-3);
    EXPECT_THAT(beast.allStates(), ElementsAre(&state(Asleep)));
}

TEST_F(StateMachineTest, TwoStatesWithOneIdAreReported) {
    // Both objects carry a Calm component, so two states claim the same id.
    instantiate(R"({Beast: {}, Calm: {}, "Calm#2": {}})");
    runFrames();
    EXPECT_THAT(log.problems(), ElementsAre(testing::HasSubstr("Duplicated State Found")));
    log.clear();
}

} // namespace
} // namespace ZuRuntime
