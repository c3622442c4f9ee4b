#include "ui/core/unbound_keys.h"

#include "engine/scene/scene.h"
#include "ui/core/binder.h"
#include "ui/core/binder_property.h"
#include "ui/core/property_map.h"
#include "ui/core/scope.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace ZuRuntime::UI {
namespace {

bool isHidden(ZuScope& scope, RouteCode route) {
    const RouteKey enable{route, UIRouter::tokenize(BinderProperty::enable)};
    const PropertyValue value = scope.getProperty(enable);
    if (value.isBool() && !value.as<bool>() && scope.isMonitored(enable))
        return true;
    return route != 0 && isHidden(scope, UIRouter::parentOf(route));
}

/// The routes that only binders yet to start serve, by the scope that holds their keys: parts of the view never shown
/// so far, such as a mode of a screen that its state keeps out of sight. A route that a started binder serves too, as
/// the root of a panel or a row always is, is not one of them: its keys are watched, or not, already.
using Routes = std::set<std::pair<const ZuScope*, RouteCode>>;

Routes findWaitingRoutes() {
    Routes waiting;
    Routes served;
    for (CanvasBinder* binder :
         Engine::Scene::instance().findComponents<CanvasBinder>(Engine::Search::IncludeInactive)) {
        auto* scope = binder->getComponentInParent<ComponentScope>(Engine::Search::IncludeInactive);
        const auto* root = binder->getComponentInParent<ZuScope>(Engine::Search::IncludeInactive);
        if (scope && root)
            (binder->isStarted() ? served : waiting).emplace(root, scope->getRoute());
    }
    for (const auto& route : served)
        waiting.erase(route);
    return waiting;
}

bool isUnbound(ZuScope& scope, RouteKey key, KeyReach reach, const Routes& waiting) {
    const PropertyValue value = scope.getProperty(key);
    const bool isWatched = value.isCallback() ? scope.isMonitored(key.routeCode) : scope.isMonitored(key);
    if (isWatched || value.isNull())
        return false;
    return reach == KeyReach::WholeViews ||
           (!isHidden(scope, key.routeCode) && !waiting.contains({&scope, key.routeCode}));
}

/// The binders of the hidden parts, made to watch their keys until `release`.
class EarlyBinders {
public:
    EarlyBinders() {
        for (CanvasBinder* binder :
             Engine::Scene::instance().findComponents<CanvasBinder>(Engine::Search::IncludeInactive)) {
            // A list's copy that waits in its pool, made ahead, lies in no view and has no scope to watch.
            if (binder->isStarted() || !binder->getComponentInParent<ComponentScope>(Engine::Search::IncludeInactive))
                continue;
            binder->findScope();
            binder->resetMonitorProperties();
            binders.emplace_back(binder);
        }
    }

    /// A binder that started meanwhile, as its listeners showed its object, watches its keys once; the others watch
    /// nothing again, and start as usual when they are first shown.
    void release() {
        for (const Engine::Handle<CanvasBinder>& binder : binders) {
            if (!binder)
                continue;
            binder->markRestart();
            if (binder->isStarted())
                binder->restart();
        }
    }

private:
    std::vector<Engine::Handle<CanvasBinder>> binders;
};

} // namespace

std::vector<std::string> findUnboundKeys(KeyReach reach) {
    std::optional<EarlyBinders> early;
    Routes waiting;
    if (reach == KeyReach::WholeViews)
        early.emplace();
    else
        waiting = findWaitingRoutes();
    const Engine::Search search =
        reach == KeyReach::WholeViews ? Engine::Search::IncludeInactive : Engine::Search::ActiveOnly;
    std::vector<std::string> unbound;
    for (ZuScope* scope : Engine::Scene::instance().findComponents<ZuScope>(search)) {
        if (!scope->getMap())
            continue;
        for (const RouteKey key : scope->getMap()->keys()) {
            if (isUnbound(*scope, key, reach, waiting))
                unbound.push_back(scope->sceneObject().path() + ": " + key.toString());
        }
    }
    if (early)
        early->release();
    // The rows of a list share their path.
    std::ranges::sort(unbound);
    unbound.erase(std::unique(unbound.begin(), unbound.end()), unbound.end());
    return unbound;
}

} // namespace ZuRuntime::UI
