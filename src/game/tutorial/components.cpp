/*
 * Adds the tutorial's component types to the registry that the caller passes in, in three calls
 * that group them by use: the controller with the states of its steps, the world with its event
 * behaviours, and the caption with its hint.
 */
#include "game/tutorial/components.h"

#include "engine/scene/component_class.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/enemy_camp.h"
#include "game/tutorial/guide_caption.h"
#include "game/tutorial/tutorial_event_behaviours.h"
#include "game/tutorial/tutorial_states.h"
#include "game/tutorial/tutorial_world_instance.h"

namespace Kelvo::Marchfall::Tutorial {

void registerTutorialGameComponents(Engine::ComponentRegistry& registry) {
    registry.add<TutorialController, TutorialStartState, TutorialSpawnBossState, TutorialFightState,
                 TutorialEndFightState, TutorialClearState>();
    registry.add<TutorialWorldInstance, TutorialEventTriggerBehaviour, TutorialEventListenerBehaviour>();
    registry.add<GuideCaption, GuideHint>();
}

} // namespace Kelvo::Marchfall::Tutorial
