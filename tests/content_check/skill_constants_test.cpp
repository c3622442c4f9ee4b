#include "content_check/template_check.h"
#include "framework/support/tables.h"
#include "game/battle/combat/passive_event.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/units/character_controller.h"
#include "game/info/character_skill_info.h"
#include "game/info/enemy_skill_info.h"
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

/// What Python prints of `body`, run after `edit` with the content generator's library at hand.
std::string runGenerator(const std::string& edit, const std::string& body) {
    const std::string script = "import json, sys\n"
                               "sys.path.insert(0, sys.argv[1])\n"
                               "from lib import boss_skills, hero_skills\n" +
                               edit + "\n" + body;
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

/// What the skill generator writes for a hero whose ability is `ability`, after `edit` (Python run first), as a unit
/// template of its own.
std::string generatedTemplate(const std::string& ability, const std::string& edit) {
    return runGenerator(edit, "unit = {'ability': '" + ability +
                                  "'}\n"
                                  "print('use: Parts/Hero\\nskeleton: hero_1002')\n"
                                  "for name, component in hero_skills.components(unit).items():\n"
                                  "    print(name + ': ' + json.dumps(component))\n");
}

/// What the boss skill generator writes for a boss whose skill is `skill`, after `edit`, as its unit template.
std::string generatedBossTemplate(const std::string& skill, const std::string& skeleton, const std::string& edit) {
    return runGenerator(edit, "print('use: Parts/Boss\\nskeleton: " + skeleton +
                                  "')\n"
                                  "for name, component in boss_skills.template_states(['" +
                                  skill +
                                  "']).items():\n"
                                  "    print(name + ': ' + json.dumps(component))\n");
}

/// A battle whose caster plays a skill that the generator wrote.
class GeneratedTest : public BattleTest {
protected:
    /// The statuses that `caster` delivers by its first cast, which lasts while `casting` holds. It delivers nothing
    /// else.
    template <class Casting>
    std::set<Type> firstCastOf(UnitController& caster, Casting casting) {
        ++caster.stat().banAttackCount;
        std::set<Type> delivered;
        caster.assignPassiveEvent(std::make_shared<BeforeApplyEffectPassiveEvent>(
            UnitPassiveEvent::TriggerMode::Repeated, [&](UnitController&, BeforeEffectParam& param) {
                if (param.targetingStats.statusRequest.type != Type::Unknown)
                    delivered.insert(param.targetingStats.statusRequest.type);
            }));
        bool cast = false;
        runUntil(
            [&] {
                const bool castOver = cast && !casting();
                cast = cast || casting();
                return castOver && !delivered.empty();
            },
            30);
        return delivered;
    }
};

/// The knight casts the ability that the generator wrote for Hero1004, a circle of statuses, on a field of slimes.
class GeneratedSkillTest : public GeneratedTest {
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
        if (!knight) {
            ADD_FAILURE() << "no knight";
            return {};
        }
        return firstCastOf(*knight, [knight] { return knight->stateMachine().isInState(CharacterStateId::Skill); });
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

TEST_F(GeneratedSkillTest, APetTemplateThatLeavesOutWhatItsAbilityGivesFailsTheCheck) {
    addTemplate("Units/barepet", "PetE4AbilityState: {animationName: Skill}\nPetL5AbilityState: {}\n"
                                 "PetL4AbilityState: {statuses: [{type: OperationOfQi}]}");
    EXPECT_THAT(ContentTools::checkTemplates({"Units/barepet"}, {}),
                testing::ElementsAre(testing::HasSubstr("1: it gives the statuses that its template names, but"),
                                     testing::HasSubstr("1: it singles out a class, but its template names no"),
                                     testing::HasSubstr("2: it gives the statuses that its template names, but")));
}

/// Queen Thrumm, whose one skill is a blow that paralyses, fights the formation with the skill that the generator
/// wrote for her.
class GeneratedBossSkillTest : public GeneratedTest {
protected:
    GeneratedBossSkillTest() {
        Info::loadShippedTable(StatusEffectInfo::layout());
        Info::loadShippedTable(EnemySkillInfo::layout());
    }

    /// The statuses that the queen's first cast delivers.
    std::set<Type> firstCast(const std::string& edit) {
        const std::string unit = generatedBossTemplate("Boss54AbilityState", "boss_54", edit);
        EXPECT_THAT(unit, testing::HasSubstr("Boss54AbilityState"));
        addTemplate("Template/Units/boss_54", unit);
        BossController& boss = fightShippedBoss("boss_54");
        return firstCastOf(
            boss, [&boss] { return boss.stateMachine().isInState(BossStateIdHelper::getBossSkillStateId(3)); });
    }
};

TEST_F(GeneratedBossSkillTest, AsShippedItParalyses) {
    EXPECT_THAT(firstCast(""), testing::ElementsAre(Type::Paralyse));
}

// The boss skill generator holds the only copy of a boss skill's status too.
TEST_F(GeneratedBossSkillTest, AStatusEditedInTheGeneratorReachesTheFight) {
    EXPECT_THAT(firstCast("boss_skills.STATUSES['Boss54AbilityState'] = 'Sleep'"), testing::ElementsAre(Type::Sleep));
}

TEST_F(GeneratedBossSkillTest, ABossTemplateThatLeavesOutWhatItsClassReadsFailsTheCheck) {
    addTemplate("Units/bareboss", "Boss54AbilityState: {animationName: Skill}\nBoss96AbilityState: {skillIndex: 3}\n"
                                  "Boss33Passive: {}\nBoss20Passive_102: {skillIndex: 102}");
    EXPECT_THAT(ContentTools::checkTemplates({"Units/bareboss"}, {}),
                testing::ElementsAre(testing::HasSubstr("names no statusType"),
                                     testing::HasSubstr("names no skillIndex"),
                                     testing::HasSubstr("names no targetClass"),
                                     testing::HasSubstr("names no skillIndex"), testing::HasSubstr("names no nerfType"),
                                     testing::HasSubstr("names no senderClassDamageMultipliers")));
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
