/*
 * Checks a formation's leader slot and looks for repeated heroes, where blank slots are skipped
 * and so may repeat.
 */
#include "framework/formation/formation_record.h"

#include "core/text/strings.h"

#include <set>
#include <utility>

namespace ZuGameEngine {

bool FormationRecord::isFormationValid() const {
    // The range tests come first, so characters[leaderIndex] is read only for an existing slot.
    return leaderIndex >= 0 && std::cmp_less(leaderIndex, characters.size()) && !isBlank(characters[leaderIndex]) &&
           isUnique();
}

bool FormationRecord::isUnique() const {
    std::set<std::string_view> seen;
    for (const std::string& id : characters) {
        if (!isBlank(id) && !seen.insert(id).second)
            return false;
    }
    return true;
}

} // namespace ZuGameEngine
