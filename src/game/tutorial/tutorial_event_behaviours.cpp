/*
 * Ties a template's event lists to the tutorial event manager in both directions: one component
 * announces its event id, the other runs its list when that id is announced.
 */
#include "game/tutorial/tutorial_event_behaviours.h"

#include "core/events/registration.h"
#include "core/text/strings.h"
#include "framework/tutorial/tutorial_event_manager.h"

namespace Kelvo::Marchfall::Tutorial {

void TutorialEventTriggerBehaviour::trigger() {
    if (!isBlank(eventId))
        TutorialEventManager::instance().triggerEvent(eventId);
}

TutorialEventListenerBehaviour::TutorialEventListenerBehaviour() : watch(std::make_unique<Registration>()) {}

TutorialEventListenerBehaviour::~TutorialEventListenerBehaviour() = default;

void TutorialEventListenerBehaviour::onDestroyed() {
    watch->unregister();
}

void TutorialEventListenerBehaviour::onCreated() {
    // The callback holds `this`, which is why onDestroyed ends the registration.
    if (!isBlank(eventId))
        *watch = TutorialEventManager::instance().registerEvent(eventId, [this] { onTriggered.invoke(); });
}

} // namespace Kelvo::Marchfall::Tutorial
