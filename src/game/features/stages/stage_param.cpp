/*
 * Carries the choice of stage and formation into a battle and resolves it to table rows on demand.
 * Only the keys are held, except for a formation handed over directly, which is stored whole.
 */
#include "game/features/stages/stage_param.h"

#include "core/observable/map.h"
#include "framework/formation/formation_controller.h"
#include "game/info/formation_info.h"
#include "game/info/stage_info.h"

namespace Kelvo::Marchfall::Dungeon {

StageParam::StageParam(std::string worldId, int stage, std::string formationKey, int formationPage,
                       bool skipToBossFight, bool isSideDungeon)
    : worldId(std::move(worldId)), stage(stage), formationKey(std::move(formationKey)), formationPage(formationPage),
      skipToBossFight(skipToBossFight), isSideDungeon(isSideDungeon) {}

// Leaves formationKey empty and formationPage at 0; the presence of ownFormation, not those two,
// tells formationRecord which source to use.
StageParam::StageParam(std::string worldId, int stage, FormationRecord formation, bool skipToBossFight,
                       bool isSideDungeon)
    : worldId(std::move(worldId)), stage(stage), skipToBossFight(skipToBossFight), isSideDungeon(isSideDungeon),
      ownFormation(std::move(formation)) {}

const WorldInfo& StageParam::worldInfo() const {
    return WorldInfo::manager().at(worldId);
}

const StageInfo& StageParam::stageInfo() const {
    return StageInfo::manager().at({worldId, stage});
}

const FormationSizeInfo& StageParam::formationSizeInfo() const {
    return FormationSizeInfo::manager().at(worldId);
}

FormationRecord StageParam::formationRecord() const {
    // A formation of its own wins, and the saved formations are then not consulted at all.
    if (ownFormation)
        return *ownFormation;
    return FormationController::instance().getFormationGroup(formationKey)->at(formationPage);
}

} // namespace Kelvo::Marchfall::Dungeon
