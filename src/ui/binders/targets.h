#pragma once

#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "ui/namespaces.h"

// What components that drive another component have in common.

namespace ZuRuntime::UI {

/// Points a field that the template left empty at the component of that kind on the owner's object.
template <class T>
void findOwn(const Engine::Component& owner, Engine::Handle<T>& target) {
    if (!target)
        target = owner.getComponent<T>();
}

/// Whether the target is there; if not, the log says so.
bool checkTarget(const Engine::Component& owner, const Engine::HandleBase& target, const char* kind);

inline float frameDelta(bool unscaled) {
    return unscaled ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime();
}

} // namespace ZuRuntime::UI
