#pragma once

#include "core/events/fwd.h"
#include "framework/namespaces.h"

#include <map>
#include <string>

namespace ZuGameEngine {

/// Named moments that screens, input and the battle announce, and that "TutorialEvent" objectives count.
class TutorialEventManager {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static TutorialEventManager& instance();
    static bool hasInstance();

    TutorialEventManager() = default;
    TutorialEventManager(const TutorialEventManager&) = delete;
    TutorialEventManager& operator=(const TutorialEventManager&) = delete;

    Registration registerEvent(const std::string& eventId, std::function<void()> onEventTriggered);
    /// The newest listener hears it first.
    void triggerEvent(const std::string& eventId);

private:
    std::map<std::string, Relay<>> eventDic;
};

} // namespace ZuGameEngine
