#pragma once

#include "core/events/relay.h"
#include "core/singleton.h"
#include "framework/namespaces.h"

#include <map>
#include <string>

namespace ZuGameEngine {

/// Named moments that screens, input and the battle announce, and that "TutorialEvent" objectives count.
class TutorialEventManager : public Singleton<TutorialEventManager> {
public:
    Registration registerEvent(const std::string& eventId, std::function<void()> onEventTriggered);
    /// The newest listener hears it first.
    void triggerEvent(const std::string& eventId);

private:
    std::map<std::string, Relay<>> eventDic;
};

} // namespace ZuGameEngine
