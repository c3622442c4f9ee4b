/*
 * Keeps one process-wide list of group names, each with a number that decides its place. Adding
 * puts a name into a lookup map and at the end of a vector, and a sort that follows brings the
 * vector into listing order; callers read that same vector by reference.
 */
#include "framework/economy/game_item_documentation.h"

#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <algorithm>
#include <unordered_map>

namespace ZuGameEngine::GameItemDocumentationGroups {

namespace {

struct Registry : Singleton<Registry> {
    Registry() { add(General, GameItemDocumentationGroupOrder::General); }

    void add(const std::string& group, int order) {
        // The map refuses a known name before the vector is touched, so both keep holding the same
        // names.
        if (!orders.try_emplace(group, order).second)
            throwError<ArgumentException>("Already registered: " + group);
        names.push_back(group);
    }

    int orderOf(const std::string& group) const {
        const auto found = orders.find(group);
        if (found == orders.end())
            throwError<ArgumentException>("Group order not found: " + group);
        return found->second;
    }

    void sort() {
        std::ranges::sort(names, [this](const std::string& a, const std::string& b) {
            const int orderA = orderOf(a);
            const int orderB = orderOf(b);
            // The number outranks the name: "Zeta" with order 0 precedes "Armor" with order 10,
            // while "bow" and "Armor" with equal orders compare as "BOW" and "ARMOR".
            if (orderA != orderB)
                return orderA < orderB;
            return toUpper(a) < toUpper(b); // ordinal, with the letters folded as capitals
        });
    }

    std::unordered_map<std::string, int> orders;
    std::vector<std::string> names;
};

} // namespace

const std::vector<std::string>& groups() {
    return Registry::instance().names;
}

void addGroup(const std::string& group, int order) {
    Registry& registry = Registry::instance();
    registry.add(group, order);
    registry.sort();
}

void addGroups(const std::vector<std::pair<std::string, int>>& groupOrders) {
    Registry& registry = Registry::instance();
    for (const auto& [group, order] : groupOrders)
        registry.add(group, order);
    registry.sort();
}

} // namespace ZuGameEngine::GameItemDocumentationGroups
