/*
 * Supplies a battle with its clocks, random source, player choices and sinks. `ofGame` hands out
 * the game's own, with one shared `BattleOptions` that is rewritten when a preference changes, and
 * `set` passes a real change on to the subscribers of `onChanged`. The context holds the options
 * by pointer, so a running battle sees new values without being rebuilt.
 */
#include "game/battle/world/battle_context.h"

#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/observable/map.h"
#include "core/random.h"
#include "core/singleton.h"
#include "game/battle/world/battle_sinks.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

BattleOptions::Choices playerChoices() {
    const OptionsController& options = OptionsController::instance();
    return {.autoCombat = options.autoCombat(),
            .autoCamera = options.autoCamera(),
            .showCombatText = options.showCombatText(),
            .showCombatEffect = options.showCombatEffect(),
            .autoBossCombat = options.autoBossCombat(),
            .retryBossCombatOnFail = options.retryBossCombatOnFail(),
            .autoUsePotion = options.autoUsePotion(),
            .onlyUsePotionInBossBattle = options.onlyUsePotionInBossBattle(),
            .autoUsePotionThreshold = options.autoUsePotionThreshold()};
}

/// Follows the player's options, which the battle would otherwise ask in every frame.
struct PlayerOptions : Singleton<PlayerOptions> {
    BattleOptions options{playerChoices()};
    // Declared after `options`, so it is built later and destroyed earlier than the object its
    // callback writes to.
    Registration watch =
        OptionsController::instance().preferences()->onAnyChange([this] { options.set(playerChoices()); });
};

} // namespace

BattleOptions::BattleOptions() : changed(std::make_unique<Relay<>>()) {}

BattleOptions::BattleOptions(const Choices& choices) : choices_(choices), changed(std::make_unique<Relay<>>()) {}

BattleOptions::~BattleOptions() = default;

const RelayLink<>& BattleOptions::onChanged() const {
    return *changed;
}

void BattleOptions::set(const Choices& choices) {
    // A change of any preference arrives here, even one that `Choices` does not hold; the
    // comparison keeps those from being announced.
    if (choices == choices_)
        return;
    // Stored before the dispatch, because listeners read the new values back through the
    // accessors.
    choices_ = choices;
    changed->Dispatch();
}

BattleContext BattleContext::ofGame() {
    return {EngineClock::instance(), UnscaledEngineClock::instance(), Random::instance(),
            PlayerOptions::instance().options};
}

BattleSinks& BattleContext::sinks() const {
    return sinks_ ? *sinks_ : BattleSinks::active();
}

} // namespace Kelvo::Marchfall::Dungeon
