/*
 * Runs one stage of a battle: it fields the formation, sets up the enemy camps, summons the boss,
 * and pays out and reports the result. Units that spawn pass through onUnitSpawn() into the
 * targets map, which answers lookups by id; a kill takes the enemy out again, counts it and drops
 * its reward. initialize() must come first, since the formation, the reward getter and the current
 * stage are set there, and clear() drops the stage and the formation again. Win and defeat each
 * record a statistic and fire the stage complete event before anything is reported to the sinks.
 */
#include "game/battle/world/world_instance.h"

#include "core/containers/ordered_map.h"
#include "core/enum_names.h"
#include "core/events/smart_event.h"
#include "core/exception.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/battle/effects/layers.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_camp.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/feedback/combat_drop.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/battle_sinks.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/features/stages/stage_boss.h"
#include "game/features/stages/stage_reward_getter.h"
#include "game/features/stages/stage_util.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

namespace {

/// Where the limits cross, as for a view wider than its bounds, the lower one comes first.
float clampBetween(float value, float low, float high) {
    // std::clamp is undefined when low exceeds high, whereas these tests still give a value.
    return value < low ? low : value > high ? high : value;
}

void clampBetween(Vec2& point, Vec2 low, Vec2 high) {
    point = {clampBetween(point.x, low.x, high.x), clampBetween(point.y, low.y, high.y)};
}

// Takes only the world and stage from the new stage; the formation and the side dungeon flag carry
// over. A null stage gives an empty result.
std::optional<StageParam> movedTo(const StageInfo* stage, const StageParam& from, bool skipToBossFight) {
    if (!stage)
        return std::nullopt;
    return StageParam(stage->worldId, stage->stage, from.formationKey, from.formationPage, skipToBossFight,
                      from.isSideDungeon);
}

// Reads the ids from the units themselves, so it must run before their owner clears them.
template <class Units>
void forget(OrderedMap<int, TargetHandle>& targets, const Units& units) {
    for (const UnitController* unit : units)
        targets.erase(unit->targetId());
}

} // namespace

const Event<ITarget*>& WorldInstance::onTargetSpawnEvent() const {
    return _onTargetSpawnEvent.event();
}

const Event<const EnemyInfo*>& WorldInstance::onBossSummonedEvent() const {
    return _onBossSummonedEvent.event();
}

const Event<CompleteStatus, RewardData>& WorldInstance::onStageCompleteEvent() const {
    return _onStageCompleteEvent.event();
}

const Event<float>& WorldInstance::onTimerUpdateEvent() const {
    return _onTimerUpdateEvent.event();
}

WorldInstance::WorldInstance() : targets(std::make_unique<OrderedMap<int, TargetHandle>>()) {}

// Defaulted here, where the map's header is included, because destroying the unique_ptr needs the
// complete type.
WorldInstance::~WorldInstance() = default;

float WorldInstance::startDuration() {
    return GameSettingInfo::manager().getAsFloat("worldStartDuration");
}

void WorldInstance::onCreated() {
    RecyclableStateMachine::onCreated();
    // The loops over enemyCamps dereference each camp without a check, so empty entries have to go
    // first.
    std::erase_if(enemyCamps, [](const auto& camp) { return !camp; });
    if (!bossCamp_)
        LogUtil::logException(Exception("World is missing a boss camp"));
}

IGameClock& WorldInstance::getClock() {
    return context().realClock();
}

// The formation is kept by pointer and must outlive the stage, up to clear(). Listeners for the
// boss summon and the stage's completion are dropped here, so those for the new stage have to be
// added afterwards; those for spawns and the timer are left alone.
void WorldInstance::initialize(const StageParam& param, UnitFormationController& formation,
                               const BattleContext& context) {
    currentStage_ = param;
    context_ = context;
    unitFormation_ = &formation;
    rewardGetter = &StageRewardGetter::getRewardGetter(param.worldId, param.stage);
    _onBossSummonedEvent.clear();
    _onStageCompleteEvent.clear();
}

// Without a stage only the base class is cleared, so the null formation pointer is not touched.
void WorldInstance::clear() {
    if (hasStage()) {
        targets->clear();
        clearFormation();
        clearBossCamp();
        clearEnemyCamps();
        WorldGrid::clear();
        // Only after clearFormation(), which calls through this pointer.
        unitFormation_ = nullptr;
        currentStage_.reset();
        context_.reset();
    }
    RecyclableStateMachine::clear();
}

// Falls back to the manager's context before initialize() and after clear().
const BattleContext& WorldInstance::context() const {
    return context_ ? *context_ : DungeonManager::context();
}

// Null for an unknown id; for a known one the handle's getValid() decides.
ITarget* WorldInstance::tryGetTarget(int targetId) const {
    const TargetHandle* target = targets->find(targetId);
    return target ? target->getValid() : nullptr;
}

UnitController* WorldInstance::tryGetUnit(int targetId) const {
    ITarget* target = tryGetTarget(targetId);
    return target ? target->asUnit() : nullptr;
}

std::vector<ITarget*> WorldInstance::allTargets() const {
    std::vector<ITarget*> all;
    all.reserve(targets->size());
    for (const auto& [id, target] : *targets) {
        // A handle can be empty while its id is still in the map, so the result may be shorter
        // than the reserved size.
        if (target)
            all.push_back(target.get());
    }
    return all;
}

void WorldInstance::restartStage(bool retryBossFight) {
    // Set before the preload below, which is given the current stage.
    currentStage_.value().skipToBossFight = retryBossFight;
    // The team may have changed since its heroes were loaded: saved in the editor while the fight went on, or put in
    // by a restart whose loading this start replaces. Without their pools the team cannot be fielded, and the stage
    // would never begin. Heroes already loaded answer at once.
    tryGoToState(WorldStateID::Start, DungeonGameplayUtil::preloadFormation(currentStage()));
}

void WorldInstance::restartStage(const std::string& formationKey, int formationPage) {
    const StageParam& before = currentStage();
    // The new value is built in full before it is assigned, so `before` can still be read even
    // though it refers to the stage being replaced.
    currentStage_ = StageParam(before.worldId, before.stage, formationKey, formationPage, before.skipToBossFight,
                               before.isSideDungeon);
    tryGoToState(WorldStateID::Start, DungeonGameplayUtil::preloadFormation(currentStage()));
}

// Empty without a stage or when no next one is found. The auto boss option decides whether the
// next stage skips to its boss; going back never skips.
std::optional<StageParam> WorldInstance::tryGetNextStage() const {
    if (!hasStage())
        return std::nullopt;
    return movedTo(StageUtil::tryGetNextStage(currentStage_->worldId, currentStage_->stage), *currentStage_,
                   context().options().autoBossCombat());
}

std::optional<StageParam> WorldInstance::tryGetPreviousStage() const {
    if (!hasStage())
        return std::nullopt;
    return movedTo(StageUtil::tryGetPreviousStage(currentStage_->worldId, currentStage_->stage), *currentStage_, false);
}

void WorldInstance::clampWithinMapBound(Vec2& point) const {
    clampBetween(point, mapBound.min(), mapBound.max());
}

// The edges count as outside, so a point that was clamped onto one is not inside: with x from 0 to
// 10, 12 is clamped to 10, and 10 < 10 fails.
bool WorldInstance::isInsideMapBound(Vec2 point) const {
    return point.x > mapBound.x && point.x < mapBound.xMax() && point.y > mapBound.y && point.y < mapBound.yMax();
}

// The padding shrinks the bound on each side: -10 to 10 with a padding of 3 leaves -7 to 7. With a
// padding of 12 the limits cross at 2 and -2, and a value of 0 becomes 2.
void WorldInstance::clampWithinCameraBound(Vec2& point, Vec2 padding) const {
    clampBetween(point, cameraBound.min() + padding, cameraBound.max() - padding);
}

Engine::Transform& WorldInstance::getCutSceneTarget() const {
    return bossCamp_->bosses().empty() ? bossCamp_->transform() : bossCamp_->bosses().front()->transform();
}

// An active boss camp wins over every enemy camp, however near. Otherwise the nearest camp with a
// living enemy is taken, and with none left the player's spawn point.
Vec2 WorldInstance::getNearestEnemyPosFromPos(Vec2 position) const {
    if (bossCamp_ && bossCamp_->isActive()) {
        const BossController* boss = bossCamp_->displayBoss().getValue();
        return boss ? boss->position() : bossCamp_->transform().position();
    }

    const EnemyCamp* nearest = nullptr;
    float nearestDistance = 0;
    for (const auto& camp : enemyCamps) {
        // Squared distances order the camps just as well without a root: a gap of (3, 4) gives 25
        // and beats (6, 0) with 36.
        const Vec2 gap = camp->transform().position() - position;
        if (camp->isAnyEnemyAlive() && (!nearest || glm::dot(gap, gap) < nearestDistance)) {
            nearest = camp.get();
            nearestDistance = glm::dot(gap, gap);
        }
    }
    if (!nearest)
        return playerSpawnPoint->position();
    // The distance was measured to the camp, but a camp with a single enemy answers with that
    // enemy's own position.
    return nearest->enemies().size() == 1 ? nearest->enemies().front()->position() : nearest->transform().position();
}

void WorldInstance::initializeGrid() const {
    WorldGrid::initialize(gridSize, searchDepth);
}

void WorldInstance::initializeFormation() {
    // This also frees every cell, so it must precede the placing of the units, or their
    // reservations would be lost.
    initializeGrid();
    unitFormation_->initialize(currentStage(), playerSpawnPoint->position(), Layers::enemyMask,
                               [this](CharacterController& character) { onUnitSpawn(character); });
    unitFormation_->onAllUnitsDieEventOnce().AddOnce(this, [this] { onAllFormationUnitDie(); });
}

void WorldInstance::resetFormation() {
    unitFormation_->reset();
    unitFormation_->start();
    // Forced after start(), so that each character ends up in BeforeStart whatever start() did.
    for (CharacterController* character : DungeonManager::getFormationCharacters())
        character->stateMachine().forceGoToState(CharacterStateId::BeforeStart);
}

// The listeners are added before the camp is initialized, so that an enemy spawned during that
// call still reaches the targets map.
void WorldInstance::initEnemyCamps() {
    for (const auto& camp : enemyCamps) {
        camp->onEnemySpawnEvent().AddListener(this, [this](EnemyController* enemy) { onUnitSpawn(*enemy); });
        camp->onEnemyDieEvent().AddListener(this,
                                            [this](EnemyController* enemy) { onKillEnemy(*enemy, enemy->enemyId()); });
        camp->initialize(currentStage().stageInfo(), mapBound);
    }
}

void WorldInstance::updateEnemyCamps(float deltaTime) {
    for (const auto& camp : enemyCamps)
        camp->update(deltaTime);
}

// Clears the previous bosses and their targets first, and returns the pattern's time limit. The
// listeners come before the spawn so that no boss is missed, and the camera target after it, since
// getCutSceneTarget() looks for a spawned boss and otherwise takes the camp itself.
float WorldInstance::summonBoss() {
    clearBossCamp();
    bossCamp_->onBossSpawnEvent().AddListener(this, [this](BossController* boss) { onUnitSpawn(*boss); });
    bossCamp_->onBossDieEvent().AddListener(this,
                                            [this](BossController* boss) { onKillEnemy(*boss, boss->enemyId()); });

    const StageInfo& stage = currentStage().stageInfo();
    const BossPatternInfo& pattern = BossPatternInfo::manager().at(stage.bossPatternId);
    bossCamp_->spawn(stage, pattern);
    _onBossSummonedEvent.fire(&StageBoss::getDisplayBoss(stage));
    DungeonGameplayUtil::setCameraCutsceneTarget(getCutSceneTarget(), stage.bossCameraFocusTime);
    return pattern.timeLimit;
}

void WorldInstance::clearFormation() {
    forget(*targets, DungeonManager::getFormationCharacters());
    unitFormation_->clear();
}

void WorldInstance::clearEnemyCamps() {
    for (const auto& camp : enemyCamps) {
        forget(*targets, camp->enemies());
        camp->clear();
    }
}

void WorldInstance::clearBossCamp() {
    // onCreated() only logs a missing boss camp, and clear() still comes through here.
    if (!bossCamp_)
        return;
    forget(*targets, bossCamp_->bosses());
    bossCamp_->clear();
}

void WorldInstance::onUnitSpawn(ITarget& target) {
    (*targets)[target.targetId()] = &target;
    // Fired after the map entry is made, so a listener can already look the target up by its id.
    _onTargetSpawnEvent.fire(&target);
}

void WorldInstance::onAllFormationUnitDie() {
    if (isInState(WorldStateID::Complete))
        return; // the result stands
    // The state still tells which fight was lost; once it is Complete, that can no longer be seen.
    tryGoToState(WorldStateID::Complete,
                 isInState(WorldStateID::FightBoss) ? CompleteStatus::BossDefeat : CompleteStatus::CombatDefeat);
}

void WorldInstance::onKillEnemy(ITarget& target, const std::string& enemyId) {
    // Only the map entry goes; the target itself is still needed for the drop below.
    targets->erase(target.targetId());
    const EnemyInfo& enemy = EnemyInfo::manager().at(enemyId);
    StatisticsController::instance().useFeature(StatisticKeys::enemyKill(enumToString(enemy.type), enemy.enemyId));
    dropItem(target);
}

void WorldInstance::dropItem(const ITarget& target) {
    // Drawn once and used for both, so the drop shown matches the reward given.
    const RewardData rewards = rewardGetter->get(true, context().random());
    RewardDispatcher::dispatch(rewards);
    CombatDrop::emit(rewards, target);
}

void WorldInstance::win() {
    const StageParam stage = currentStage(); // a listener may replace it
    // Read once, before the rewards and listeners run, so that the payout and the report agree
    // even if one of them marks the stage completed.
    const bool isFirstClear = !StageUtil::isStageCompleted(stage.worldId, stage.stage);
    const RewardData rewards = isFirstClear ? RewardData(stage.stageInfo().clearRewards) : RewardData();
    if (isFirstClear)
        RewardDispatcher::dispatch(rewards);
    StatisticsController::instance().useFeature(StatisticKeys::stageComplete(stage.worldId, stage.stage));
    _onStageCompleteEvent.fire(CompleteStatus::Win, rewards);
    if (isFirstClear)
        reportResult(stage, true);
}

void WorldInstance::lose(CompleteStatus status) {
    const StageParam stage = currentStage();
    StatisticsController::instance().useFeature(StatisticKeys::stageFailed(stage.worldId, stage.stage));
    _onStageCompleteEvent.fire(status, RewardData());
    // A defeat before the boss fight counts in the statistics and fires the event, but is not
    // reported.
    if (isFightBoss(status))
        reportResult(stage, false);
}

// Takes the caller's copy of the stage, so the result names the stage and characters that fought
// even if a listener has moved the world on.
void WorldInstance::reportResult(const StageParam& stage, bool isWin) const {
    context().sinks().stageCompleted({stage.worldId, stage.stage, isWin, stage.formationRecord().characters});
}

} // namespace Kelvo::Marchfall::Dungeon
