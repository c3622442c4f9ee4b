#pragma once

#include "ui/namespaces.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ZuRuntime::UI {

/// The code of a property key or a path name; 0 is the empty text.
using Token = std::uint16_t;
/// The code of a path below the root of an element tree; 0 is the root itself.
using RouteCode = std::uint16_t;

/// The address of one property in an element tree.
struct RouteKey {
    RouteCode routeCode = 0;
    Token keyCode = 0;

    bool operator==(const RouteKey&) const = default;
    std::size_t hash() const { return std::size_t{routeCode} << 16 | keyCode; }
    /// Such as "reward/icon.spriteName".
    std::string toString() const;
};

/// Hands out the codes by which elements and scopes find the same property without comparing texts. Equal texts and
/// equal paths always get the same code. An unknown code is a `KeyNotFoundException`, and running out of codes an
/// `OverflowException`.
namespace UIRouter {

Token tokenize(std::string_view key);

/// One step below `parent`; an empty step stays there.
RouteCode getRouteCode(RouteCode parent, Token pathCode);
RouteCode getRouteCode(RouteCode parent, std::string_view pathId);
/// One step up; 0 for 0.
RouteCode parentOf(RouteCode route);

RouteCode joinRoutes(RouteCode head, RouteCode tail);
/// The key as seen from `head` steps further up.
RouteKey joinRoutes(RouteCode head, RouteKey key);
/// Chains two routes of which the second begins with the last step of the first.
RouteCode connectRoutes(RouteCode head, RouteCode tail);
/// Whether `set` begins with `subset`.
bool isSubRoute(RouteCode subset, RouteCode set);

} // namespace UIRouter
} // namespace ZuRuntime::UI
