#include "content_check/template_check.h"
#include "framework/support/tables.h"
#include "game/battle/combat/passive_event.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/units/character_controller.h"
#include "game/info/character_skill_info.h"
#include "game/info/status_effect_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/stats/unit_stat_component.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <gmock/gmock.h>
#include <set>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Type = StatusEffect::Type;

/// What the skill generator writes for a hero whose ability is `ability`, after `edit` (Python run first), as a unit
/// template of its own.
std::string generatedTemplate(const std::string& ability, const std::string& edit) {
    const std::string script = "import json, sys\n"
                               "sys.path.insert(0, sys.argv[1])\n"
                               "from lib import hero_skills\n" +
                               edit +
                               "\n"
                               "unit = {'ability': '" +
                               ability +
                               "'}\n"
                               "print('use: Parts/Hero\\nskeleton: hero_1002')\n"
                               "for name, component in hero_skills.components(unit).items():\n"
                               "    print(name + ': ' + json.dumps(component))\n";
    const std::string command = std::string("'") + PYTHON + "' -B -c \"$SCRIPT\" '" + GENERATOR_FOLDER + "'";
    setenv("SCRIPT", script.c_str(), 1);
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        unsetenv("SCRIPT");
        return output;
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), count);
    EXPECT_EQ(pclose(pipe), 0) << script;
    unsetenv("SCRIPT");
    return output;
}

/// The knight casts the ability that the generator wrote for Hero1004, a circle of statuses, on a field of slimes.
class GeneratedSkillTest : public BattleTest {
protected:
    GeneratedSkillTest() {
        Info::loadShippedTable(StatusEffectInfo::layout());
        giveKnightAWideAbility();
        setSlime(100'000'000, 1);
    }

    /// The statuses that the knight's first cast delivers.
    std::set<Type> firstCast(const std::string& edit) {
        const std::string unit = generatedTemplate("Hero1004AbilityState", edit);
        EXPECT_THAT(unit, testing::HasSubstr("Hero1004AbilityState"));
        addTemplate("Template/Units/knight", unit);
        startStage();
        CharacterController* knight = nullptr;
        for (CharacterController* character : characters()) {
            if (character->characterId() == "knight")
                knight = character;
        }
        std::set<Type> delivered;
        if (!knight) {
            ADD_FAILURE() << "no knight";
            return delivered;
        }
        ++knight->stat().banAttackCount; // all it delivers is its ability's
        knight->assignPassiveEvent(std::make_shared<BeforeApplyEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated, [&](UnitController&, BeforeEffectParam& param) {
                if (param.targetingStats.statusRequest.type != Type::Unknown)
                    delivered.insert(param.targetingStats.statusRequest.type);
            }));
        bool cast = false;
        runUntil(
            [&] {
                const bool casting = knight->stateMachine().isInState(CharacterStateId::Skill);
                const bool castOver = cast && !casting;
                cast = cast || casting;
                return castOver && !delivered.empty();
            },
            30);
        return delivered;
    }
};

TEST_F(GeneratedSkillTest, AsShippedItTraps) {
    EXPECT_THAT(firstCast(""), testing::ElementsAre(Type::Trap));
}

// The generator holds the only copy of a skill's status: an edit there is what the battle delivers.
TEST_F(GeneratedSkillTest, AStatusEditedInTheGeneratorReachesTheBattle) {
    EXPECT_THAT(firstCast("hero_skills.ABILITIES['Hero1004AbilityState'] = ('circle', 'target', 'Sleep')"),
                testing::ElementsAre(Type::Sleep));
}

TEST_F(GeneratedSkillTest, ATemplateThatLeavesOutWhatItsShapeGivesFailsTheCheck) {
    addTemplate("Units/bare", "Squad3AbilityState: {animationName: Skill}\nSquad5Passive: {}\nSquad12AbilityState: {}");
    EXPECT_THAT(
        ContentTools::checkTemplates({"Units/bare"}, {}),
        testing::ElementsAre(testing::HasSubstr("names no statusType"), testing::HasSubstr("names no buffType")));
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
