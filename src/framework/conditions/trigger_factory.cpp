/*
 * Turns a command string into a trigger. The text is split into a type name and its arguments, the
 * name is looked up in one shared registry, and the decoder found there builds the object from the
 * arguments. The registry's constructor fills it with a decoder for each statistics type, for the
 * logical operators and for the game state changes, and features add their own to the same
 * registry. The two triggers defined here only relay: one filters the state machine's changes, the
 * other passes on the updates of an objective.
 */
#include "framework/conditions/trigger_factory.h"

#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/throw_error.h"
#include "framework/conditions/objectives.h"
#include "framework/economy/arguments.h"
#include "framework/economy/type_registry.h"
#include "framework/game_states/game_state_machine.h"

#include <fmt/core.h>

namespace ZuGameEngine {

namespace {

using Arguments = std::vector<std::string>;

/// Fires on the changes between two states; an absent one stands for any.
class StateChangedTrigger final : public ITrigger {
public:
    // The subscription captures `this`, so it must end before the trigger does. `watch` is
    // declared after `triggerEvent` and is therefore destroyed first.
    StateChangedTrigger(std::optional<GameStateID> fromState, std::optional<GameStateID> toState) {
        watch = GameStateMachine::instance().onChangedStateFromTo().subscribe(
            [this, fromState, toState](GameStateID from, GameStateID to) {
                // An absent state is compared with the actual one itself and so matches. With only
                // `toState` set to Landing, a change from whatever state into Landing fires.
                if (fromState.value_or(from) == from && toState.value_or(to) == to)
                    LogUtil::logFailures([this] { triggerEvent.fire(); });
            });
    }

    const Event<>& onTrigger() const override { return triggerEvent; }
    void dispose() override { watch.unregister(); }

private:
    SmartEvent<> triggerEvent;
    Registration watch;
};

/// Fires at every change of the lifetime sum over a pattern.
class StatisticsTrigger final : public ITrigger {
public:
    // The objective serves only as a source of updates: `NeverComplete` keeps the target of 0 from
    // counting as reached.
    StatisticsTrigger(StatisticsType type, const std::string& filter)
        : objective(type, filter, 0, false, ObjectiveRule::NeverComplete) {}

    const Event<>& onTrigger() const override { return objective.onUpdated(); }
    void dispose() override { objective.dispose(); }

private:
    StatisticsObjective objective;
};

// Names are tried before numbers, so a state can also be given by its numeric value. Text that is
// neither is an `ArgumentException`.
GameStateID stateAt(const Arguments& variables, std::size_t index) {
    const std::string& name = argumentAt(variables, index);
    if (const auto state = tryParseEnum<GameStateID>(name))
        return *state;
    if (const auto number = tryParseInt(name))
        return static_cast<GameStateID>(*number);
    throwError<ArgumentException>("Game state not found: " + name);
}

struct TriggerDecoders : Singleton<TriggerDecoders> {
    TriggerDecoders() {
        // `type` is captured by value because the decoder outlives the loop.
        for (const StatisticsType type : getValuesAs<StatisticsType>()) {
            decoders.add(toStr(type), [type](const Arguments& variables) {
                return std::make_shared<StatisticsTrigger>(type, argumentAt(variables, 0));
            });
        }
        // The arguments of the logical operators are themselves commands, built by
        // `ConditionFactory` and not by this registry, so a name registered only here cannot be
        // nested in them.
        decoders.add(TriggerTypes::AND, [](const Arguments& variables) {
            return std::make_shared<AndCondition>(ConditionFactory::makeConditions(variables));
        });
        decoders.add(TriggerTypes::OR, [](const Arguments& variables) {
            return std::make_shared<OrCondition>(ConditionFactory::makeConditions(variables));
        });
        decoders.add(TriggerTypes::NOT, [](const Arguments& variables) {
            return std::make_shared<NotCondition>(ConditionFactory::makeCondition(argumentAt(variables, 0)));
        });
        decoders.add(TriggerTypes::StateChangedFrom, [](const Arguments& variables) {
            return std::make_shared<StateChangedTrigger>(stateAt(variables, 0), std::nullopt);
        });
        decoders.add(TriggerTypes::StateChangedTo, [](const Arguments& variables) {
            return std::make_shared<StateChangedTrigger>(std::nullopt, stateAt(variables, 0));
        });
        decoders.add(TriggerTypes::StateChangedFromTo, [](const Arguments& variables) {
            // Read into a local first, because C++ leaves the order of function arguments open: a
            // bad first state is then the one reported.
            const GameStateID from = stateAt(variables, 0);
            return std::make_shared<StateChangedTrigger>(from, stateAt(variables, 1));
        });
    }

    TypeRegistry<TriggerDecoder> decoders;
};

} // namespace

namespace TriggerFactory {

TriggerPtr makeTrigger(std::string_view command) {
    if (command.empty())
        throwError<NullReferenceException>("Command String is NULL");
    // A decoder that returns null ends in the same exception as a name without a decoder.
    if (TriggerPtr trigger = tryMakeTrigger(command))
        return trigger;
    throwError<NotSupportedException>(fmt::format("Unknown Command: {}", command));
}

TriggerPtr tryMakeTrigger(std::string_view command) {
    const auto [type, variables] = InfoUtil::parseCommand(command);
    const TriggerDecoder* decoder = TriggerDecoders::instance().decoders.find(type);
    return decoder ? (*decoder)(variables) : nullptr;
}

void registerDecoder(const std::string& type, TriggerDecoder decoder) {
    TriggerDecoders::instance().decoders.add(type, std::move(decoder));
}

} // namespace TriggerFactory

} // namespace ZuGameEngine
