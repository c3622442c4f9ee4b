/*
 * Times a single hero level-up on an account with a large roster. The fixture's constructor
 * prepares the player once, before timing starts; each pass then times one upgrade and undoes it
 * with the clock stopped.
 */
#include "core/futures/validation.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "game/features/features.h"
#include "game/features/support/features_test.h"
#include "game/info/character_info.h"

#include <benchmark/benchmark.h>

namespace Kelvo::Marchfall {
namespace {

/// A player who owns 87 heroes and their accessories, with the red dots running.
struct FullRoster : FeaturesTest {
    FullRoster() {
        std::vector<CharacterInfo> heroes(84, CharacterInfo::manager().at("knight"));
        // The suffix gives each copy its own id, knight0 to knight83; the benchmark levels the
        // last one, so changing the 84 means changing that id too.
        for (std::size_t i = 0; i < heroes.size(); ++i)
            heroes[i].characterId += std::to_string(i);
        addRows(heroes);
        logIn();
        createNotificationMonitors();
        give({"currency(softCurrency,1000000)", "currency(hardCurrency,2000000000)"});
        for (const CharacterInfo& hero : CharacterInfo::manager().values())
            give({"character(" + hero.characterId + ",1,2)"});
    }
    // Overrides the base's virtual with an empty body, as the fixture is built as a plain local
    // and its constructor does the work.
    void TestBody() override {}
};

/// The budget is 1 ms.
void levelUpWith87Heroes(benchmark::State& state) {
    FullRoster roster;
    auto& gallery = CharacterGalleryController::instance();
    for (auto _ : state) {
        if (gallery.upgradeCharacterLevel("knight83", 1).hasException())
            state.SkipWithError("The level-up was refused");
        // The reset stays untimed, and without it each pass would start from a higher level than
        // the last.
        state.PauseTiming();
        gallery.resetCharacterLevel("knight83");
        state.ResumeTiming();
    }
}
BENCHMARK(levelUpWith87Heroes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Kelvo::Marchfall
