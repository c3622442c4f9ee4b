#include "ui/core/unbound_keys.h"

#include "engine/scene/scene.h"
#include "ui/core/binder_property.h"
#include "ui/core/property_map.h"
#include "ui/core/scope.h"

#include <algorithm>

namespace ZuRuntime::UI {
namespace {

bool isHidden(ZuScope& scope, RouteCode route) {
    const RouteKey enable{route, UIRouter::tokenize(BinderProperty::enable)};
    const PropertyValue value = scope.getProperty(enable);
    if (value.isBool() && !value.as<bool>() && scope.isMonitored(enable))
        return true;
    return route != 0 && isHidden(scope, UIRouter::parentOf(route));
}

bool isUnbound(ZuScope& scope, RouteKey key) {
    const PropertyValue value = scope.getProperty(key);
    const bool isWatched = value.isCallback() ? scope.isMonitored(key.routeCode) : scope.isMonitored(key);
    return !isWatched && !value.isNull() && !isHidden(scope, key.routeCode);
}

} // namespace

std::vector<std::string> findUnboundKeys() {
    std::vector<std::string> unbound;
    for (ZuScope* scope : Engine::Scene::instance().findComponents<ZuScope>()) {
        if (!scope->getMap())
            continue;
        for (const RouteKey key : scope->getMap()->keys()) {
            if (isUnbound(*scope, key))
                unbound.push_back(scope->sceneObject().path() + ": " + key.toString());
        }
    }
    // The rows of a list share their path.
    std::ranges::sort(unbound);
    unbound.erase(std::unique(unbound.begin(), unbound.end()), unbound.end());
    return unbound;
}

} // namespace ZuRuntime::UI
