#pragma once

#include "core/futures/fwd.h"
#include "runtime/asset/asset_manager.h"
#include "ui/namespaces.h"

#include <map>

namespace ZuRuntime::UI {

class UIPanelElement;
class ZuScope;

/// Owns the root canvas and the view of every panel below it. A view is a template, loaded by its path and
/// instantiated once. Views are never reordered: each has a canvas with its own sorting order.
class UIRoot {
public:
    static UIRoot& instance();
    static bool hasInstance();
    UIRoot(const UIRoot&) = delete;
    UIRoot& operator=(const UIRoot&) = delete;
    UIRoot() = default;

    using PanelFuture = Future<Engine::Handle<Engine::SceneObject>>;
    using ScopeFuture = Future<Engine::Handle<ZuScope>>;
    using RecoverFn =
        std::function<PanelFuture(const std::string& path, bool active, AssetLoadOption option, const ErrorPtr& error)>;

    /// Instantiates the root canvas from the packaged templates. Views go into its child "Panels", if it has one.
    Future<bool> loadRoot(const std::string& path);
    /// Null until it is loaded.
    Engine::SceneObject* uiRoot() const { return uiRoot_.get(); }
    /// Decides how a failed load of a view goes on.
    void setLoadPanelRecoverFn(RecoverFn fn) { loadPanelRecoverFn = std::move(fn); }

    /// Gives the panel its path, and binds it to the view once there is one. Loads nothing.
    void attachUI(const std::string& path, UIPanelElement& panel);
    /// Destroys the view, as soon as it exists. The panel must be attached again before it is shown.
    void removeUI(const std::string& path);

    /// The scope of the view, which is loaded behind the loading indicator if need be. It never fails: after a failed
    /// load it waits for a later one.
    ScopeFuture getPanelFuture(const std::string& path, bool active);
    /// The scope of a view that exists; else null.
    ZuScope* findPanel(const std::string& path) const;
    /// Shares a load that is pending or done, and repeats one that failed.
    PanelFuture loadPanel(const std::string& path, bool active, AssetLoadOption option = AssetLoadOption::None);
    PanelFuture loadLocalPanel(const std::string& path);

    /// Instantiates a view that is already loaded, adding the scope and the plain binder that its root lacks.
    Engine::SceneObject& createPanel(const std::string& path, const Engine::SceneObject& viewTemplate, bool active);

private:
    const Promise<Engine::Handle<ZuScope>>& ensureGetPanelPromise(const std::string& path);
    void claimPanelNamespace(const std::string& path, ZuScope& scope);
    PanelFuture startLoad(const std::string& path, bool active, AssetLoadOption option);

    std::map<std::string, PanelFuture> loadPanelFutures;
    std::map<std::string, Promise<Engine::Handle<ZuScope>>> panelPromises;
    RecoverFn loadPanelRecoverFn;
    Engine::Handle<Engine::SceneObject> uiRoot_;
};

} // namespace ZuRuntime::UI
