#pragma once

#include "core/futures/future.h"
#include "engine/scene/handle.h"
#include "platform/namespaces.h"

namespace Engine {
class SceneObject;
}

namespace Kelvo::Platform {

/// The engine's cloud services, which analytics and the cloud account rely on. This platform has them on the machine
/// itself: they are ready as soon as they are started, and nobody is signed in. They start once per process.
class ZuEngineService {
public:
    static ZuEngineService& instance();
    static bool hasInstance();
    ZuEngineService(const ZuEngineService&) = delete;
    ZuEngineService& operator=(const ZuEngineService&) = delete;
    ZuEngineService() = default;

    enum class State { Uninitialized, Initialized };

    /// The environment of the deployment stage.
    void setDeploymentStage(std::string environmentId) { environmentId_ = std::move(environmentId); }
    const std::string& environmentId() const { return environmentId_; }

    bool isInitialized() const { return state == State::Initialized; }
    bool initStarted() const { return state != State::Uninitialized; }

    /// Callers share the one start; a failed one is started over. A `userId` that is not blank becomes the services'
    /// external user id, also when they have started already.
    Future<bool> initialize(const std::string& userId = "");
    const std::string& externalUserId() const { return externalUserId_; }

    /// Shows or hides the scene object "AnalyticsContainer", if the scene has one.
    void setAnalyticsContainerActive(bool active);

private:
    void setExternalUserId(const std::string& userId);
    void recordAnalyticsContainer();

    std::string environmentId_;
    std::string externalUserId_;
    State state = State::Uninitialized;
    Future<bool> initFuture;
    Engine::Handle<Engine::SceneObject> analyticsContainer;
};

} // namespace Kelvo::Platform
