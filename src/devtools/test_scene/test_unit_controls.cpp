/*
 * Gives the test scene its handles on heroes, enemies and bosses, and an inert target for effects.
 * The hero handle finds its unit and a first target on creation, then forces attack states on the
 * unit's state machine. The hostile handles share a base that heals and forbids death, reaching
 * the concrete unit through virtual methods for the unit, its states and its die state id. The
 * inert target hands out a separate point object, which reads through to the component while that
 * exists and falls back to the last known position afterwards.
 */
#include "devtools/test_scene/test_unit_controls.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/scene/scene_object.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/boss_state.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/units/combat_state.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/stats/unit_stat_component.h"

#include <csignal>
#include <fstream>
#include <limits>

namespace Kelvo::Marchfall::TestScene {

using namespace Dungeon;

namespace {

/// Stops in an attached debugger, and does nothing without one.
void breakIntoDebugger() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("TracerPid:")) {
            // Offset 10 skips the label. A value of 0 leaves nothing but tabs, spaces and zeros,
            // so there is no match; a tracer such as 1234 is found at its first digit. Without
            // this check, SIGTRAP would by default end a process that has no debugger.
            if (line.find_first_not_of("\t 0", 10) != std::string::npos)
                std::raise(SIGTRAP);
            return;
        }
    }
}

} // namespace

// Hero handle

CharacterController* TestCharacterController::getUnit() const {
    return unit.get();
}

TestCharacterController::TestCharacterController() : _reg(std::make_unique<Registration>()) {}

// Defined here, where Registration is a complete type, as the unique_ptr needs in order to delete
// it.
TestCharacterController::~TestCharacterController() = default;

void TestCharacterController::onCreated() {
    if (!unit)
        unit = sceneObject().getComponentInChildren<CharacterController>(Engine::Search::IncludeInactive);
    if (!unit)
        return;
    if (WorldInstance* world = DungeonManager::getWorld()) {
        // Takes the first enemy or boss in the world's order, not the nearest. If there is none
        // yet, a forced attack scans for one later.
        for (ITarget* candidate : world->allTargets()) {
            UnitController* other = candidate->asUnit();
            if (other && (dynamic_cast<EnemyController*>(other) || dynamic_cast<BossController*>(other))) {
                target_ = candidate;
                break;
            }
        }
    }
    // The editable fields start from the unit's base values, replacing whatever was stored in
    // them, so applying an unedited one writes back what was read here.
    attackSpeed = unit->getStat()->AttackSpeed.baseValue();
    attackRange = unit->getStat()->AttackRange.baseValue();
}

void TestCharacterController::onEnabled() {
    if (!unit)
        return;
    *_reg = unit->stateMachine().onAfterStateChangeFromTo().subscribe([this](CharacterStateId, CharacterStateId to) {
        const bool pause = (to == CharacterStateId::NormalAttack && debugAttackPauseState[0]) ||
                           (to == CharacterStateId::CriticalAttack && debugAttackPauseState[1]) ||
                           (to == CharacterStateId::Skill && debugAttackPauseState[2]);
        if (pause)
            breakIntoDebugger();
    });
}

void TestCharacterController::onDisabled() {
    _reg->unregister();
}

bool TestCharacterController::isPaused() const {
    return unit && unit->stateMachine().timeScale() <= 0;
}

void TestCharacterController::pauseStateMachine() {
    if (unit)
        unit->stateMachine().pause();
}

void TestCharacterController::unpause() {
    if (unit)
        unit->stateMachine().unpause();
}

void TestCharacterController::applyTarget() {
    if (ITarget* current = target(); current && unit)
        unit->startCombat(*current, false, true);
}

void TestCharacterController::forceNormalAttack() {
    forceAttack(static_cast<int>(CharacterStateId::NormalAttack));
}

void TestCharacterController::forceCriticalAttack() {
    forceAttack(static_cast<int>(CharacterStateId::CriticalAttack));
}

void TestCharacterController::forceAbilityAttack() {
    forceAttack(static_cast<int>(CharacterStateId::Skill));
}

void TestCharacterController::forceAttack(int stateId) {
    if (!unit)
        return;
    ITarget* current = target();
    // The scan writes its find into current through the reference, so a hit serves this attack at
    // once and is kept for the next. A target that is still valid is not replaced by a nearer one.
    if (!current && tryScanTarget(current))
        target_ = current;
    if (!current)
        return;
    unit->stateMachine().forceGoToState(static_cast<CharacterStateId>(stateId), CombatStateParam{current, false, true});
}

bool TestCharacterController::tryScanTarget(ITarget*& found) const {
    if (!unit)
        return false;
    found = CombatUtil::tryScanTarget(unit->position(), std::numeric_limits<float>::max(), unit->targetLayerMask());
    return found != nullptr;
}

void TestCharacterController::setAttackSpeed() {
    if (unit)
        unit->getStat()->AttackSpeed.setBaseValue(attackSpeed);
}

void TestCharacterController::setAttackRange() {
    if (unit)
        unit->getStat()->AttackRange.setBaseValue(attackRange);
}

// Enemy and boss handles

void TestHostileControllerBase::onFixedStep() {
    if (isAutoHeal)
        autoHeal();
}

void TestHostileControllerBase::autoHeal() {
    UnitController* unit = unitBase();
    if (!unit || !unit->isAlive())
        return;
    UnitStatComponent& stat = *unit->getStat();
    const BigInt missing = stat.MaxHealth.finalValue() - stat.CurrentHealth().getValue();
    // One call heals at most the base maximum: with a base of 100, a final maximum of 150 and 30
    // health left, 120 are missing, so this step gives 100 and the next one the last 20 if no
    // damage comes between.
    const BigInt& step = stat.MaxHealth.baseValue();
    if (missing.sign() > 0)
        stat.increaseCurrentHealth(step < missing ? step : missing);
}

void TestHostileControllerBase::startStateMachine() {
    if (UnitController* unit = unitBase())
        unit->startUnit();
}

void TestHostileControllerBase::pauseStateMachine() {
    if (UnitController* unit = unitBase())
        unit->machine().pause();
}

void TestHostileControllerBase::unpause() {
    if (UnitController* unit = unitBase())
        unit->machine().unpause();
}

void TestHostileControllerBase::banDeadState() {
    keepsAlive_ = true;
    for (StateBase* state : unitStates()) {
        // Asking first keeps a repeated call from stacking a second ban on the same state.
        if (state->canSerial(dieStateId()))
            state->ban(dieStateId());
    }
    // Death comes by a forced change, which no state's ban stops: the unit's own ban does.
    UnitController* unit = unitBase();
    UnitStatComponent* stat = unit ? unit->getStat() : nullptr;
    // The count is raised once per target id, however often this is called in a row. A unit that
    // comes back with a new id is counted again.
    if (stat && unit->targetId() != bannedTargetId) {
        stat->setBanDeathCount(stat->banDeathCount() + 1);
        bannedTargetId = unit->targetId();
    }
}

void TestHostileControllerBase::unbanDeadState() {
    keepsAlive_ = false;
    for (StateBase* state : unitStates()) {
        // The loop allows for stacked bans: it goes on until the state lets the unit die again,
        // which also undoes bans placed by others.
        while (!state->canSerial(dieStateId()))
            state->unban(dieStateId());
    }
    // The handle takes back just its own raise, and only from the life that got it; a unit with
    // another id keeps its count.
    UnitController* unit = unitBase();
    UnitStatComponent* stat = unit ? unit->getStat() : nullptr;
    // At no health, the unit dies as its last ban ends.
    if (stat && unit->targetId() == bannedTargetId && stat->banDeathCount() > 0)
        stat->setBanDeathCount(stat->banDeathCount() - 1);
    // Forgetting the id lets a later ban raise the count again.
    bannedTargetId = 0;
}

bool TestHostileControllerBase::isDeadStateBanned() const {
    const std::vector<StateBase*> states = unitStates();
    // all_of is true for an empty list, so the first test is what makes a handle without a unit
    // report false. The unit's own death count is not looked at.
    return !states.empty() &&
           std::ranges::all_of(states, [this](const StateBase* state) { return !state->canSerial(dieStateId()); });
}

EnemyController* TestEnemyController::getUnit() const {
    return unit.get();
}

void TestEnemyController::onCreated() {
    // Looks on this object alone, unlike the hero handle, which searches children and inactive
    // objects too.
    unit = sceneObject().getComponent<EnemyController>();
}

UnitController* TestEnemyController::unitBase() const {
    return unit.get();
}

// An int, because enemies and bosses have separate state enumerations and the base class has to
// serve both.
int TestEnemyController::dieStateId() const {
    return static_cast<int>(EnemyStateId::Die);
}

std::vector<StateBase*> TestEnemyController::unitStates() const {
    std::vector<StateBase*> states;
    if (unit) {
        for (EnemyState* state : unit->stateMachine().allStates())
            states.push_back(state);
    }
    return states;
}

BossController* TestBossController::getUnit() const {
    return unit.get();
}

void TestBossController::onCreated() {
    unit = sceneObject().getComponent<BossController>();
}

UnitController* TestBossController::unitBase() const {
    return unit.get();
}

int TestBossController::dieStateId() const {
    return static_cast<int>(BossStateId::Die);
}

std::vector<StateBase*> TestBossController::unitStates() const {
    std::vector<StateBase*> states;
    if (unit) {
        for (BossState* state : unit->stateMachine().allStates())
            states.push_back(state);
    }
    return states;
}

// Inert target

/// The shared face of an inert target.
class TestDummyTarget::InertPoint final : public ITarget {
public:
    explicit InertPoint(TestDummyTarget& owner) : owner(&owner), lastPosition(owner.transform().position()) {}

    // With the owner gone, the id is 0 and the stats, status and transforms are null, though
    // isValid still says true; users of the point have to check those pointers.
    int targetId() const override { return owner ? owner->targetId() : 0; }
    bool isValid() const override { return true; }
    Engine::Vec2 targetingPosition() const override { return position(); }
    float targetingSize() const override { return 0; }
    HorizontalFacingDirection currentHorizontalFacingDirection() const override {
        return HorizontalFacingDirection::Left;
    }
    float getTargetingSizeInDirection(Engine::Vec2) const override { return 0; }
    UnitStatComponent* getStat() override { return owner ? owner->getStat() : nullptr; }
    UnitStatusComponent* getStatus() override { return owner ? owner->getStatus() : nullptr; }
    void setPositionClamped(Engine::Vec2) override {}
    Engine::Transform* getRefTransform(const std::string& name) const override {
        return owner ? owner->getRefTransform(name) : nullptr;
    }
    Engine::Vec2 getRefPoint(const std::string&) const override { return position(); }

    Engine::Vec2 position() const {
        // Each read while the owner exists refreshes the stored place, hence the mutable field in
        // a const method.
        if (owner)
            lastPosition = owner->transform().position();
        return lastPosition;
    }

private:
    Engine::Handle<TestDummyTarget> owner;
    mutable Engine::Vec2 lastPosition;
};

TestDummyTarget::TestDummyTarget() = default;

TestDummyTarget::~TestDummyTarget() = default;

void TestDummyTarget::onCreated() {
    dummyStat = std::make_unique<UnitStatComponent>(UnitStatTemplate());
    point = std::make_shared<InertPoint>(*this);
}

// Without this last read the stored place could be stale: if it was read at x = 2 and the
// component then moved to x = 5 before its end, the point would go on answering 2.
void TestDummyTarget::onDestroyed() {
    if (point)
        point->position(); // remembers where it stood
}

ITarget* TestDummyTarget::sharedTarget() {
    return point.get();
}

Engine::Vec2 TestDummyTarget::targetingPosition() const {
    return transform().position();
}

HorizontalFacingDirection TestDummyTarget::currentHorizontalFacingDirection() const {
    return HorizontalFacingDirection::Left;
}

Engine::Transform* TestDummyTarget::getRefTransform(const std::string&) const {
    return &transform();
}

Engine::Vec2 TestDummyTarget::getRefPoint(const std::string&) const {
    return transform().position();
}

// Effects are dropped until a status component has been set.
void TestDummyTarget::applyStatusEffect(TargetingStats& targetingStats) {
    if (statusComponent)
        statusComponent->applyEffect(targetingStats);
}

} // namespace Kelvo::Marchfall::TestScene
