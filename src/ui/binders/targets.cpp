/*
 * Tests a handle and, if it is empty, logs an error naming the kind and the owner.
 */
#include "ui/binders/targets.h"

#include "core/log.h"

namespace ZuRuntime::UI {

bool checkTarget(const Engine::Component& owner, const Engine::HandleBase& target, const char* kind) {
    if (!target)
        LogUtil::logError(std::string(kind) + " is Null at SceneObject: " + owner.name());
    return bool(target);
}

} // namespace ZuRuntime::UI
