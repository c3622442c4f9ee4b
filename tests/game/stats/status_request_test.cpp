/*
 * Checks how a status effect request is put together from a skill's properties and the status
 * effect table. The skill supplies level and duration under keys that carry the effect's name, and
 * the level then picks the table row with the effect values. Where data is missing, the code logs
 * a problem and goes on with a neutral result.
 */
#include "game/stats/status_request.h"

#include "core/containers/property_block.h"
#include "game/info/status_effect_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/stats/skill_properties.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::Dungeon::StatusEffect {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Holds just two rows, Poison at level 3 and Barrier at level 1, so another type or level finds no
// values.
class StatusRequestTest : public RuntimeTest {
protected:
    StatusRequestTest() {
        installYaml<StatusEffectInfo>(R"([{effectType: Poison, level: 3, param: [0.25]},
                                          {effectType: Barrier, level: 1, param: [0.5]}])");
    }
};

TEST_F(StatusRequestTest, TakesLevelAndDurationFromTheSkillAndValuesFromTheTable) {
    // The plain level is blank and the suffixed one is 3. Only level 3 has a Poison row, so the
    // 0.25 below also proves which key was read.
    const PropertyBlock skill{{"statusEffectLevel", " "}, {"statusEffectLevel_中毒", "3"}, {"duration_中毒", "4"}};
    const Request poison = Factory::createRequest(Type::Poison, Behaviour::Default, skill);
    EXPECT_EQ(StatusEffectUtil::getStatusType(poison.group), Type::Poison);
    EXPECT_EQ(poison.statusEffectLevel, 3);
    EXPECT_EQ(poison.param.duration, 4);
    EXPECT_THAT(poison.param.effectValues, ElementsAre(0.25f));

    // Names the skill property that supplies an extra value. The table's 0.5 comes first and the
    // mapped 3 is appended after it.
    const Factory::PropertyMapping mappings[]{{Type::Barrier, "hits", "blockCount"}};
    EXPECT_THAT(Factory::tryGetEffectValue(Type::Barrier, 1, {{"hits", "3"}}, mappings).value(), ElementsAre(0.5f, 3));
}

TEST_F(StatusRequestTest, MissingDataIsLoggedAndStopsNothing) {
    // A missing multiplier counts as 1, which leaves damage unchanged.
    EXPECT_EQ(SkillStatInfoExtension::damageMultiplier({}), 1);
    EXPECT_THAT(log.problems(), ElementsAre(HasSubstr("key (damageMultiplier) not found")));
    log.clear();

    // The plain duration of 9 does not reach a Stiff request, which keeps 0.
    EXPECT_EQ(Factory::createRequest(Type::Stiff, Behaviour::Default, {{"duration", "9"}}).param.duration, 0);
    EXPECT_EQ(Factory::createRequest(Type::Poison, Behaviour::Default, {}).type, Type::Poison);
    EXPECT_THAT(log.problems(), testing::Contains(HasSubstr("No effect values found")));
    log.clear();
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
