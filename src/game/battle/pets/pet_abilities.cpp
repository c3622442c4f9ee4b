/*
 * Runs a pet's skill as a timed state and turns the statuses named in its template into effects on
 * characters or enemies. A readiness test looks for a target, entry starts the cooldown and fixes
 * the stat row for the cast, and updates play the show actions until the duration has passed. The
 * effect itself comes from `_doSkillAction`, where a subclass picks the receivers, builds a
 * targeting record and delivers it through `doActionOnTargetIfValid`. Overrides of `_onEnterInner`
 * call the base first, because the block they read next belongs to the row that the base has just
 * fixed. Plain buffs are table rows stamped into classes by templates, and those with rules of
 * their own are written out below them.
 */
#include "core/log.h"
#include "core/random.h"
#include "core/throw_error.h"
#include "engine/scene/component_class.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/pets/pet_skill_state.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/battle_context.h"
#include "game/info/character_info.h"
#include "game/info/pet_skill_info.h"
#include "game/stats/skill_properties.h"
#include "game/stats/unit_stat_component.h"

#include <array>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {

using Id = PetStateId;
using Type = StatusEffect::Type;
using SkillStatInfoExtension::ensureGetFloat;
using SkillStatInfoExtension::ensureGetInt;

// ---- The skill ----

void PetSkillState::onCreated() {
    PetState::onCreated();
    resolveDelays(_castActions);
}

// Looks the skill up by pet id and skill index. A missing entry is logged and leaves `_skillInfo`
// null, on which `_isReady` refuses, so the skill stays uncast rather than stopping the battle.
void PetSkillState::start() {
    PetState::start();
    castStatInfo = nullptr;
    _skillInfo = PetSkillInfo::manager().tryGetValue({unit->petId(), skillIndex()});
    if (!_skillInfo) {
        logNewError<ArgumentException>(
            fmt::format("Pet Skill not found for pet, petId: {}, skillIndex: {}", unit->petId(), skillIndex()));
    }
    // An empty list is no obstacle to casting: the loops over `statuses` simply run zero times, so
    // this log is the sign that the skill gives nothing.
    if (readsStatuses() && statuses.empty())
        LogUtil::logError(fmt::format("Pet Skill names no statuses in its template, petId: {}", unit->petId()));
}

void PetSkillState::checkContent(Engine::ContentCheck& check) const {
    PetState::checkContent(check);
    if (readsStatuses() && statuses.empty())
        check.fail("it gives the statuses that its template names, but its template names none");
    // `ALL` is also the initial value of `targetClass`, so a template that leaves the field out is
    // caught here as well.
    if (singlesOutClass() && targetClass == UnitClass::ALL)
        check.fail("it singles out a class, but its template names no targetClass");
}

// Appends the show actions to what the base has gathered, since `_castActions` is a list of this
// class that the base does not know.
void PetSkillState::getActions(ActionEventList& actionEvents) const {
    PetState::getActions(actionEvents);
    ActionEventHolderExtension::appendTo(actionEvents, _castActions);
}

const PetSkillStatInfo* PetSkillState::statInfo() const {
    if (!_skillInfo)
        return nullptr;
    if (const PetSkillStatInfo* row = _skillInfo->statInfos.find(unit->star()))
        return row;
    // Logged on each call, not once. Outside a cast `properties()` comes here every time, so a
    // readiness test that reads the block repeats the message for as long as the star has no row.
    logNewError<ArgumentOutOfRangeException>(
        fmt::format("Pet Skill stat info not found for pet, petId: {}, skill index: {}, star: {}", unit->petId(),
                    skillIndex(), unit->star()));
    return _skillInfo->statInfos.empty() ? nullptr : &_skillInfo->statInfos.begin()->second;
}

// Prefers the row fixed at entry, so a star that changes during a cast cannot mix numbers of two
// rows. The empty block is static because a reference to it is returned and must outlive the call.
const PropertyBlock& PetSkillState::properties() const {
    static const PropertyBlock none;
    const PetSkillStatInfo* row = castStatInfo ? castStatInfo : statInfo();
    return row ? row->extraData : none;
}

// Requires a non-null `_skillInfo`, which it reads without a test; `_isReady` checks that first.
bool PetSkillState::isCastConditionReady() const {
    switch (_skillInfo->castCondition) {
    case PetSkillCastConditionType::OnCooldown: return !unit->isSkillInCooldown();
    case PetSkillCastConditionType::OnCooldownAndCombat:
        return !unit->isSkillInCooldown() && unit->hasMaster() && unit->formation()->isAnyFormationMemberUnitInCombat();
    }
    // A condition without a case above adds no limit of its own.
    return true;
}

// The cheap tests come first and the scan for a target last. Once the scan runs, its result
// replaces `_target` even when it is null; an earlier refusal leaves the previous target in place.
bool PetSkillState::_isReady(const std::any& /*param*/) {
    if (!_skillInfo || !unit->isWithInSkillCastArea() || !isCastConditionReady())
        return false;
    // A skill without a range of its own searches the whole map.
    const float range = _skillInfo->skillRange.value_or(CombatUtil::wholeMap);
    ITarget* found = CombatUtil::tryScanTarget(unit->position(), range, unit->targetLayerMask(),
                                               [](ITarget& candidate) { return candidate.isValid(); });
    _target = found;
    return found != nullptr;
}

// The cooldown starts at entry, so a cast that is cut short still costs it. Without a cooldown in
// the data an error is logged and the cast goes on.
void PetSkillState::_onEnterInner(Id prevState, const std::any& param) {
    PetState::_onEnterInner(prevState, param);
    if (_skillInfo && _skillInfo->cooldown) {
        unit->setSkillCooldown(*_skillInfo->cooldown);
    } else {
        logNewError<ArgumentException>(
            fmt::format("Pet Skill cooldown is not set, petId: {}, skillIndex: {}", unit->petId(), skillIndex()));
    }
    currentCastActionIndex = 0;
    // From here until `_onExit`, `properties()` answers from this row. Subclasses that read their
    // numbers on entry must therefore do so after calling this method.
    castStatInfo = statInfo();
}

void PetSkillState::_onExit(Id nextState) {
    PetState::_onExit(nextState);
    // Lets `properties()` follow the pet's current star again between casts.
    castStatInfo = nullptr;
}

void PetSkillState::_updateInner(float deltaTime) {
    // The end is tested before anything is played, so an update past the duration delivers no more
    // actions. The comparison is strict: an update exactly at the duration still runs in full. The
    // return matters because the state has just been left.
    if (stateTimerFrame() > stateDuration) {
        stateMachine().forceGoToState(Id::Idle);
        return;
    }
    PetState::_updateInner(deltaTime);
    // One update may pass several delays: with delays 3 and 5 and a clock that goes from 2 to 6,
    // both actions play at once. The loop stops at the first delay not yet reached, so the list
    // must be in order of delay. `inState` is asked again each time, as an action may end the
    // state.
    while (inState() && currentCastActionIndex < _castActions.size() &&
           hasReached(_castActions[currentCastActionIndex].delay)) {
        // The index moves on before the action plays, so the same entry is not played twice if
        // playing it leads back here.
        const ActionEventHolderDelayed& cast = _castActions[currentCastActionIndex++];
        doActionOnTargetIfValid(cast, TargetingStats::empty(), unit);
    }
}

void PetSkillState::doActionOnTargetIfValid(const ActionEventHolder& action, const TargetingStatsPtr& targetingStats,
                                            ITarget* target) const {
    // Null is accepted, which lets callers pass the result of a handle's `get()` without a test of
    // their own.
    if (target && target->isValid())
        unit->doAction(action, targetingStats, target, {});
}

// The result runs parallel to `statuses`, and callers use one index for both. With a default of 5
// and three statuses whose second key is absent from the block, the levels could be 2, 5, 3.
// Statuses that keep the default key share one number.
std::vector<int> PetSkillState::statusLevels(int defaultLevel) const {
    std::vector<int> levels;
    levels.reserve(statuses.size());
    for (const PetSkillStatus& status : statuses)
        levels.push_back(ensureGetInt(properties(), status.levelKey, defaultLevel));
    return levels;
}

// Hands the factory the block without a level or duration, unlike the overload below, which passes
// both explicitly and the block beside them.
TargetingStatsPtr PetSkillState::statusStats(Type type) const {
    return TargetingStats::createStatusEffectStats(
        unit->targetId(), StatusEffect::Factory::createRequest(type, StatusEffect::Behaviour::Default, properties()));
}

TargetingStatsPtr PetSkillState::statusStats(Type type, int level, float duration) const {
    return TargetingStats::createStatusEffectStats(
        unit->targetId(),
        StatusEffect::Factory::createRequest(type, level, StatusEffect::Behaviour::Default, duration, properties()));
}

// Takes a snapshot, so callers can deliver effects while they loop without walking the live
// groups. No formation gives an empty list, and null groups and members are skipped.
std::vector<CharacterController*> PetSkillState::formationCharacters() const {
    std::vector<CharacterController*> characters;
    if (const UnitFormationController* formation = unit->formation()) {
        for (const UnitGroupPtr& group : formation->unitGroups()) {
            if (!group)
                continue;
            for (CharacterController* character : *group) {
                if (character && character->isAlive())
                    characters.push_back(character);
            }
        }
    }
    return characters;
}

// The class filter is read once per action, and the characters are gathered before the first
// delivery.
void PetTeamBuffState::_doSkillAction(const ActionEventHolderDelayed& action) {
    const UnitClass filter = targetUnitClass();
    for (CharacterController* character : formationCharacters()) {
        if (character->matchClassFilter(filter))
            doActionOnFormationUnit(*character, action);
    }
}

void PetSquadBuffState::_doSkillAction(const ActionEventHolderDelayed& action) {
    const CharacterController* master = unit->master();
    const IFormationUnitGroup* group = master ? master->getUnitGroup() : nullptr;
    // A pet without a master, or whose master has no group, gives nothing.
    if (!group)
        return;
    const UnitClass filter = targetUnitClass();
    // A delivery may change the group, so the characters are gathered first.
    std::vector<TargetHandle> members;
    for (CharacterController* character : *group) {
        if (character && character->isAlive() && character->matchClassFilter(filter))
            members.emplace_back(character);
    }
    for (const TargetHandle& member : members) {
        // The handle is resolved again just before each delivery, so a member lost through an
        // earlier one is skipped. The cast holds because the loop above puts nothing but
        // `CharacterController` objects into the list.
        if (auto* character = static_cast<CharacterController*>(member.unit()))
            doActionOnGroupUnit(*character, action);
    }
}

namespace {

// ---- Buffs of the statuses that the template names, each at the level of its own key ----

/// The level of every status, and the duration, where the skill's block has none.
struct BuffDefaults {
    // The name under which `registerRows` adds the class made from this row.
    const char* className;
    int level;
    float duration;
};

// For the master's group.
constexpr std::array squadBuffs{
    BuffDefaults{"PetN1AbilityState", 4, 10}, BuffDefaults{"PetN2AbilityState", 4, 10},
    BuffDefaults{"PetN3AbilityState", 4, 10}, BuffDefaults{"PetR1AbilityState", 5, 10},
    BuffDefaults{"PetR2AbilityState", 5, 10}, BuffDefaults{"PetR3AbilityState", 5, 10},
    BuffDefaults{"PetR4AbilityState", 5, 10},
};

// Makes a separate type from each row, since the registry takes a type per name. Row 3, for
// instance, is `PetR1AbilityState`, with level 5 and duration 10 wherever the block has no value.
// The position in the table serves only as the template argument, so rows may be moved or added
// freely.
template <std::size_t row>
class PetSquadBuff final : public PetSquadBuffState {
    static constexpr const BuffDefaults& defaults = squadBuffs[row];

    bool readsStatuses() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetSquadBuffState::_onEnterInner(prevState, param);
        // Read once per cast and kept, so all its actions give the same levels and duration. The
        // base call above must stay first, as it fixes the row that is read here.
        levels = statusLevels(defaults.level);
        duration = ensureGetFloat(properties(), "duration", defaults.duration);
    }
    void doActionOnGroupUnit(CharacterController& character, const ActionEventHolderDelayed& action) override {
        // Builds a new record for each status and character, so no two receivers share one.
        for (std::size_t index = 0; index < statuses.size(); ++index)
            doActionOnTargetIfValid(action, statusStats(statuses[index].type, levels[index], duration), &character);
    }

    std::vector<int> levels;
    float duration = 0;
};

// For the whole formation.
constexpr std::array teamBuffs{
    BuffDefaults{"PetE2AbilityState", 5, 10},
    BuffDefaults{"PetE7AbilityState", 6, 6},
};

// Works like `PetSquadBuff`, but reaches the formation through `PetTeamBuffState`. Row 1 is
// `PetE7AbilityState`, with level 6 and duration 6 as its fallbacks.
template <std::size_t row>
class PetTeamBuff final : public PetTeamBuffState {
    static constexpr const BuffDefaults& defaults = teamBuffs[row];

    bool readsStatuses() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetTeamBuffState::_onEnterInner(prevState, param);
        levels = statusLevels(defaults.level);
        duration = ensureGetFloat(properties(), "duration", defaults.duration);
    }
    void doActionOnFormationUnit(CharacterController& character, const ActionEventHolderDelayed& action) override {
        for (std::size_t index = 0; index < statuses.size(); ++index)
            doActionOnTargetIfValid(action, statusStats(statuses[index].type, levels[index], duration), &character);
    }

    std::vector<int> levels;
    float duration = 0;
};

// ---- A buff for the whole formation whose level and duration are the block's own ----

struct BlockBuff {
    const char* className;
};

// These rows hold no fallback numbers, because `PetBlockBuff` passes none to `statusStats`.
constexpr std::array blockBuffs{BlockBuff{"PetL14AbilityState"}, BlockBuff{"PetU7AbilityState"}};

// Keeps nothing from entry: the block is read at each delivery, and still stays the same
// throughout a cast because the base has fixed the row.
template <std::size_t row>
class PetBlockBuff final : public PetTeamBuffState {
    bool readsStatuses() const override { return true; }
    void doActionOnFormationUnit(CharacterController& character, const ActionEventHolderDelayed& action) override {
        for (const PetSkillStatus& status : statuses)
            doActionOnTargetIfValid(action, statusStats(status.type), &character);
    }
};

// The fold expands to one `addAs` call per index, so two rows give `Class<0>` and `Class<1>`, each
// under its own row's name. `rows` is a reference template argument, so the tables must have
// static storage.
template <template <std::size_t> class Class, auto& rows, std::size_t... row>
void registerRows(Engine::ComponentRegistry& registry, std::index_sequence<row...>) {
    (registry.addAs<Class<row>>(rows[row].className), ...);
}

// ---- The abilities with rules of their own ----

/// Whether the master has a last target that is still valid.
ITarget* masterTarget(const PetUnitController& pet) {
    const CharacterController* master = pet.master();
    return master ? master->lastCombatTarget.getValid() : nullptr;
}

/// Weakens everything in a circle around the master's target, with each of the statuses that its template names.
class PetE1AbilityState final : public PetSkillState {
    bool readsStatuses() const override { return true; }
    // Both conditions are needed: the base scan accepts any valid target in range, while the
    // effect is centred on the master's target, which may be another one.
    bool _isReady(const std::any& param) override { return masterTarget(*unit) && PetSkillState::_isReady(param); }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetSkillState::_onEnterInner(prevState, param);
        radius = ensureGetFloat(properties(), "radius", 0);
        levels = statusLevels(5);
        duration = ensureGetFloat(properties(), "duration", 6);
        // Taken at entry and held for the cast, so the effect does not jump when the master turns
        // to another target.
        remembered = masterTarget(*unit);
    }
    void _doSkillAction(const ActionEventHolderDelayed& action) override {
        for (std::size_t index = 0; index < statuses.size(); ++index) {
            // Wraps the status record in a full circle of 360 degrees, delivered at the remembered
            // target. Each status gets an area of its own. Without a "radius" in the block the
            // radius is 0.
            const auto area =
                SectorAreaTargetingStats::create(*statusStats(statuses[index].type, levels[index], duration), 360,
                                                 radius, unit->targetLayerMask(), UnitClass::ALL);
            doActionOnTargetIfValid(action, area, remembered.get());
        }
    }
    void _onExit(Id nextState) override {
        PetSkillState::_onExit(nextState);
        // Drops the target so that nothing is carried over from this cast.
        remembered.reset();
    }

    float radius = 0;
    std::vector<int> levels;
    float duration = 0;
    TargetHandle remembered;
};

/// Marks the enemies around the master's target with the status that its template names: punishment.
class PetU5AbilityState final : public PetSkillState {
    bool readsStatuses() const override { return true; }
    bool _isReady(const std::any& param) override {
        ITarget* found = masterTarget(*unit);
        if (!found)
            return false;
        // Remembered during the readiness test rather than at entry, and even if the base then
        // refuses. Without a master's target the earlier one is kept, but the test fails.
        remembered = found;
        return PetSkillState::_isReady(param);
    }
    void _doSkillAction(const ActionEventHolderDelayed& action) override {
        for (const PetSkillStatus& status : statuses) {
            // Level and duration are left to the block, and the area is filtered by `E_ALL`, where
            // `PetE1AbilityState` uses `ALL`.
            const auto area = SectorAreaTargetingStats::create(*statusStats(status.type), 360,
                                                               ensureGetFloat(properties(), "radius", 0),
                                                               unit->targetLayerMask(), UnitClass::E_ALL);
            doActionOnTargetIfValid(action, area, remembered.get());
        }
    }

    TargetHandle remembered;
};

/// The first status that its template names (holy immunity) for everyone, and the others (a barrier) for those of
/// one affiliation. Each reads its level from the block, under its own name or else as "statusEffectLevel".
class PetE5AbilityState final : public PetSkillState {
    bool readsStatuses() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetSkillState::_onEnterInner(prevState, param);
        // `duration` belongs to the first status alone; the others last for `barrierDuration`.
        // Both fall back to 4.
        duration = properties().getFloat("duration", 4);
        affiliation = properties().getString("affiliation", std::string("Clerics"));
        barrierDuration = properties().getFloat("barrierDuration", 4);
    }
    void _doSkillAction(const ActionEventHolderDelayed& action) override {
        using SkillStatInfoExtension::statusEffectLevel_statusType;
        // `front()` on an empty vector is undefined behaviour, so this return must stay ahead of
        // it.
        if (statuses.empty())
            return;
        // The order in the template decides who gets what. With three statuses, a character of the
        // chosen affiliation gets all three and any other gets just the first.
        const Type forAll = statuses.front().type;
        for (CharacterController* character : formationCharacters()) {
            doActionOnTargetIfValid(
                action, statusStats(forAll, statusEffectLevel_statusType(properties(), forAll), duration), character);
            const CharacterInfo* info = CharacterInfo::manager().tryGetValue(character->characterId());
            // A character without an info entry counts as an outsider and keeps the first status
            // only.
            if (!info || info->affiliationId != affiliation)
                continue;
            for (std::size_t index = 1; index < statuses.size(); ++index) {
                const Type type = statuses[index].type;
                doActionOnTargetIfValid(
                    action, statusStats(type, statusEffectLevel_statusType(properties(), type), barrierDuration),
                    character);
            }
        }
    }

    float duration = 0;
    std::string affiliation;
    float barrierDuration = 0;
};

/// The statuses that its template names for every character of one living group, picked at random at each cast.
class PetRandomGroupState : public PetSkillState {
    bool readsStatuses() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetSkillState::_onEnterInner(prevState, param);
        // Cleared first, so that a cast that finds no living group does not fall back on the group
        // of the previous one.
        picked.reset();
        std::vector<UnitGroupPtr> alive;
        if (const UnitFormationController* formation = unit->formation()) {
            for (const UnitGroupPtr& group : formation->unitGroups()) {
                if (group && group->isAlive())
                    alive.push_back(group);
            }
        }
        // The choice is made at entry, so all actions of a cast go to the same group. The list's
        // size bounds the random index, and an empty list is never asked for one.
        if (!alive.empty())
            picked = alive[static_cast<std::size_t>(unit->context().random().next(static_cast<int>(alive.size())))];
    }
    void _doSkillAction(const ActionEventHolderDelayed& action) override {
        // Null both when nothing was picked and when the group has since been destroyed; the weak
        // pointer does not keep it alive. A group that died after the pick is turned away here
        // too.
        const UnitGroupPtr group = picked.lock();
        if (!group || !group->isAlive()) {
            LogUtil::logError("Target formation unit is not valid or dead, cannot cast skill.");
            return;
        }
        // Copied into handles before the first delivery, because a delivery may change the group
        // while it is being walked.
        std::vector<TargetHandle> members(group->begin(), group->end());
        for (const PetSkillStatus& status : statuses) {
            const TargetingStatsPtr stats = statusStats(status.type);
            // Each member gets its own clone, since a record is held by shared pointer and a
            // change made for one receiver would otherwise show in the others.
            for (const TargetHandle& member : members)
                doActionOnTargetIfValid(action, stats->clone(), member.get());
        }
    }

    std::weak_ptr<IFormationUnitGroup> picked;
};

// Two types with one behaviour, because each ability is registered as a type of its own.
class PetE6AbilityState final : public PetRandomGroupState {};
class PetL4AbilityState final : public PetRandomGroupState {};

/// Hides one living character, picked at random at each cast, with the statuses that its template names.
class PetL5AbilityState final : public PetSkillState {
    bool readsStatuses() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetSkillState::_onEnterInner(prevState, param);
        const std::vector<CharacterController*> characters = formationCharacters();
        // An empty handle stands for nobody to pick, and the delivery then does nothing. The pick
        // is made once, so all statuses and actions of a cast go to the same character.
        picked = characters.empty() ? TargetHandle()
                                    : TargetHandle(characters[static_cast<std::size_t>(
                                          unit->context().random().next(static_cast<int>(characters.size())))]);
    }
    void _doSkillAction(const ActionEventHolderDelayed& action) override {
        for (const PetSkillStatus& status : statuses)
            doActionOnTargetIfValid(action, statusStats(status.type), picked.get());
    }

    TargetHandle picked;
};

/// Strengthens everyone with the statuses that its template names, each at the level of its own key, as long as
/// enough of them still stand.
class PetE3AbilityState final : public PetTeamBuffState {
    bool readsStatuses() const override { return true; }
    bool _isReady(const std::any& param) override {
        // The threshold is read here, so that the first cast heeds it too.
        const int threshold = properties().getInt("aliveUnitCount", 30);
        // The comparison is strict: with the fallback of 30, a cast needs at least 31 living
        // units. The count comes before the base test, so the scan for a target is skipped when
        // too few stand.
        return aliveUnitCount() > threshold && PetTeamBuffState::_isReady(param);
    }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetTeamBuffState::_onEnterInner(prevState, param);
        // The state object is used again for later casts. Without this, new levels would be
        // appended behind the old ones, and the index shared with `statuses` would keep reading
        // the first cast's values.
        levels.clear();
        for (const PetSkillStatus& status : statuses)
            levels.push_back(properties().getInt(status.levelKey, 5));
        duration = properties().getFloat("duration", 8);
    }
    void doActionOnFormationUnit(CharacterController& character, const ActionEventHolderDelayed& action) override {
        for (std::size_t index = 0; index < statuses.size(); ++index)
            doActionOnTargetIfValid(action, statusStats(statuses[index].type, levels[index], duration), &character);
    }
    // Counts through the master's formation and adds up the groups' living units. Without a master
    // or formation the result is 0, which fails any threshold of 0 or more.
    int aliveUnitCount() const {
        int count = 0;
        const CharacterController* master = unit->master();
        if (const UnitFormationController* formation = master ? master->getFormation() : nullptr) {
            for (const UnitGroupPtr& group : formation->unitGroups())
                count += group ? group->totalAliveUnitCount() : 0;
        }
        return count;
    }

    std::vector<int> levels;
    float duration = 0;
};

/// More damage for each attack its owner makes, until its time is up.
class TimedDamageBonus final : public UnitPassiveEvent {
public:
    // `expiry` is a moment on the `DungeonTime` clock, not a length: a bonus of 8 given at time
    // 100 takes 108.
    TimedDamageBonus(float bonus, float expiry)
        : UnitPassiveEvent(Type::OnBeforeApplyEffect, TriggerMode::Repeated), bonus(bonus), expiry(expiry) {}

    float expiryTime() const { return expiry; }

private:
    void doOwnerAction(UnitController& /*owner*/, Param* param) override {
        // It tests its own time, rather than wait for a later cast to end it.
        if (DungeonTime::time() >= expiry) {
            // The attack that finds the time up gets no bonus. With an expiry of 108, one at 107.9
            // is still strengthened and one at exactly 108 is not.
            setExpired();
            return;
        }
        // Yields null for a null parameter as well as for one of another kind, and both are
        // ignored.
        auto* before = dynamic_cast<BeforeApplyEffectParam*>(param);
        if (!before)
            return;
        TargetingStats& stats = before->targetingStats;
        // Records that carry no damage, such as pure status records, are left alone. The request
        // is changed in place, which is why the hook listens before the effect is applied.
        if (hasFlag(stats.info.actionType, TargetingStatsType::Damage) && stats.attackRequest)
            stats.attackRequest->multipliers.finalValue.addSumOfBaseAddValue(bonus);
    }

    float bonus;
    float expiry;
};

/// The statuses that its template names (haste) for those of its `targetClass` (the melee), and more damage for a
/// while.
class PetE4AbilityState final : public PetTeamBuffState {
    bool readsStatuses() const override { return true; }
    bool singlesOutClass() const override { return true; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        PetTeamBuffState::_onEnterInner(prevState, param);
        levels.clear();
        for (const PetSkillStatus& status : statuses)
            levels.push_back(properties().getInt(status.levelKey, 4));
        // Despite its name it is used as an amount to add: it becomes the `bonus` that the hook
        // adds to the final value.
        conditionDamageMultiplier = properties().getFloat("conditionDamageMultiplier", 1);
        // The same length serves the statuses and the damage bonus. With the fallback of 0, the
        // bonus has already run out at its first event.
        duration = ensureGetFloat(properties(), "duration", 0);
    }
    void doActionOnFormationUnit(CharacterController& character, const ActionEventHolderDelayed& action) override {
        for (std::size_t index = 0; index < statuses.size(); ++index)
            doActionOnTargetIfValid(action, statusStats(statuses[index].type, levels[index], duration), &character);
        auto hook = std::make_shared<TimedDamageBonus>(conditionDamageMultiplier, DungeonTime::time() + duration);
        // The hook is shared between the character and this state's list, so that `onFrame` can
        // end it even if the character makes no further attack.
        character.assignPassiveEvent(hook);
        passiveEvents.push_back(std::move(hook));
    }
    void onFrame() override {
        const float now = DungeonTime::time();
        std::erase_if(passiveEvents, [now](const std::shared_ptr<TimedDamageBonus>& hook) {
            // Keeps a hook while its time lies strictly ahead, which matches the `>=` test inside
            // the hook: both treat the exact moment of expiry as over. Hooks that ended themselves
            // are dropped from the list here as well.
            if (hook->expiryTime() > now && !hook->isExpired())
                return false;
            hook->setExpired();
            return true;
        });
    }

    std::vector<int> levels;
    float conditionDamageMultiplier = 0;
    float duration = 0;
    std::vector<std::shared_ptr<TimedDamageBonus>> passiveEvents;
};

} // namespace

// A new table row is picked up through the table's size, whereas a class with rules of its own has
// to be added to the list by hand.
void registerPetAbilities(Engine::ComponentRegistry& registry) {
    registerRows<PetSquadBuff, squadBuffs>(registry, std::make_index_sequence<squadBuffs.size()>());
    registerRows<PetTeamBuff, teamBuffs>(registry, std::make_index_sequence<teamBuffs.size()>());
    registerRows<PetBlockBuff, blockBuffs>(registry, std::make_index_sequence<blockBuffs.size()>());
    registry.add<PetE1AbilityState, PetU5AbilityState, PetE5AbilityState, PetE6AbilityState, PetL4AbilityState,
                 PetL5AbilityState, PetE3AbilityState, PetE4AbilityState>();
}

} // namespace Kelvo::Marchfall::Dungeon
