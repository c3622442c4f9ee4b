/*
 * Checks where an interrupted tutorial picks up again, given the saved progress and a table with a
 * single row. The row is either a restore point or a plain step, and the expected state shows how
 * far the search goes before it gives up.
 */
#include "app/startup/states.h"
#include "core/enum_names.h"
#include "engine/support/engine_test.h"
#include "framework/support/tables.h"
#include "framework/tables/records/tutorial_info.h"

#include <optional>

namespace Kelvo::Marchfall {
namespace {

using enum TutorialStateID;
using TutorialResume = Engine::EngineTest;

TEST_F(TutorialResume, ResumesAtTheLatestRestorePointDownToTheStepBeforeTheBoss) {
    struct Case {
        TutorialStateID progress;
        std::optional<TutorialStateID> restorePoint;
        TutorialStateID resumed;
    };
    for (const auto& [progress, restorePoint, resumed] : {
             // With progress Fight, a restore point at SpawnBoss or None is found, but one at
             // Clear is not, and the tutorial starts over. Main_FreeMan without a restore point
             // gives None instead of Start.
             Case{Start, std::nullopt, Start},
             Case{Clear, None, Start}, // before the boss, every progress starts over without a look at the table
             Case{None, SpawnBoss, SpawnBoss},
             Case{SpawnBoss, Fight, Fight},
             Case{Fight, SpawnBoss, SpawnBoss},
             Case{Fight, None, None}, // the last step that is looked at
             Case{Fight, Clear, Start},
             Case{Fight, std::nullopt, Start},
             Case{EndFight, Main_FreeMan, Main_FreeMan},
             Case{Main_FreeMan, std::nullopt, None},
         }) {
        // Without a restore point the table still holds a row, Start, with isRestore false.
        const TutorialStateID listed = restorePoint.value_or(Start);
        ZuGameEngine::installRows<TutorialInfo>(
            {{.type = "MainTutorial", .id = enumToString(listed), .isRestore = restorePoint.has_value()}});
        EXPECT_EQ(getNextMainTutorial(progress), resumed) << enumToString(progress) << " " << enumToString(listed);
    }
}

TEST_F(TutorialResume, AProgressThatIsNoStepEndsTheTutorial) {
    EXPECT_EQ(getNextMainTutorial(static_cast<TutorialStateID>(50)), None);
    EXPECT_EQ(log.errors, std::vector<std::string>{"Current Tutorial Progress ID not Found: 50"});
    log.clear();
}

} // namespace
} // namespace Kelvo::Marchfall
