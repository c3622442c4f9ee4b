/*
 * Sets up the tutorial battle's formation from the heroes and leader named in the settings, on a
 * grid whose size comes from the world's own field.
 */
#include "game/tutorial/tutorial_world_instance.h"

#include "game/battle/effects/layers.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/info/formation_info.h"
#include "game/tutorial/tutorial_util.h"

namespace Kelvo::Marchfall::Tutorial {

void TutorialWorldInstance::startStateMachine() {
    WorldInstance::startStateMachine();
    enemyLayer = Dungeon::Layers::enemyMask;
}

void TutorialWorldInstance::initializeFormation() {
    initializeGrid();
    // Filled in here from formationSize, not looked up in a table.
    FormationSizeInfo size;
    size.key = "tutorial";
    size.row = formationSize.row;
    size.column = formationSize.column;
    size.heroCount = formationSize.heroCount;
    // The spawn callback holds `this`, so it must not be called after this world is gone.
    unitFormation()->initializeTutorial(TutorialUtil::getTutorialCharacters(), size, TutorialUtil::getLeaderIndex(),
                                        playerSpawnPoint->position(), enemyLayer,
                                        [this](Dungeon::CharacterController& character) { onUnitSpawn(character); });
}

} // namespace Kelvo::Marchfall::Tutorial
