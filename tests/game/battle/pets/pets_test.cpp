/*
 * Puts a pet beside a fielded team and runs the battle clock until its state machine reaches the
 * state under test, then reads statuses, stats or positions. Rows and the unit template come
 * first, then the preload, the team and the pet, which is reset and started last. One table of
 * abilities drives a parameterised suite with made-up rows, and another test walks through the
 * shipped pets. The remaining tests write their own templates or skill values to provoke a single
 * behaviour, such as teleporting or choosing an idle.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/observable/mutable_map.h"
#include "framework/support/tables.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/effects/layers.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/feedback/status_visual.h"
#include "game/battle/pets/pet_skill_state.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/support/units_test.h"
#include "game/features/pets/pet_item.h"
#include "game/info/pet_info.h"
#include "game/info/pet_skill_info.h"
#include "game/info/pet_texts.h"
#include "game/info/status_effect_info.h"
#include "game/info/support/shipped_tables.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Type = StatusEffect::Type;

/// One ability: its keys, and the status that shows it worked, on the formation or on the enemy.
struct Ability {
    std::string className;
    // Added to the duration and level that the fixture sets for each skill, and replacing them
    // where the key is the same.
    std::map<std::string, std::string> keys;
    Type status;
    bool onEnemy = false;
};

// Lets a failed assertion name the ability by its class.
std::ostream& operator<<(std::ostream& out, const Ability& ability) {
    return out << ability.className;
}

// The class names double as test names, so each may appear once. The first entry also serves tests
// that need some pet but do not care which ability it has. A new entry needs its statuses in the
// map below as well.
const std::vector<Ability>& abilities() {
    static const std::vector<Ability> all{
        {"PetN1AbilityState", {}, Type::FinalDefenseUp},
        {"PetN2AbilityState", {}, Type::FinalAttackUp},
        {"PetN3AbilityState", {}, Type::FinalCriticalChanceUp},
        {"PetR1AbilityState", {}, Type::BlockShield},
        {"PetR2AbilityState", {}, Type::FinalEvasionUp},
        {"PetR3AbilityState", {}, Type::DamageReductionChanceUp},
        {"PetR4AbilityState", {}, Type::FinalCriticalDamageUp},
        {"PetE1AbilityState",
         {{"radius", "10"}, {"attackDownLevel", "2"}, {"defenseDownLevel", "2"}, {"criticalDownLevel", "2"}},
         Type::FinalDefenseDown,
         true},
        {"PetU5AbilityState", {{"radius", "10"}, {"statusEffectLevel", "2"}}, Type::Punishment, true},
        {"PetE2AbilityState", {{"statusEffectLevel", "2"}, {"shieldLevel", "2"}}, Type::BlockShield},
        {"PetE3AbilityState",
         {{"aliveUnitCount", "2"},
          {"attackUpLevel", "2"},
          {"defenseUpLevel", "2"},
          {"criticalUpLevel", "2"},
          {"critDmgLevel", "2"}},
         Type::FinalCriticalDamageUp},
        {"PetE4AbilityState", {{"statusEffectLevel", "2"}, {"conditionDamageMultiplier", "0.5"}}, Type::Haste},
        {"PetE5AbilityState", {{"statusEffectLevel", "2"}, {"blockCount", "2"}}, Type::HolyImmunity},
        {"PetE6AbilityState", {{"statusEffectLevel", "2"}, {"coolDownReduction", "3"}}, Type::CooldownReduction},
        {"PetE7AbilityState", {{"statusEffectLevel", "2"}, {"vulnerableHitLevel", "2"}}, Type::VulnerableHitChanceUp},
        {"PetL4AbilityState", {{"statusEffectLevel", "2"}}, Type::OperationOfQi},
        {"PetL5AbilityState", {{"statusEffectLevel", "2"}}, Type::Invisible},
        {"PetL14AbilityState", {{"statusEffectLevel", "2"}}, Type::FourSeasons},
        {"PetU7AbilityState", {{"statusEffectLevel", "2"}}, Type::Alert},
    };
    return all;
}

/// What the template of an ability names that it gives, and to whom, as the pet generator writes it.
std::string statusesOf(const std::string& className) {
    // A levelKey names the property that holds the level of that one status: attackDownLevel, for
    // example, is among the keys of PetE1AbilityState above. The names must agree in both tables.
    static const std::map<std::string, std::string> named{
        {"PetN1AbilityState", "[{type: FinalDefenseUp}]"},
        {"PetN2AbilityState", "[{type: FinalAttackUp}]"},
        {"PetN3AbilityState", "[{type: FinalCriticalChanceUp}]"},
        {"PetR1AbilityState", "[{type: BlockShield}]"},
        {"PetR2AbilityState", "[{type: FinalEvasionUp}]"},
        {"PetR3AbilityState", "[{type: DamageReductionChanceUp}]"},
        {"PetR4AbilityState", "[{type: FinalCriticalDamageUp}]"},
        {"PetE1AbilityState", "[{type: FinalAttackDown, levelKey: attackDownLevel}, {type: FinalDefenseDown, levelKey: "
                              "defenseDownLevel}, {type: FinalCriticalChanceDown, levelKey: criticalDownLevel}]"},
        {"PetU5AbilityState", "[{type: Punishment}]"},
        {"PetE2AbilityState", "[{type: AttackSpeedUp}, {type: BlockShield, levelKey: shieldLevel}]"},
        {"PetE7AbilityState", "[{type: FinalEvasionUp}, {type: VulnerableHitChanceUp, levelKey: vulnerableHitLevel}]"},
        {"PetL14AbilityState", "[{type: FourSeasons}]"},
        {"PetU7AbilityState", "[{type: Alert}]"},
        {"PetE3AbilityState", "[{type: FinalAttackUp, levelKey: attackUpLevel}, {type: FinalDefenseUp, levelKey: "
                              "defenseUpLevel}, {type: FinalCriticalChanceUp, levelKey: criticalUpLevel}, {type: "
                              "FinalCriticalDamageUp, levelKey: critDmgLevel}]"},
        {"PetE4AbilityState", "[{type: Haste}], targetClass: Melee"},
        {"PetE5AbilityState", "[{type: HolyImmunity}, {type: Barrier}]"},
        {"PetE6AbilityState", "[{type: CooldownReduction}]"},
        {"PetL4AbilityState", "[{type: OperationOfQi}]"},
        {"PetL5AbilityState", "[{type: Invisible}]"},
    };
    const auto found = named.find(className);
    // The text begins with a comma because it is appended inside an open brace, after the
    // animation name. An entry may carry more fields after its list, as targetClass does for
    // PetE4AbilityState. A class that is not in the map adds nothing, and the template still
    // parses.
    return found == named.end() ? std::string() : ", statuses: " + found->second;
}

/// The knight leads the archer and the pikemen against a slime, with a pet that has one ability.
class PetsTest : public UnitsTest {
protected:
    PetsTest() {
        Info::loadShippedTable(StatusEffectInfo::layout());
        // The shipped statuses show themselves, as a stage's loading would have made ready.
        PreloadList loads;
        StatusVisualManager::preloadAllVisual(loads);
        // Waits for each load here, so that no test starts while a visual is still on its way.
        for (const Future<>& load : loads)
            await(load);
    }

    // Builds everything a pet needs around one ability and returns the pet already started. The
    // reference belongs to the formation and is good only as long as this pet stays in it. A test
    // that wants a foe spawns it itself.
    PetUnitController& bringPet(const Ability& ability, float cooldown = 6) {
        addRows<PetInfo>(
            {{.petId = "pet", .levelTable = "levels", .starLevelTable = "stars", .templatePath = "Units/pet"}});
        const auto item = std::make_shared<const PetItem>("pet");
        PropertyBlock block;
        // The defaults go in before the ability's own keys, so that those win: a duration of "3"
        // passed by a test replaces the 8.
        block.set("duration", "8");
        block.set("statusEffectLevel", "2");
        for (const auto& [key, value] : ability.keys)
            block.set(key, value);
        PetSkillInfo skill{.petId = "pet", .skillIdx = 1, .cooldown = cooldown};
        // The row is filed under the star level of a fresh item, the same item that is handed to
        // the formation, so the skill finds its values.
        skill.statInfos.add(item->starLevel(), {{.star = item->starLevel(), .extraData = block}});
        addRows<PetSkillInfo>({skill});
        // For PetN2AbilityState this gives "PetN2AbilityState: {animationName: Skill, statuses:
        // [{type: FinalAttackUp}], actions: [...". The raw text that follows supplies the comma
        // before the actions and closes the brace opened here.
        setUnitTemplate("pet", "use: Parts/Pet\nskeleton: enemy_slime\n" + ability.className +
                                   ": {animationName: Skill" + statusesOf(ability.className) +
                                   R"(, actions: [{template: "@Template/Projectiles/Strike",
  delayKey: hit}], _castActions: [{eventType: PlaySound, stringData: sfx_buff, delayKey: cast}]})");
        preloadUnit("pet");
        field({"knight", "archer", "pikemen"});
        // The empty last argument means that there is no collection of pets to follow, so the star
        // stays as it is for the whole test.
        formation.initializePet(*item, Layers::enemyMask, {});
        PetUnitController& pet = *formation.pet();
        pet.reset();
        pet.startUnit();
        return pet;
    }

    // A flat list in slot order: the knight at 0, the archer at 1 and the four pikemen from 2 on.
    // Empty slots are skipped, so these indices match the slots only while no slot before them is
    // empty or holds a squad.
    std::vector<CharacterController*> characters() const {
        std::vector<CharacterController*> all;
        for (const UnitGroupPtr& group : formation.unitGroups()) {
            if (group)
                all.insert(all.end(), group->begin(), group->end());
        }
        return all;
    }
};

class EveryPetAbility : public PetsTest, public testing::WithParamInterface<Ability> {};

TEST_P(EveryPetAbility, IsCastInABattleWithItsEffectSeen) {
    const Ability& ability = GetParam();
    EnemyController& slime = spawnEnemy({25, 0});
    PetUnitController& pet = bringPet(ability);
    for (CharacterController* character : characters())
        character->setSkillCooldown(100);
    // The master goes for the slime, so that those who aim at its target have one.
    character(0).startCombat(slime, true);

    // Stops the test here if no cast comes, because the checks after it would say nothing about
    // the ability.
    ASSERT_TRUE(runUntil([&] { return pet.stateMachine().isInState(PetStateId::Skill); }, 20)) << ability;
    // Entering the skill state is not yet the effect. It follows at some point of the clip, hence
    // the further wait. A status on one unit of the team is enough.
    EXPECT_TRUE(runUntil(
        [&] {
            if (ability.onEnemy)
                return slime.status().hasActiveStatus(ability.status);
            // This ability is judged by the cooldowns of the heroes, not by a status they carry.
            if (ability.status == Type::CooldownReduction) {
                return std::ranges::any_of(characters(), [](CharacterController* character) {
                    return character->isSkillInCooldown() && character->stat().AbilityCooldown().getValue() < 100;
                });
            }
            return std::ranges::any_of(characters(), [&](CharacterController* character) {
                return character->status().hasActiveStatus(ability.status);
            });
        },
        3))
        << ability;
    EXPECT_THAT(log.problems(), testing::IsEmpty()) << ability;
    // The cast started the pet's cooldown of 6, and the wait of at most 3 after it cannot have
    // used that up.
    EXPECT_GT(pet.stat().AbilityCooldown().getValue(), 0);
}

// The name function puts the class name into each test's name, which works because GoogleTest
// accepts only letters, digits and underscores there and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(AllNineteen, EveryPetAbility, testing::ValuesIn(abilities()),
                         [](const auto& info) { return info.param.className; });

// Every pet that the game ships follows the team with its own template and rows, and its skill lands what its page
// says it does: the first status of its skill's display row, on the team or, for a debuff, on the foe.
TEST_F(PetsTest, EveryShippedPetCastsTheSkillItsPageShows) {
    for (const RecordLayout* layout : {&PetInfo::layout(), &PetSkillInfo::layout(), &PetSkillDisplayInfo::layout()})
        Info::loadShippedTable(*layout);
    // Works on a copy of the rows: the level tables are changed in it, and the rows are then added
    // again under the same ids.
    std::vector<PetInfo> pets = PetInfo::manager().values();
    ASSERT_GE(pets.size(), 8u);
    for (PetInfo& info : pets) {
        // The sample's level tables stand in for the shipped ones, whose first rows are alike.
        info.levelTable = "levels";
        info.starLevelTable = "stars";
    }
    addRows<PetInfo>(pets);
    EnemyController& slime = spawnEnemy({25, 0});
    field({"knight", "archer", "pikemen"});
    // The team stays in the field for all pets. With eight of them and up to 23 seconds of waiting
    // each, the run can pass 180 seconds, so the cooldown has to be far longer than for a single
    // pet.
    for (CharacterController* character : characters())
        character->setSkillCooldown(1000);
    character(0).startCombat(slime, true);

    for (const PetInfo& info : pets) {
        SCOPED_TRACE(info.petId);
        // The key is the pet's id with skill 1. A pet without such a row, or with no status in it,
        // fails here and not later with a null pointer.
        const PetSkillDisplayInfo* display = PetSkillDisplayInfo::manager().tryGetValue({info.petId, 1});
        ASSERT_TRUE(display && !display->displayStatusTypes.empty());
        const Type status = display->displayStatusTypes.front();
        const StatusEffectInfo* statusInfo = StatusEffectInfo::manager().tryGetValue({status, 1});
        ASSERT_TRUE(statusInfo);
        // The category of the status decides where to look: a debuff must appear on the slime,
        // anything else on one of the team.
        const bool onEnemy = statusInfo->displayCategory == StatusEffect::Category::Debuff;

        preloadUnit(info.petId);
        // What a stage's loading makes ready for the units it brings.
        PreloadList effects;
        // The pool for the template exists only after the preload above, and its template unit
        // lists the action events whose effects have to be loaded before the pet acts.
        for (const ActionEventHolder* holder : TemplatePoolManager::instance()
                                                   .tryGetPool(info.templatePath)
                                                   ->getTemplate<UnitController>()
                                                   .getActionEvents())
            ActionEventHandler::active().preload(*holder, effects, 1);
        for (const Future<>& load : effects)
            await(load);
        const PetItem item(info.petId);
        // Each round replaces the pet of the round before, while the team and the slime stay.
        formation.initializePet(item, Layers::enemyMask, {});
        PetUnitController& pet = *formation.pet();
        pet.reset();
        pet.startUnit();
        ASSERT_TRUE(runUntil([&] { return pet.stateMachine().isInState(PetStateId::Skill); }, 20));
        EXPECT_TRUE(runUntil(
            [&] {
                if (onEnemy)
                    return slime.status().hasActiveStatus(status);
                return std::ranges::any_of(characters(), [&](CharacterController* character) {
                    return character->status().hasActiveStatus(status);
                });
            },
            3));
    }
    // Read once after the loop, so a problem logged in any round fails the test.
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

TEST_F(PetsTest, APetMatchesEveryClassFilterAndACharacterOnlyItsOwn) {
    PetUnitController& pet = bringPet(abilities().front());
    const CharacterController& archer = *characters()[1];
    ASSERT_EQ(archer.characterId(), "archer");
    for (const UnitClass filter : {UnitClass::Tank, UnitClass::Ranged, UnitClass::Ranged | UnitClass::Support,
                                   UnitClass::C_ALL, UnitClass::E_ALL, UnitClass::ALL}) {
        EXPECT_TRUE(pet.matchClassFilter(filter)) << static_cast<int>(filter);
        // The archer's answer is compared with the plain flag match for its own class, while the
        // pet has to say yes even to a filter that names a single class.
        EXPECT_EQ(archer.matchClassFilter(filter), matches(filter, UnitClass::C_Ranged)) << static_cast<int>(filter);
    }
}

TEST_F(PetsTest, APetLeftFarBehindVanishesAndReappearsBesideItsMaster) {
    addRows<PetInfo>(
        {{.petId = "pet", .levelTable = "levels", .starLevelTable = "stars", .templatePath = "Units/pet"}});
    // The usual follow state is taken out and the teleporting one put in its place. Its safe
    // radius of 30 is what the jump of 80 below has to exceed, and the freeze lasts from 0.5 to 1
    // second.
    setUnitTemplate("pet", R"(
use: Parts/Pet
skeleton: enemy_slime
PetFollowMasterState: remove
PetL5FollowMasterState: {animationName: Run, completeMode: Loop, teleportSafeRadius: 30}
PetL5TeleportStartState: {animationName: Stun, freezeTimeRange: {min: 0.5, max: 1}}
PetL5TeleportEndState: {animationName: Start})");
    preloadUnit("pet");
    field({"knight"});
    formation.initializePet(PetItem("pet"), Layers::enemyMask, {});
    PetUnitController& pet = *formation.pet();
    pet.reset();
    pet.startUnit();
    // The pet has to settle first, so that the teleport is caused by the master's jump and not by
    // the start.
    ASSERT_TRUE(runUntil([&] { return pet.stateMachine().isInState(PetStateId::Idle); }, 5));

    character(0).resetPosition(character(0).position() + Engine::Vec2(80, 0));
    ASSERT_TRUE(runUntil([&] { return pet.stateMachine().isInState(PetStateId::TeleportStart); }, 5));
    const Engine::Vec2 left = pet.position();
    // 0.4 seconds is less than the shortest freeze of 0.5, so whatever length is drawn, the pet
    // must still be waiting at the spot it is about to leave.
    runSeconds(0.4);
    ASSERT_TRUE(pet.stateMachine().isInState(PetStateId::TeleportStart)) << "it waits at least its freeze time";
    EXPECT_EQ(pet.position(), left);
    ASSERT_TRUE(runUntil([&] { return pet.stateMachine().isInState(PetStateId::TeleportEnd); }, 5));
    EXPECT_LT(glm::distance(pet.position(), pet.getOriginPosition()), 1);
}

// Centring the formation moves its leader, and turning it for the boss moves the pet's place to the leader's other
// side: a phase starts with the pet where it belongs in both.
TEST_F(PetsTest, EachPhaseStartsWithThePetBesideTheCentredLeader) {
    const Ability& ability = abilities().front();
    PetUnitController& pet = bringPet(ability);
    formation.reset();
    formation.start();
    formation.moveToAveragePosition();
    // An exact match without any time run in between: centring puts the pet in its place at once,
    // and it does not walk there.
    EXPECT_EQ(pet.position(), pet.getOriginPosition());
    EXPECT_LT(pet.position().x, character(0).position().x) << "behind the leader, who faces right";

    formation.reset();
    formation.start();
    // The facing has to change before the centring, because the pet's place depends on the side
    // the leader faces. After the turn it lies to the right of the leader, not to the left.
    formation.updateFormationHorizontalFacing(-1);
    formation.moveToAveragePosition();
    EXPECT_EQ(pet.position(), pet.getOriginPosition());
    EXPECT_GT(pet.position().x, character(0).position().x);
}

TEST_F(PetsTest, AnIdlePetPicksItsNextIdleByWeightAndComesBack) {
    addRows<PetInfo>(
        {{.petId = "pet", .levelTable = "levels", .starLevelTable = "stars", .templatePath = "Units/pet"}});
    // Replaces the simple idle with one that draws its successor by weight. With 0 against 5, the
    // draw can only fall on the indexed idle.
    setUnitTemplate("pet", R"(
use: Parts/Pet
skeleton: enemy_slime
PetIdleState: remove
PetIdleDecisionState:
  animationName: Idle
  completeMode: Loop
  allIdleStates: [{idleState: ".:PetIdleDecisionState", weight: 0}, {idleState: ".:PetIndexedIdleState", weight: 5}]
PetIndexedIdleState: {animationName: Happy, idleIndex: 1})");
    preloadUnit("pet");
    field({"knight"});
    formation.initializePet(PetItem("pet"), Layers::enemyMask, {});
    PetUnitController& pet = *formation.pet();
    pet.reset();
    pet.startUnit();
    // The weight of staying is 0, so each pick is the other idle, which hands back when its clip is over.
    const auto indexed = static_cast<PetStateId>(11);
    int picks = 0;
    const Registration watch =
        pet.stateMachine().onAfterStateChangeFromTo().subscribe([&](PetStateId from, PetStateId to) {
            // Counts only the step from the deciding idle to the other one. Three picks therefore
            // also prove that the pet came back twice in between.
            if (from == PetStateId::Idle && to == indexed)
                ++picks;
        });
    EXPECT_TRUE(runUntil([&] { return picks == 3; }, 10));
}

TEST_F(PetsTest, AStarGainedDuringTheBattleCountsFromTheNextCast) {
    addRows<PetInfo>(
        {{.petId = "pet", .levelTable = "levels", .starLevelTable = "stars", .templatePath = "Units/pet"}});
    const auto first = std::make_shared<PetItem>("pet");
    auto second = std::make_shared<PetItem>("pet");
    // The same pet with one star more, which is the only difference that matters here.
    second->readLevels({"pet", "1", std::to_string(first->starLevel() + 1)});
    PetSkillInfo skill{.petId = "pet", .skillIdx = 1, .cooldown = 2};
    // One row per star, with the status level equal to the star, so the higher star gives the
    // stronger buff. It lasts 1 second against a cooldown of 2, which leaves a gap between casts
    // in which the buff is gone.
    for (const PetItemPtr& item : {PetItemPtr(first), PetItemPtr(second)}) {
        const int star = item->starLevel();
        skill.statInfos.add(
            star, {{.star = star, .extraData = {{"statusEffectLevel", std::to_string(star)}, {"duration", "1"}}}});
    }
    addRows<PetSkillInfo>({skill});
    setUnitTemplate("pet", R"(
use: Parts/Pet
skeleton: enemy_slime
PetN1AbilityState: {animationName: Skill, statuses: [{type: FinalDefenseUp}], actions: [{template: "@Template/Projectiles/Strike", delayKey: hit}]})");
    preloadUnit("pet");
    field({"knight"});
    spawnEnemy({25, 0});
    // The formation gets the observable map itself, not just the item. Replacing the entry later
    // is how the new star reaches the pet in the middle of the battle.
    const auto pets = MutableMap<std::string, PetItemPtr>::create({{"pet", first}});
    formation.initializePet(*first, Layers::enemyMask, pets);
    PetUnitController& pet = *formation.pet();
    pet.reset();
    pet.startUnit();
    UnitStatTemplate sturdy = character(0).stat().statBase();
    // Defense is a whole number, so the base is made large enough for one status level more to
    // show up in it.
    sturdy.defense = 1000;
    character(0).stat().setBaseStat(sturdy);
    const auto buffed = [&] { return character(0).status().hasActiveStatus(Type::FinalDefenseUp); };
    const auto defense = [&] { return character(0).stat().Defense.finalValue(); };
    const BigInt plain = defense();
    ASSERT_TRUE(runUntil(buffed, 10));
    const BigInt firstStar = defense();
    EXPECT_GT(firstStar, plain);

    pets->upsert("pet", second);
    // The pet knows its new star at once, but the buff may still be that of the old cast. The test
    // lets it run out and measures the next one, which has to beat the first.
    EXPECT_EQ(pet.star(), second->starLevel());
    ASSERT_TRUE(runUntil([&] { return !buffed(); }, 10));
    ASSERT_TRUE(runUntil(buffed, 10));
    EXPECT_GT(defense(), firstStar);
}

TEST_F(PetsTest, TheFirstCastOfATeamBuffThatWantsMoreLivingUnitsWaitsForThem) {
    spawnEnemy({25, 0});
    // Six units live here: the knight, the archer and four pikemen. The skill asks for 30, so its
    // condition is never met.
    PetUnitController& pet = bringPet({"PetE3AbilityState", {{"aliveUnitCount", "30"}}, Type::FinalAttackUp});
    runSeconds(6);
    EXPECT_FALSE(pet.stateMachine().isInState(PetStateId::Skill));
    // The cooldown has run down to 0 and stays there: the pet is ready, and no cast has started
    // the cooldown anew.
    EXPECT_EQ(pet.stat().AbilityCooldown().getValue(), 0);
}

TEST_F(PetsTest, TheMeleeDamageBonusEndsWithItsDurationWithoutAnotherCast) {
    spawnEnemy({25, 0});
    PetUnitController& pet =
        bringPet({"PetE4AbilityState", {{"duration", "3"}, {"conditionDamageMultiplier", "1"}}, Type::Haste}, 1000);
    CharacterController& soldier = character(2);
    ASSERT_TRUE(soldier.matchClassFilter(UnitClass::Melee));
    ASSERT_TRUE(runUntil([&] { return soldier.status().hasActiveStatus(Type::Haste); }, 20));

    // Builds an attack of the soldier on its target, fires the passive that comes before an effect
    // is applied, and reads the resulting multiplier. No real blow is needed, and each call starts
    // from fresh stats.
    const auto dealt = [&] {
        auto stats = TargetingStats::createAttackStats(soldier.targetId(), AttackRequest::create(soldier, {}));
        UnitPassiveEvent::BeforeApplyEffectParam param(*stats, soldier);
        soldier.triggerPassive(UnitPassiveEvent::Type::OnBeforeApplyEffect, &param);
        return stats->attackRequest->multipliers.finalValue.finalValue();
    };
    // The bonus of 1 is added to the plain multiplier of 1. After 3.5 seconds, more than the
    // duration of 3, only the plain 1 is left.
    EXPECT_FLOAT_EQ(dealt(), 2);
    runSeconds(3.5);
    EXPECT_FALSE(pet.stateMachine().isInState(PetStateId::Skill));
    EXPECT_FLOAT_EQ(dealt(), 1);
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
