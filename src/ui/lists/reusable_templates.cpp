/*
 * Loads templates by path and lends out pooled copies of them. Requests for one path share the
 * load kept in `loads`; once it succeeds, the caller is subscribed to the template's pool and
 * given a copy. Returning looks up the same load, puts the copy back and ends the subscription.
 */
#include "ui/lists/reusable_templates.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/scene/scene_object.h"
#include "runtime/asset/template_preload.h"
#include "ui/lists/ui_resource_manager.h"

namespace ZuRuntime::UI {

using Engine::Handle;
using Engine::SceneObject;

Future<Handle<SceneObject>> ReusableTemplatePreloadManager::getTemplateInstance(const std::string& assetPath,
                                                                                Engine::Component& caller) {
    Future<TemplateHandle>& load = loads[assetPath];
    // A path asked for the first time has an empty future here. A load that is pending or has
    // succeeded is reused.
    if (!load || load.isFailure())
        load = TemplatePreloadManager::loadTemplate(assetPath);
    return load.tryMap([owner = Handle(&caller)](const TemplateHandle& loaded) {
        // The caller may have gone while the template loaded, so it is checked before the pool
        // gets a subscriber.
        if (!owner)
            futures::abortedError().rethrow();
        UIResourceManager::instance().subscribe(loaded.get(), *owner);
        return Handle(&UIResourceManager::instance().getInstance(*loaded));
    });
}

void ReusableTemplatePreloadManager::returnTemplateInstance(const std::string& assetPath, SceneObject* instance,
                                                            const Engine::Component& caller) {
    const auto load = loads.find(assetPath);
    if (load == loads.end() || !load->second.isSuccess())
        return LogUtil::logError("trying to return template instance before getting");
    const TemplateHandle loaded = load->second.value();
    // A caller that held two copies let go of the pool with the first.
    UIResourceManager::instance().subscribe(loaded.get(), caller);
    UIResourceManager::instance().returnInstance(*loaded, instance);
    UIResourceManager::unregister(loaded, caller);
}

ZU_SINGLETON_ACCESSORS(ReusableTemplatePreloadManager)

} // namespace ZuRuntime::UI
