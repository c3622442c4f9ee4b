#pragma once

#include "framework/namespaces.h"

#include <string>
#include <utility>
#include <vector>

/// The named groups under which the kinds of item strings are listed when their forms are written up for the people who
/// fill the tables, each with an order. "General" comes first; a project's own groups take orders from `Custom` on.
namespace ZuGameEngine::GameItemDocumentationGroups {

inline constexpr char General[] = "General";

/// The group names, by order and then by name in any letter case.
const std::vector<std::string>& groups();
/// A name that is known already is an `ArgumentException`, and changes nothing.
void addGroup(const std::string& group, int order);
/// Adds each in turn and sorts once at the end. A known name stops the adding there: those before it stay added,
/// unsorted until the next addition.
void addGroups(const std::vector<std::pair<std::string, int>>& groupOrders);

} // namespace ZuGameEngine::GameItemDocumentationGroups

namespace ZuGameEngine::GameItemDocumentationGroupOrder {
inline constexpr int General = 0;
inline constexpr int Custom = 10;
} // namespace ZuGameEngine::GameItemDocumentationGroupOrder

/// The order of one kind inside its group.
namespace ZuGameEngine::GameItemDocumentationOrder {
inline constexpr int Default = 0;
inline constexpr int Custom = 10;
} // namespace ZuGameEngine::GameItemDocumentationOrder
