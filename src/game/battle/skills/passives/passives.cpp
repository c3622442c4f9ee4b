// The passive shapes, and every hero, squad and boss passive as a row over one of them.

#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/skills/passives/passive_templates.h"
#include "game/battle/skills/skill_rows.h"
#include "game/battle/skills/skill_util.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/info/enemy_skill_info.h"
#include "game/stats/status_request.h"

namespace Kelvo::Marchfall::Dungeon::Skill {
namespace {

using StatusEffect::Type;
namespace Factory = StatusEffect::Factory;

// Builds the record that the lasting-buff passives hand out: it carries the sender's id and a
// passive status request filled from `properties`. Nothing is applied here; the status reaches a
// unit only when an event delivers the record.
TargetingStatsPtr lastingStatus(const UnitController& sender, Type type, const PropertyBlock& properties) {
    return TargetingStats::createStatusEffectStats(sender.targetId(),
                                                   Factory::createPassiveStatusRequest(type, properties));
}

// Differs from `lastingStatus` only in the request, which is made with the default behaviour.
// Revive and Unbreakable use it.
TargetingStatsPtr defaultStatus(const UnitController& sender, Type type, const PropertyBlock& properties) {
    return TargetingStats::createStatusEffectStats(
        sender.targetId(), Factory::createRequest(type, StatusEffect::Behaviour::Default, properties));
}

/// A trigger that hands the record to its owner through the passive's actions. It outlives neither the passive's
/// component nor, being the unit's, the unit's life.
UnitPassiveEventPtr deliverToOwner(PassiveSkill& passive, UnitPassiveEvent::Type type, TargetingStatsPtr record) {
    // The event owns its share of the record through the closure, while the passive is held only
    // by handle, so a waiting event doesn't keep the passive alive.
    return std::make_shared<UnitPassiveEventNoParam>(
        type, UnitPassiveEvent::TriggerMode::Once,
        [self = Engine::Handle<PassiveSkill>(&passive), record = std::move(record)](UnitController& owner) {
            // Once the passive is gone the event still runs but delivers nothing.
            if (PassiveSkill* alive = self.get())
                alive->doAllActions(record, owner);
        });
}

// With `copyEach` every receiver's event gets its own clone, so a change to one record stays with
// one unit. Without it all the events point to the same record, and a change made through one is
// seen by the others. For four living receivers that means four clones or one shared record.
void assignEach(PassiveSkill& passive, const UnitHandles& receivers, const TargetingStatsPtr& record, bool copyEach) {
    for (const TargetHandle& handle : receivers) {
        // The handle may no longer lead to a unit, and a dead unit gets no event, so both are
        // skipped without stopping the loop.
        UnitController* receiver = handle.unit();
        if (receiver && receiver->isAlive())
            receiver->assignPassiveEvent(
                deliverToOwner(passive, UnitPassiveEvent::Type::OnAssign, copyEach ? record->clone() : record));
    }
}

// Only arms the revival: the status is built now, with the numbers of this moment, and waits in
// the event until the owner dies. The event is a `Once` trigger, so a second death isn't answered
// by the same registration.
void registerRevive(CharacterPassiveSkill& passive, CharacterController& owner, const PropertyBlock& properties) {
    owner.assignPassiveEvent(
        deliverToOwner(passive, UnitPassiveEvent::Type::OnDead, defaultStatus(owner, Type::Revive, properties)));
}

} // namespace

void SelfPersistentBuffCharacterPassive_OnAssign::_execute() {
    // The owner is the sender of the status as well as its receiver.
    const TargetingStatsPtr record = lastingStatus(owner(), constants.buffType, extraData());
    if (owner().isAlive())
        owner().assignPassiveEvent(deliverToOwner(*this, UnitPassiveEvent::Type::OnAssign, record));
}

void TeamPersistentBuffPassive_OnAssign::_execute() {
    // Without a class filter the whole formation is asked for, and `true` gives each member its
    // own clone.
    assignEach(*this, formationUnits(owner()), lastingStatus(owner(), constants.buffType, extraData()), true);
}

void CharacterClassPersistentBuffPassive_OnAssign::_execute() {
    // `characterClass` narrows the receivers before `assignEach` drops the dead ones; `false`
    // keeps one record for all of them.
    assignEach(*this, formationUnits(owner(), constants.characterClass),
               lastingStatus(owner(), constants.buffType, extraData()), false);
}

void SelfReviveCharacterPassive_OnDead::_execute() {
    registerRevive(*this, owner(), extraData());
}

void Squad66Passive::_execute() {
    registerRevive(*this, owner(), extraData());
}

void SelfUnbreakablePassive_OnBeforeDie::_execute() {
    // The status is ready before the killing blow and is delivered from the `OnBeforeDie` event,
    // not from `OnDead` as a revival is.
    owner().assignPassiveEvent(deliverToOwner(*this, UnitPassiveEvent::Type::OnBeforeDie,
                                              defaultStatus(owner(), Type::Unbreakable, extraData())));
}

} // namespace Kelvo::Marchfall::Dungeon::Skill

namespace Kelvo::Marchfall::Dungeon::Passive {

void BossPropertiesPassive::onUnitSet(const EnemySkillInfo& row) {
    // Keeps its own copy of the row's numbers, so later calls to `properties()` don't need the
    // row.
    skillProperties = row.extraData;
}

const PropertyBlock& BossPropertiesPassive::properties() const {
    // A static empty block lets the function return a reference even when the boss has no row.
    // Callers then build their request from an empty block and need no check of their own.
    static const PropertyBlock none;
    return skillProperties ? *skillProperties : none;
}

void SelfPersistentBuffBossPassive_OnAssign::_execute() {
    if (!owner().isAlive())
        return;
    const TargetingStatsPtr record = TargetingStats::createStatusEffectStats(
        owner().targetId(), StatusEffect::Factory::createPassiveStatusRequest(buffType, properties()));
    owner().assignPassiveEvent(std::make_shared<UnitPassiveEventNoParam>(
        UnitPassiveEvent::Type::OnAssign, UnitPassiveEvent::TriggerMode::Once,
        [self = Engine::Handle<PassiveSkill>(this), record](UnitController& boss) {
            if (PassiveSkill* alive = self.get())
                alive->doAllActions(record, boss);
        }));
}

void TargetNerfBossPassive_OnAfterDealDamage::_execute() {
    // One record is built here and delivered again for every hit that follows, so it must not be
    // made to hold anything about a single target.
    const TargetingStatsPtr record = TargetingStats::createStatusEffectStats(
        owner().targetId(), StatusEffect::Factory::createPassiveStatusRequest(nerfType, properties()));
    if (!owner().isAlive())
        return;
    // `Repeated` keeps the event in place after it fires, unlike the `Once` events of the lasting
    // buffs.
    owner().assignPassiveEvent(std::make_shared<AfterDealDamagePassiveEvent>(
        UnitPassiveEvent::TriggerMode::Repeated,
        [self = Engine::Handle<PassiveSkill>(this), record](UnitController&, UnitPassiveEvent::DealDamageParam& dealt) {
            // A delivery may end the battle: the targets are held by handle meanwhile.
            boost::container::small_vector<TargetHandle, 3> hit;
            // All targets are gathered before the first delivery, so the log isn't read while
            // deliveries run. Each log entry counts for itself: entries for A hit, B without the
            // hit flag and A hit again give A, A, and A is delivered to twice.
            for (const CombatEffectSystem::CombatResultLog& log : dealt.result.logs()) {
                if (log.target && hasFlag(log.type, CombatEffectSystem::ResultType::Hit))
                    hit.emplace_back(log.target);
            }
            for (const TargetHandle& handle : hit) {
                // Looked up anew for each target, because the delivery before may have removed the
                // passive or the next target.
                PassiveSkill* alive = self.get();
                if (ITarget* target = handle.get(); alive && target)
                    alive->doAllActions(record, *target);
            }
        }));
}

void SenderClassDamageUpdateBossPassive_OnBeforeTakeEffects::_execute() {
    if (!owner().isAlive())
        return;
    owner().assignPassiveEvent(std::make_shared<BeforeTakeEffectPassiveEvent>(
        UnitPassiveEvent::TriggerMode::Repeated,
        [this, self = Engine::Handle<PassiveSkill>(this)](UnitController& boss,
                                                          UnitPassiveEvent::BeforeTakeEffectParam& param) {
            TargetingStats& incoming = param.targetingStats;
            const WorldInstance* world = DungeonManager::getWorld();
            UnitController* sender = world ? world->tryGetUnit(incoming.info.senderId) : nullptr;
            // `self` is tested before any member is read, since `this` alone can't tell whether
            // the passive still exists. The test of `attackRequest` is what allows the write to
            // its multipliers below.
            if (!self || !sender || incoming.info.actionType != TargetingStatsType::Damage || !incoming.attackRequest)
                return;
            // The order in the template matters. If a sender matches a first entry of 0.5 and a
            // second of -0.5, only the 0.5 counts.
            for (const SenderClassDamageMultiplier& entry : senderClassDamageMultipliers) {
                if (!sender->matchClassFilter(entry.filter))
                    continue;
                // The actions carry an empty record, and they play only when an entry matches.
                doAllActions(TargetingStats::empty(), boss);
                incoming.attackRequest->multipliers.passiveAdditive.addSumOfBaseAddValue(entry.value);
                return;
            }
        }));
}

} // namespace Kelvo::Marchfall::Dungeon::Passive

namespace Kelvo::Marchfall::Dungeon {
namespace {

// Each array is passed to `registerNames` as a template argument, and every index becomes a class
// of its own: "Squad15AbilityState" is index 2 of this shape. A new passive of the shape needs
// only its name here and its constants in its template.
constexpr const char* selfBuffs[]{"Squad5Passive",  "Squad8Passive",  "Squad15AbilityState", "Squad68Passive",
                                  "Squad81Passive", "Squad85Passive", "Squad110Passive"};

constexpr const char* teamBuffs[]{"Hero1003Passive", "Squad64Passive", "Squad79Passive"};

constexpr const char* classBuffs[]{"Squad2Passive",  "Squad22Passive", "Squad27Passive", "Squad35Passive",
                                   "Squad39Passive", "Squad48Passive", "Squad80Passive", "Squad122Passive"};

// The bosses' passives that are a shape and nothing more. Their templates give their constants.

constexpr const char* bossBuffs[]{"Boss20Passive_101",
                                  "Boss35Passive_101",
                                  "Boss46Passive",
                                  "Boss51Passive",
                                  "Boss62Passive",
                                  "Boss63Passive_101",
                                  "Boss69Passive_101",
                                  "Boss96Passive_101",
                                  "Boss98Passive",
                                  "Boss114Passive_101",
                                  "Boss117Passive",
                                  "Boss122Passive",
                                  "Boss123Passive",
                                  "Boss_ChallengeDungeon_1003Passive_101",
                                  "Boss_ChallengeDungeon_1003Passive_103",
                                  "Boss_ChallengeDungeon_1006Passive_101",
                                  "Boss_ChallengeDungeon_1006Passive_105",
                                  "Boss_ChallengeDungeon_1008Passive_101",
                                  "Boss_ChallengeDungeon_1015Passive_101",
                                  "Boss_ChallengeDungeon_1015Passive_104",
                                  "Boss_ChallengeDungeon_1020Passive_101",
                                  "Boss_ChallengeDungeon_1020Passive_104",
                                  "Boss_SideDungeon_Artifact_1Passive",
                                  "Boss_SideDungeon_Coins_1Passive",
                                  "Boss_SideDungeon_EXP_1Passive_101",
                                  "Boss_SideDungeon_EXP_1Passive_102",
                                  "Boss_SideDungeon_MasteryOrc_1Passive_102",
                                  "Boss_SideDungeon_PetPassive_101"};

constexpr const char* bossNerfs[]{"Boss33Passive"};

// Each of these bosses also has a `_101` passive among `bossBuffs`, so the two are registered as
// separate components.
constexpr const char* senderClassPassives[]{"Boss20Passive_102", "Boss35Passive_102", "Boss63Passive_102",
                                            "Boss96Passive_102"};

} // namespace

void registerPassiveSkills(Engine::ComponentRegistry& registry) {
    using namespace Skill;
    // These three take no constants from a template, so the classes are registered directly and
    // not through a list of names.
    registry.add<SelfReviveCharacterPassive_OnDead, SelfUnbreakablePassive_OnBeforeDie, Squad66Passive>();
    registerNames<SelfPersistentBuffCharacterPassive_OnAssign, selfBuffs>(registry);
    registerNames<TeamPersistentBuffPassive_OnAssign, teamBuffs>(registry);
    registerNames<CharacterClassPersistentBuffPassive_OnAssign, classBuffs>(registry);
    registerNames<Passive::SelfPersistentBuffBossPassive_OnAssign, bossBuffs>(registry);
    registerNames<Passive::TargetNerfBossPassive_OnAfterDealDamage, bossNerfs>(registry);
    registerNames<Passive::SenderClassDamageUpdateBossPassive_OnBeforeTakeEffects, senderClassPassives>(registry);
    Passive::registerBossPassives(registry);
}

} // namespace Kelvo::Marchfall::Dungeon
