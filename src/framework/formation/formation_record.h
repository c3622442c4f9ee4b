#pragma once

#include "framework/namespaces.h"

#include <boost/describe/class.hpp>
#include <string>
#include <vector>

namespace ZuGameEngine {

/// Who stands where: a hero id for each slot of the grid, blank for an empty one, and the leader's slot.
struct FormationRecord {
    std::vector<std::string> characters;
    int leaderIndex = 0;

    /// It has a leader, and nobody stands in it twice.
    bool isFormationValid() const;
    bool isUnique() const;

    bool operator==(const FormationRecord&) const = default;
};
BOOST_DESCRIBE_STRUCT(FormationRecord, (), (characters, leaderIndex))

} // namespace ZuGameEngine
