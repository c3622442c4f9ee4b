#include "framework/support/tables.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/skills/boss/boss_skill_state.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/units/character_controller.h"
#include "game/info/enemy_info.h"
#include "game/info/status_effect_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/stats/unit_stat_component.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Type = StatusEffect::Type;

constexpr int durable = 100'000'000;

/// What a skill leaves behind: a status on the formation or on the boss, or else the formation's health.
struct Effect {
    Type status = Type::Unknown;
    bool onBoss = false;
};

const std::map<std::string, Effect>& effectsBySkill() {
    static const std::map<std::string, Effect> effects{
        {"Boss1020AbilityState", {}},
        {"Boss84AbilityState", {}},
        {"Boss54AbilityState", {Type::Paralyse}},
        {"Boss22AbilityState", {}}, // it silences supports only, and this formation has none
        {"Boss26AbilityState", {Type::HealOverTime, true}},
        {"Boss61AbilityState", {}},
        {"Boss35AbilityState", {Type::HealOverTime, true}},
        {"Boss51AbilityState", {Type::Trap}},
        {"Boss1015AbilityState", {Type::FinalAccuracyDown}},
        {"Boss20AbilityState", {Type::Bleed}},
        {"Boss117AbilityState_3", {Type::Poison}},
        {"Boss117AbilityState_4", {}},
        {"Boss27AbilityState", {Type::Curse}},
        {"Boss1006AbilityState", {}},
        {"Boss123AbilityState", {}},
        {"Boss46AbilityState", {Type::Paralyse}},
        {"Boss122AbilityState", {Type::Frostbite}},
        {"Boss63AbilityState", {}},
        {"Boss114AbilityState", {Type::Bleed}},
        {"Boss62AbilityState_3", {Type::EvilCurse}},
        {"Boss62AbilityState_4", {}},
        {"Boss98AbilityState", {}},
        {"Boss96AbilityState", {}},
        {"Boss69AbilityState", {Type::Paralyse}},
        {"Boss1003AbilityState", {Type::Burn}},
    };
    return effects;
}

/// The boss of the fight is one of the shipped ones, with its shipped skills and looks, but with health enough for the
/// test. It strikes only with its skills, and the formation never falls.
class BossSkillsTest : public BattleTest {
protected:
    BossSkillsTest() {
        Info::loadShippedTable(StatusEffectInfo::layout());
        Info::loadShippedTable(EnemySkillInfo::layout());
    }

    BossController& fight(const std::string& bossId) {
        EnemyInfo info = EnemyInfo::manager().at("ogre");
        info.enemyId = bossId;
        info.templatePath = "Units/" + bossId;
        addRows<EnemyInfo>({info});
        addRows<BossPatternInfo>(
            {{.key = "ogre", .displayEnemyId = bossId, .enemies = {bossId + "(0,-30)"}, .timeLimit = 9999}});
        startStage(1, true);
        runUntil([] { return !world().bossCamp()->bosses().empty(); });
        BossController& boss = *world().bossCamp()->bosses().front();
        makeDurable(boss);
        ++boss.stat().banAttackCount;
        for (CharacterController* character : characters())
            makeDurable(*character);
        return boss;
    }

    static void makeDurable(UnitController& unit) {
        UnitStatTemplate stats = unit.stat().statBase();
        stats.health = durable;
        unit.stat().setBaseStat(stats);
        unit.stat().resetToDefault();
    }

    static BigInt health(const UnitController& unit) { return unit.stat().CurrentHealth().getValue(); }

    static BigInt formationHealth() {
        BigInt total;
        for (const CharacterController* character : characters())
            total = total + character->stat().CurrentHealth().getValue();
        return total;
    }

    static bool isSeen(const Effect& effect, const BossController& boss, const BigInt& healthBefore) {
        if (effect.onBoss)
            return boss.status().hasActiveStatus(effect.status);
        if (effect.status == Type::Unknown)
            return formationHealth() < healthBefore;
        return std::ranges::any_of(characters(), [&](const CharacterController* character) {
            return character->status().hasActiveStatus(effect.status);
        });
    }
};

/// The name under which templates know the component's class.
std::string classNameOf(const Engine::Component& component) {
    const Engine::ComponentRegistry& registry = Engine::ComponentRegistry::instance();
    for (const std::string_view name : registry.names()) {
        if (registry.find(name) == &component.componentType())
            return std::string(name);
    }
    return {};
}

const std::vector<std::string> shippedBosses{"boss_1020", "boss_84",  "boss_54",   "boss_22",  "boss_26",  "boss_61",
                                             "boss_35",   "boss_51",  "boss_1015", "boss_20",  "boss_117", "boss_27",
                                             "boss_1006", "boss_123", "boss_46",   "boss_122", "boss_63",  "boss_114",
                                             "boss_62",   "boss_98",  "boss_96",   "boss_69",  "boss_1003"};

class EveryBossSkill : public BossSkillsTest, public testing::WithParamInterface<std::string> {};

TEST_P(EveryBossSkill, StrikesInABattleWithItsEffectSeen) {
    const std::string& bossId = GetParam();
    BossController& boss = fight(bossId);
    const auto& rows = EnemySkillInfo::manager().getEnemySkills(bossId);
    ASSERT_FALSE(rows.empty());
    for (const EnemySkillInfo* row : rows) {
        const BossStateId id = BossStateIdHelper::getBossSkillStateId(row->skillIdx);
        auto* skill = boss.stateMachine().tryGetStateAs<BossSkillState>(id);
        ASSERT_TRUE(skill) << bossId << " has no skill " << row->skillIdx;
        const std::string className = classNameOf(*skill);
        ASSERT_TRUE(effectsBySkill().contains(className)) << className;
        const Effect& effect = effectsBySkill().at(className);

        ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(id); }, 40)) << className << " is never cast";
        const BigInt healthBefore = formationHealth();
        EXPECT_TRUE(runUntil([&] { return isSeen(effect, boss, healthBefore); }, 6)) << className;
    }
    EXPECT_THAT(log.problems(), testing::IsEmpty()) << bossId;
}

INSTANTIATE_TEST_SUITE_P(ShippedBosses, EveryBossSkill, testing::ValuesIn(shippedBosses),
                         [](const auto& info) { return info.param; });

TEST_F(BossSkillsTest, ATelegraphedSkillStrikesTheMarkedPointAfterItsTargetMovedAndStartsItsCooldownOnce) {
    BossController& boss = fight("boss_1020");
    for (CharacterController* character : characters()) {
        ++character->stat().banMovementCount;
        ++character->stat().banAttackCount;
    }
    constexpr BossStateId telegraph = BossStateIdHelper::getBossSkillPreviewStateId(3);
    const BossStateId skillId = BossStateIdHelper::getBossSkillStateId(3);
    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(telegraph); }));
    const float cooldown = boss.skillCooldown(3);
    EXPECT_EQ(cooldown, 9);

    UnitController& marked = *boss.combatState()->target.unit();
    const Engine::Vec2 mark = marked.position();
    UnitController* bystander = nullptr;
    for (CharacterController* character : characters()) {
        if (character != &marked && !bystander)
            bystander = character;
    }
    ASSERT_TRUE(bystander);
    marked.resetPosition(mark + Engine::Vec2(40, 0));
    bystander->resetPosition(mark);
    const BigInt markedHealth = health(marked);
    const BigInt bystanderHealth = health(*bystander);

    ASSERT_TRUE(runUntil([&] { return boss.stateMachine().isInState(skillId); }));
    const auto& skill = *boss.stateMachine().tryGetStateAs<BossSkillState>(skillId);
    ASSERT_EQ(skill.positionTargets().size(), 1u);
    EXPECT_LT(glm::distance(skill.positionTargets()[0]->targetingPosition(), mark), 0.1f);
    EXPECT_NEAR(boss.skillCooldown(3), cooldown - 1.2f, 0.1f);

    ASSERT_TRUE(runUntil([&] { return !boss.stateMachine().isInState(skillId); }));
    runSeconds(0.5);
    EXPECT_EQ(health(marked), markedHealth);
    EXPECT_LT(health(*bystander), bystanderHealth);
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

TEST_F(BossSkillsTest, ATelegraphTooShortToShowHandsOverAtOnceAndStillStartsTheCooldown) {
    EnemySkillInfo row = EnemySkillInfo::manager().at({"boss_1020", 3});
    row.previewDuration = 0.005f;
    addRows<EnemySkillInfo>({row});
    BossController& boss = fight("boss_1020");
    const BossStateId skillId = BossStateIdHelper::getBossSkillStateId(3);
    int casts = 0;
    const Registration watch =
        boss.stateMachine().onAfterStateChangeFromTo().subscribe([&](BossStateId, BossStateId to) {
            if (to == skillId) {
                ++casts;
                EXPECT_EQ(boss.skillCooldown(3), 9);
            }
        });
    ASSERT_TRUE(runUntil([&] { return casts == 1; }));
    runSeconds(5);
    EXPECT_EQ(casts, 1);
}

TEST_F(BossSkillsTest, TheListAboveHasEveryShippedBossWithSkills) {
    std::set<std::string> shipped;
    for (const EnemySkillInfo& row : EnemySkillInfo::manager().values())
        shipped.insert(row.enemyId);
    EXPECT_EQ(shipped, std::set(shippedBosses.begin(), shippedBosses.end()));
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
