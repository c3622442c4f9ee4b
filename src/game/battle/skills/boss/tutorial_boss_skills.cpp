#include "core/containers/property_block.h"
#include "engine/scene/component_class.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/skills/boss/boss_skill_shapes.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/battle_sinks.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/stats/skill_properties.h"
#include "game/stats/status_request.h"
#include "game/stats/unit_stat_component.h"
#include "runtime/scheduler/schedulers.h"

// The boss of the opening tutorial. Nothing it does is meant to be survived: its blows are fixed and vast, and the
// tutorial decides who may die of them. Each skill tells the tutorial when it hits and when its cast is over.

namespace Kelvo::Marchfall::Dungeon {

using Id = BossStateId;
namespace Props = SkillStatInfoExtension;

namespace {

void announce(const std::string& eventId) {
    DungeonManager::context().sinks().tutorialEvent(eventId);
}

constexpr int overwhelmingDamage = 100000000;

/// Announces the end of its cast a frame after it is left, once the boss has moved on.
class TutorialBossSkillState : public BossSkillState {
protected:
    void _onExit(Id nextState) override {
        BossSkillState::_onExit(nextState);
        NextFrame::execute([eventId = castEndEvent] { announce(eventId); });
    }

    std::string castEndEvent = "Boss_TutorialAbilityState_CastEnd";

    ENGINE_FIELDS(BossSkillState, castEndEvent)
};

/// A fixed blow that announces each hit.
class TutorialStrikingSkillState : public TutorialBossSkillState {
protected:
    TargetingStatsPtr fixedAttack(TargetingStats::OnHit onHit) const {
        return TargetingStats::createAttackStats(
            unit->targetId(),
            AttackRequest::createStatic(BigInt(damage), StatusEffect::Type::Unknown, IgnoreType::None),
            std::move(onHit));
    }
    TargetingStats::OnHit announceHit() const {
        return [eventId = onHitEvent](const HitResponse&) { announce(eventId); };
    }

    int damage = overwhelmingDamage;
    std::string onHitEvent = "Boss_TutorialAbilityState_OnHit";

    ENGINE_FIELDS(TutorialBossSkillState, onHitEvent)
};

/// Wipes out the player's squads: every soldier of the formation takes the blow, and falls whatever protects it.
class Boss_TutorialAbilityState_3 final : public TutorialStrikingSkillState {
public:
    void getActions(ActionEventList& actionEvents) const override {
        TutorialStrikingSkillState::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, _castActions);
    }

private:
    void onCreated() override {
        TutorialStrikingSkillState::onCreated();
        for (ActionEventHolderDelayed& action : _castActions)
            action.delay = eventTimeOr(action.delayKey, action.delay);
    }
    void start() override {
        TutorialStrikingSkillState::start();
        damage = Props::ensureGetInt(properties(), "damage", overwhelmingDamage);
    }
    void _onEnterInner(Id prevState, const std::any& param) override {
        TutorialStrikingSkillState::_onEnterInner(prevState, param);
        currentCastActionIndex = 0;
    }
    void _updateInner(float deltaTime) override {
        TutorialStrikingSkillState::_updateInner(deltaTime);
        while (inState() && currentCastActionIndex < _castActions.size() &&
               hasReached(_castActions[currentCastActionIndex].delay))
            doActionOnAttackTarget(_castActions[currentCastActionIndex++], fixedAttack({}));
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        if (!DungeonManager::instance())
            return;
        const TargetingStatsPtr stats = fixedAttack(onHitCallback());
        std::vector<TargetHandle> characters;
        for (const UnitGroupPtr& group : DungeonManager::getFormation().unitGroups()) {
            if (!group)
                continue;
            for (CharacterController* character : *group) {
                if (character)
                    characters.emplace_back(character);
            }
        }
        for (const TargetHandle& character : characters)
            doActionOnSpecificIfValid(action, stats, character.get());
    }

    /// Outlives the cast and the boss, so it holds nothing of either.
    TargetingStats::OnHit onHitCallback() const {
        return [eventId = onHitEvent](const HitResponse& response) {
            announce(eventId);
            const WorldInstance* world = DungeonManager::getWorld();
            auto* soldier = world ? dynamic_cast<CharacterController*>(world->tryGetUnit(response.targetId)) : nullptr;
            if (!soldier || soldier->characterType() != CharacterType::Squad)
                return;
            // Only the ban that the tutorial laid is taken back; a soldier that had none keeps its count at 0.
            if (const int bans = soldier->stat().banDeathCount(); bans > 0)
                soldier->stat().setBanDeathCount(bans - 1);
            soldier->forceDie();
        };
    }

    std::size_t currentCastActionIndex = 0;
    std::vector<ActionEventHolderDelayed> _castActions;

    ENGINE_FIELDS(TutorialStrikingSkillState, _castActions)
};

/// A fixed blow over a half circle (4) or a whole one (5) before the boss.
template <int skill, int angle>
class TutorialAreaStrikeState final : public TutorialStrikingSkillState {
    int skillIndex() const override { return skill; }

    void start() override {
        TutorialStrikingSkillState::start();
        damage = Props::ensureGetInt(properties(), "damage", overwhelmingDamage);
        radius = Props::ensureGetFloat(properties(), "radius", 40);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        doActionOnAttackTarget(action, SectorAreaTargetingStats::create(*fixedAttack(announceHit()), angle, radius,
                                                                        unit->targetLayerMask()));
    }

    float radius = 40;
};

using Boss_TutorialAbilityState_4 = TutorialAreaStrikeState<4, 180>;
using Boss_TutorialAbilityState_5 = TutorialAreaStrikeState<5, 360>;

/// Wraps the boss in a blessing of shields for `duration` seconds.
class Boss_TutorialAbilityState_6 final : public TutorialBossSkillState {
    int skillIndex() const override { return 6; }

    void _doAction(const ActionEventHolderDelayed& action) override {
        const auto blessing = TargetingStats::createStatusEffectStats(
            unit->targetId(), StatusEffect::Factory::createRequest(StatusEffect::Type::ArchdruidBlessing, 1,
                                                                   StatusEffect::Behaviour::Default, duration, "Shield",
                                                                   PropertyBlock()));
        doActionOnSelf(action, blessing);
    }

    float duration = 0;

    ENGINE_FIELDS(TutorialBossSkillState, duration)
};

} // namespace

void registerTutorialBossSkills(Engine::ComponentRegistry& registry) {
    registry.add<Boss_TutorialAbilityState_3, Boss_TutorialAbilityState_6>();
    registry.addAs<Boss_TutorialAbilityState_4>("Boss_TutorialAbilityState_4");
    registry.addAs<Boss_TutorialAbilityState_5>("Boss_TutorialAbilityState_5");
}

} // namespace Kelvo::Marchfall::Dungeon
