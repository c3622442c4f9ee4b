#pragma once

#include "engine/content/content_check.h"
#include "game/battle/effects/targeting_stats.h"
#include "game/battle/skills/skill_util.h"
#include "game/battle/units/character_controller.h"
#include "game/stats/skill_properties.h"
#include "game/stats/status_request.h"

#include <optional>

// What the abilities and the critical attacks of heroes and squads are built from.

namespace Kelvo::Marchfall::Dungeon::Skill {

/// The facts that tell one skill of a shape from another. The unit's template gives them, from the same place in
/// content as the skill's numbers, so that one edit there changes the skill.
struct SkillConstants {
    StatusEffect::Type statusType{};        ///< what it gives or inflicts
    UnitClass targetClass = UnitClass::ALL; ///< whom a team buff reaches, or whom a bonus counts against
    bool readsForwardAngle = false;         ///< "forwardAngle" opens its sector; otherwise it is a full circle
    bool snaps = false;                     ///< it jumps next to its target at `snapConfig`'s time
    std::optional<StatusEffect::Tag> bonusTag{};
};

/// A skill state whose deliveries report back their hits, so that it can follow them with more: statuses on whoever
/// was hit, on the caster or on the formation. The first-hit actions play once a cast, for the first unit that reports
/// a hit; the on-hit actions for every unit.
///
/// Its numbers are read from the skill's properties once, when the unit is bound. A hit that reports back after the
/// cast, even after the caster's life, finds the state by handle and the caster by id, and does nothing once either is
/// gone.
template <class Base>
class HitCallbackState : public Base {
public:
    void getActions(ActionEventList& actionEvents) const override {
        Base::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, onFirstHitActionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, onHitActionEvents);
    }

protected:
    /// Whether a hit with these flags is followed by nothing.
    virtual bool dropsHit(CombatEffectSystem::ResultType flags) const = 0;
    /// The record of the cast, made at each entry.
    virtual TargetingStatsPtr createTargetingStats() = 0;
    /// What the on-hit actions carry for one unit hit; null carries nothing.
    virtual TargetingStatsPtr onHit_createTargetingStats(const HitResponse& /*response*/) { return nullptr; }
    /// Reads the numbers of the skill. Runs each time the unit is bound.
    virtual void readNumbers() {}
    /// Whether it gives a status of `statusType`, which its template must then name.
    virtual bool givesStatus() const { return false; }
    void checkContent(Engine::ContentCheck& check) const override {
        Base::checkContent(check);
        if (givesStatus() && constants.statusType == StatusEffect::Type::Unknown)
            check.fail("it gives a status, but its template names no statusType");
    }

    virtual void _onHit(const HitResponse& response) {
        const TargetingStatsPtr stats = onHit_createTargetingStats(response);
        if (!hasTriggeredFirstHitAction && !onFirstHitActionEvents.empty()) {
            hasTriggeredFirstHitAction = true;
            for (const ActionEventHolderDelayed& action : onFirstHitActionEvents)
                onHit_doAction(response, action, stats);
        }
        for (const ActionEventHolderDelayed& action : onHitActionEvents)
            onHit_doAction(response, action, stats);
    }
    /// By default to the unit hit.
    virtual void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& action,
                                const TargetingStatsPtr& stats) {
        OnHit_doActionOnTarget(action, stats, response.targetId);
    }

    void onHit(const HitResponse& response) {
        if (!dropsHit(response.combatResultType))
            _onHit(response);
    }
    /// Calls the state's `onHit`, as long as the state and its caster's life last.
    TargetingStats::OnHit hitCallback() {
        return guarded([](HitCallbackState& state, const HitResponse& response) { state.onHit(response); });
    }
    /// Wraps `act(state, arguments...)` so that it does nothing once the state or its caster's life is gone. `Self`
    /// is the class of the state, as `act` sees it.
    template <class Self = HitCallbackState, class Act>
    auto guarded(Act act) {
        return [self = Engine::Handle<HitCallbackState>(this), caster = this->unit->targetId(),
                act = std::move(act)](auto&&... arguments) {
            HitCallbackState* state = self.get();
            if (state && state->unit && state->unit->targetId() == caster)
                act(static_cast<Self&>(*state), std::forward<decltype(arguments)>(arguments)...);
        };
    }
    /// To the unit of that id, if the world has it: now, or after a delay above `threshold`, if it is valid then.
    void OnHit_doActionOnTarget(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats, int targetId,
                                float threshold = 0.001f) {
        ITarget* target = findTarget(targetId);
        if (!target)
            return;
        playAfter(action.delay, threshold,
                  guarded([&action, stats, aim = TargetHandle(target)](HitCallbackState& state) {
                      state.doActionOnSpecificIfValid(action, stats, aim.get());
                  }));
    }
    /// Plays the action toward every unit of the formation whose class passes the filter, as `OnHit_doActionOnTarget`
    /// would with that threshold, but without the world's look-up.
    void toFormation(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats, UnitClass filter,
                     float threshold) {
        for (const TargetHandle& member : formationUnits(*this->unit, filter)) {
            playAfter(action.delay, threshold, guarded([&action, stats, member](HitCallbackState& state) {
                          state.doActionOnSpecificIfValid(action, stats, member.get());
                      }));
        }
    }

    TargetingStatsPtr singleAttack(bool reportsHits = true) {
        return TargetingStats::createAttackStats(this->unit->targetId(), this->createAttackRequest(),
                                                 reportsHits ? hitCallback() : TargetingStats::OnHit());
    }
    TargetingStatsPtr sectorAttack(float angle, bool reportsHits = true) {
        return SectorAreaTargetingStats::create(*singleAttack(reportsHits), angle, radius,
                                                this->unit->targetLayerMask());
    }
    TargetingStatsPtr boxAttack(bool reportsHits = true) {
        return BoxAreaTargetingStats::create(*singleAttack(reportsHits), size, this->unit->targetLayerMask());
    }
    TargetingStatsPtr statusFromCaster(const StatusEffect::Request& request) const {
        return TargetingStats::createStatusEffectStats(this->unit->targetId(), request);
    }
    /// With the skill's properties.
    StatusEffect::Request readStatus(StatusEffect::Type type) const {
        return defaultStatusRequest(type, this->extraData());
    }
    void readRadius() { radius = SkillStatInfoExtension::radius(this->extraData()); }
    void readSector() {
        readRadius();
        forwardAngle = constants.readsForwardAngle ? SkillStatInfoExtension::forwardAngle(this->extraData()) : 360;
    }
    void readSize() { size = SkillStatInfoExtension::size(this->extraData()); }

    void onCreated() override {
        Base::onCreated();
        snapConfig.snapDelay = this->eventTimeOr(snapConfig.snapDelayKey, snapConfig.snapDelay);
    }
    void onSetUnit() override {
        Base::onSetUnit();
        readNumbers();
    }
    void _onEnterInner(CharacterStateId prevState, const std::any& param) override {
        Base::_onEnterInner(prevState, param);
        lastUpdateTime = -1;
        // A projectile of the last cast may still land: the flag belongs to the cast that begins now.
        hasTriggeredFirstHitAction = false;
        if (this->inState())
            targetingStats = createTargetingStats();
    }
    void _updateInner(float deltaTime) override {
        Base::_updateInner(deltaTime);
        if (!constants.snaps || !this->inState())
            return;
        const float now = this->stateTimerFrame();
        const float snapAt = snapConfig.snapDelay * this->actionDelayScalar;
        if (lastUpdateTime < snapAt && now >= snapAt)
            this->snapToTargetUnitGrid(this->target.get(), snapConfig);
        lastUpdateTime = now;
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        this->doActionOnAttackTarget(action, targetingStats);
    }
    void release() override {
        targetingStats.reset();
        Base::release();
    }

    SkillConstants constants;
    std::vector<ActionEventHolderDelayed> onFirstHitActionEvents;
    std::vector<ActionEventHolderDelayed> onHitActionEvents;
    SnapConfig snapConfig;
    TargetingStatsPtr targetingStats;
    bool hasTriggeredFirstHitAction = false;
    float radius = 0;
    float forwardAngle = 360;
    Engine::Vec2 size{};

private:
    static ITarget* findTarget(int targetId);

    float lastUpdateTime = -1;

public:
    template <class List>
    void describeFields(List& engineList) {
        Base::describeFields(engineList);
        engineList.field("onFirstHitActionEvents", onFirstHitActionEvents);
        engineList.field("onHitActionEvents", onHitActionEvents);
        engineList.field("snapConfig", snapConfig);
        engineList.field("statusType", constants.statusType);
        engineList.field("targetClass", constants.targetClass);
        engineList.field("readsForwardAngle", constants.readsForwardAngle);
        engineList.field("snaps", constants.snaps);
        engineList.field("bonusTag", constants.bonusTag);
    }
};

/// The unit of that id in the current world, if it is valid.
ITarget* findWorldTarget(int targetId);

template <class Base>
ITarget* HitCallbackState<Base>::findTarget(int targetId) {
    return findWorldTarget(targetId);
}

} // namespace Kelvo::Marchfall::Dungeon::Skill
