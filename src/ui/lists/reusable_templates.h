#pragma once

#include "runtime/asset/asset_manager.h"
#include "ui/namespaces.h"

#include <map>

namespace ZuRuntime::UI {

/// Lends out pooled copies of templates that are known only by their path. A failed load is tried again by the next
/// request.
class ReusableTemplatePreloadManager {
public:
    static ReusableTemplatePreloadManager& instance();
    static bool hasInstance();
    ReusableTemplatePreloadManager(const ReusableTemplatePreloadManager&) = delete;
    ReusableTemplatePreloadManager& operator=(const ReusableTemplatePreloadManager&) = delete;
    ReusableTemplatePreloadManager() = default;

    /// An active copy. Aborted when the caller is gone before the template has loaded.
    Future<Engine::Handle<Engine::SceneObject>> getTemplateInstance(const std::string& assetPath,
                                                                    Engine::Component& caller);
    /// Also ends the caller's hold on the template's pool.
    void returnTemplateInstance(const std::string& assetPath, Engine::SceneObject* instance,
                                const Engine::Component& caller);

private:
    std::map<std::string, Future<TemplateHandle>> loads;
};

} // namespace ZuRuntime::UI
