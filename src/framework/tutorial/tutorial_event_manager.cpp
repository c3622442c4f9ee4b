/*
 * Keeps one relay per event id, created at the first registration and dispatched by
 * triggerEvent().
 */
#include "framework/tutorial/tutorial_event_manager.h"

#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/singleton.h"

namespace ZuGameEngine {

Registration TutorialEventManager::registerEvent(const std::string& eventId, std::function<void()> onEventTriggered) {
    return eventDic[eventId].subscribe(std::move(onEventTriggered));
}

void TutorialEventManager::triggerEvent(const std::string& eventId) {
    // Looks up without inserting, so triggering an id that nobody has registered leaves no empty
    // relay.
    if (const auto event = eventDic.find(eventId); event != eventDic.end())
        event->second.Dispatch();
}

ZU_SINGLETON_ACCESSORS(TutorialEventManager)

} // namespace ZuGameEngine
