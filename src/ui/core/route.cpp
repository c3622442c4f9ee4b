#include "ui/core/route.h"

#include "core/hash.h"
#include "core/singleton.h"
#include "core/throw_error.h"

#include <deque>
#include <fmt/core.h>
#include <limits>
#include <unordered_map>
#include <vector>

namespace ZuRuntime::UI {
namespace {

std::uint16_t nextCode(std::size_t used) {
    if (used > std::numeric_limits<std::uint16_t>::max())
        throwError<OverflowException>("The interface has used up its key and route codes");
    return static_cast<std::uint16_t>(used);
}

/// The texts, and the routes as a tree of steps.
struct RouteTables : Singleton<RouteTables> {
    struct Step {
        RouteCode parent = 0;
        Token name = 0;
    };

    std::deque<std::string> names{""}; // by token; the keys below point into it
    std::unordered_map<std::string_view, Token> tokens{{"", 0}};
    std::vector<Step> steps{{}}; // by route code
    std::unordered_map<RouteKey, RouteCode> routes;
};

RouteTables::Step lastStepOf(RouteCode route) {
    const auto& steps = RouteTables::instance().steps;
    if (route >= steps.size())
        throwError<KeyNotFoundException>(fmt::format("Unknown route code {}", route));
    return steps[route];
}

std::string pathOf(RouteCode route) {
    if (route == 0)
        return {};
    const auto [parent, name] = lastStepOf(route);
    return (parent == 0 ? "" : pathOf(parent) + "/") + RouteTables::instance().names.at(name);
}

} // namespace

std::string RouteKey::toString() const {
    return (routeCode == 0 ? "" : pathOf(routeCode) + ".") + RouteTables::instance().names.at(keyCode);
}

Token UIRouter::tokenize(std::string_view key) {
    RouteTables& tables = RouteTables::instance();
    if (const auto known = tables.tokens.find(key); known != tables.tokens.end())
        return known->second;
    const Token token = nextCode(tables.names.size());
    tables.tokens.emplace(tables.names.emplace_back(key), token);
    return token;
}

RouteCode UIRouter::getRouteCode(RouteCode parent, Token pathCode) {
    if (pathCode == 0)
        return parent;
    RouteTables& tables = RouteTables::instance();
    if (const auto known = tables.routes.find({parent, pathCode}); known != tables.routes.end())
        return known->second;
    lastStepOf(parent); // refuses an unknown parent
    const RouteCode route = nextCode(tables.steps.size());
    tables.steps.push_back({parent, pathCode});
    tables.routes.emplace(RouteKey{parent, pathCode}, route);
    return route;
}

RouteCode UIRouter::getRouteCode(RouteCode parent, std::string_view pathId) {
    return getRouteCode(parent, tokenize(pathId));
}

RouteCode UIRouter::parentOf(RouteCode route) {
    return lastStepOf(route).parent;
}

RouteCode UIRouter::joinRoutes(RouteCode head, RouteCode tail) {
    if (head == 0 || tail == 0)
        return head == 0 ? tail : head;
    const auto [parent, name] = lastStepOf(tail);
    return getRouteCode(joinRoutes(head, parent), name);
}

RouteKey UIRouter::joinRoutes(RouteCode head, RouteKey key) {
    return {joinRoutes(head, key.routeCode), key.keyCode};
}

RouteCode UIRouter::connectRoutes(RouteCode head, RouteCode tail) {
    RouteCode first = tail;
    while (parentOf(first) != 0)
        first = parentOf(first);
    if (head == 0 || lastStepOf(head).name != lastStepOf(first).name)
        throwError<InvalidOperationException>(fmt::format("'{}' does not lead on to '{}'", pathOf(head), pathOf(tail)));
    return joinRoutes(parentOf(head), tail);
}

bool UIRouter::isSubRoute(RouteCode subset, RouteCode set) {
    while (set != subset && set != 0)
        set = parentOf(set);
    return set == subset;
}

} // namespace ZuRuntime::UI
