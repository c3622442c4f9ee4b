/*
 * Starts the services once, on the machine itself, and gives later callers the same future. After
 * that, `initialize` changes only the external user id, and a blank id leaves the earlier one. The
 * analytics container is looked up during the start, so switching it has no effect before then.
 */
#include "platform/cloud/engine_service.h"

#include "core/singleton.h"
#include "core/text/strings.h"
#include "engine/scene/scene.h"

namespace Kelvo::Platform {

Future<bool> ZuEngineService::initialize(const std::string& userId) {
    if (!initFuture || initFuture.isFailure()) {
        // Nothing here waits for a server, so the start is complete at once.
        setExternalUserId(userId);
        state = State::Initialized;
        recordAnalyticsContainer();
        initFuture = futures::sTrue();
    } else if (initFuture.isSuccess() && isInitialized()) {
        setExternalUserId(userId);
    }
    return initFuture;
}

void ZuEngineService::setExternalUserId(const std::string& userId) {
    if (!isBlank(userId))
        externalUserId_ = userId;
}

void ZuEngineService::recordAnalyticsContainer() {
    // Without a scene the handle is emptied, and `setAnalyticsContainerActive` then does nothing.
    analyticsContainer = Engine::Scene::hasInstance() ? Engine::Scene::instance().find("AnalyticsContainer") : nullptr;
}

void ZuEngineService::setAnalyticsContainerActive(bool active) {
    if (Engine::SceneObject* container = analyticsContainer.get())
        container->setActive(active);
}

ZU_SINGLETON_ACCESSORS(ZuEngineService)

} // namespace Kelvo::Platform
