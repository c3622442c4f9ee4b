/*
 * Loads panel views by path and joins each to its panel through one promise per path. A request
 * runs from getPanelFuture through loadPanel and startLoad to createPanel, which instantiates the
 * view and resolves the promise with its scope. The handler that attachUI left on that promise
 * then binds the panel's properties. Loads and promises are kept in separate maps, and removeUI
 * clears a path from both.
 */
#include "ui/panels/ui_root.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "ui/core/binder.h"
#include "ui/panels/panel.h"

#include <fmt/core.h>

namespace ZuRuntime::UI {

using Engine::Handle;
using Engine::SceneObject;

Future<bool> UIRoot::loadRoot(const std::string& path) {
    return AssetManager::instance()
        .loadTemplateAsync(path, AssetLoadOption::ForceLoadLocal)
        .tryMap([](const TemplateHandle& canvas) {
            instance().uiRoot_ = &canvas->instantiate();
            return true;
        });
}

const Promise<Handle<ZuScope>>& UIRoot::ensureGetPanelPromise(const std::string& path) {
    // The first lookup creates a pending promise, so a panel may be attached before or after its
    // view exists.
    return panelPromises[path];
}

void UIRoot::attachUI(const std::string& path, UIPanelElement& panel) {
    panel.initialize(path);
    // A completion handler, so that it runs ahead of a show that is waiting for the same view.
    ensureGetPanelPromise(path).future().onComplete([map = panel.map()](const Validation<Handle<ZuScope>>& outcome) {
        // The promise is only ever resolved, never rejected, so the outcome has a value.
        ZuScope& scope = *outcome.value();
        const RouteKey enable = scope.getRouteKey(BinderProperty::enable);
        scope.sceneObject().setActive(true);
        scope.setProperty(map);
        // Binding the same map again replays nothing, which would leave a hidden panel on show.
        if (scope.isMonitored(enable) && scope.contains(enable))
            scope.sceneObject().setActive(scope.getProperty(enable).as<bool>());
    });
}

void UIRoot::removeUI(const std::string& path) {
    const auto found = panelPromises.find(path);
    if (found == panelPromises.end())
        return;
    // A view still loading is destroyed once its promise resolves; until then both entries stay.
    found->second.future().onSuccess([this, path](const Handle<ZuScope>& scope) {
        if (scope)
            scope->sceneObject().destroy();
        panelPromises.erase(path);
        loadPanelFutures.erase(path);
    });
}

UIRoot::ScopeFuture UIRoot::getPanelFuture(const std::string& path, bool active) {
    ScopeFuture scope = ensureGetPanelPromise(path).future();
    // A failed load leaves the promise pending, so the next call gets past this check and loads
    // again.
    if (!scope.isCompleted())
        loadPanel(path, active, AssetLoadOption::ShowLoading);
    return scope;
}

ZuScope* UIRoot::findPanel(const std::string& path) const {
    const auto found = panelPromises.find(path);
    return found != panelPromises.end() && found->second.isResolved() ? found->second.future().value().get() : nullptr;
}

UIRoot::PanelFuture UIRoot::loadPanel(const std::string& path, bool active, AssetLoadOption option) {
    const auto known = loadPanelFutures.find(path);
    // A shared load keeps the active state and option of the call that began it.
    PanelFuture load =
        known != loadPanelFutures.end() && !known->second.isFailure() ? known->second : startLoad(path, active, option);
    if (!loadPanelRecoverFn)
        return load;
    // The recovered future goes to this caller and is not recorded here.
    return load.recoverWith(
        [=, recover = loadPanelRecoverFn](const ErrorPtr& error) { return recover(path, active, option, error); });
}

UIRoot::PanelFuture UIRoot::startLoad(const std::string& path, bool active, AssetLoadOption option) {
    // On record before the load begins: the loading indicator that it brings up is a panel too.
    const Promise<Handle<SceneObject>> created;
    loadPanelFutures[path] = created.future();
    created.completeWith(
        AssetManager::instance().loadTemplateAsync(path, option).tryMap([path, active](const TemplateHandle& view) {
            return Handle(&instance().createPanel(path, *view, active));
        }));
    return created.future();
}

UIRoot::PanelFuture UIRoot::loadLocalPanel(const std::string& path) {
    return loadPanel(path, false, AssetLoadOption::ForceLoadLocal);
}

SceneObject& UIRoot::createPanel(const std::string& path, const SceneObject& viewTemplate, bool active) {
    SceneObject* fittedArea = uiRoot() ? uiRoot()->find("Panels") : nullptr;
    SceneObject& view = viewTemplate.instantiate(fittedArea ? fittedArea : uiRoot());
    ZuScope& scope = view.getOrAddComponent<ZuScope>();
    view.getOrAddComponent<CanvasBinder>();
    // Has to precede the claim: resolving the promise lets attachUI's handler apply the panel's
    // own enable value, which this would otherwise overwrite.
    view.setActive(active);
    claimPanelNamespace(path, scope);
    return view;
}

void UIRoot::claimPanelNamespace(const std::string& path, ZuScope& scope) {
    const auto promise = ensureGetPanelPromise(path);
    // The first view to claim a path keeps it; a second is still instantiated, but its scope never
    // reaches the promise.
    if (promise.isCompleted())
        return LogUtil::logError(fmt::format("Panel Namespace duplicated: {}, {}", path, scope.name()));
    promise.resolve(&scope);
}

ZU_SINGLETON_ACCESSORS(UIRoot)

} // namespace ZuRuntime::UI
