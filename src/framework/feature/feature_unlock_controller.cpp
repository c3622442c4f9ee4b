/*
 * Builds a feature's conditions from its table row when first asked, keeps them by id, and answers
 * from them whether the feature is open. A feature without a row counts as open. The constructor
 * ties clearConditions to the game's restart, after which lists are built anew on demand.
 */
#include "framework/feature/feature_unlock_controller.h"

#include "core/events/registration.h"
#include "core/singleton.h"
#include "framework/conditions/condition_factory.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/tables/records/feature_info.h"

namespace ZuGameEngine {

FeatureUnlockController::FeatureUnlockController()
    : restartWatch(
          std::make_unique<Registration>(GameStateMachine::instance().onBeforeRestart([this] { clearConditions(); }))) {
}

FeatureUnlockController::~FeatureUnlockController() = default;

const ConditionList* FeatureUnlockController::getUnlockCondition(const std::string& featureId) {
    if (const auto cached = conditions.find(featureId); cached != conditions.end())
        return &cached->second;
    const FeatureUnlockInfo* info = FeatureUnlockInfo::manager().tryGetValue(featureId);
    if (!info)
        return nullptr;
    return &conditions.emplace(featureId, ConditionFactory::makeConditions(info->conditions)).first->second;
}

bool FeatureUnlockController::isUnlocked(const std::string& featureId) {
    const ConditionList* list = getUnlockCondition(featureId);
    return !list || ConditionHelper::isAllCompleted(*list);
}

void FeatureUnlockController::clearConditions() {
    // The map is emptied before disposal starts, so a call that comes back here while a condition
    // is disposed finds no half-disposed list.
    for (const auto& [featureId, list] : std::exchange(conditions, {})) {
        for (const ConditionPtr& condition : list)
            condition->dispose();
    }
}

ZU_SINGLETON_ACCESSORS(FeatureUnlockController)

} // namespace ZuGameEngine
