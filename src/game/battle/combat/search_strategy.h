#pragma once

#include "game/battle/fwd.h"

#include <boost/describe/enum.hpp>

namespace Kelvo::Marchfall::Dungeon {

/// How a boss or its skill picks whom to fight, among all of its unit's enemies. The unit must outlive it.
class SearchStrategy {
public:
    /// The default is the nearest enemy that may be targeted. The others settle for another class when theirs is gone.
    enum class Type { Default, FurthestRanged, FurthestMelee, FurthestCharacter, NearestNonTank };
    BOOST_DESCRIBE_NESTED_ENUM(Type, Default, FurthestRanged, FurthestMelee, FurthestCharacter, NearestNonTank)

    struct Factory {
        static std::unique_ptr<SearchStrategy> create(Type type, UnitController& sourceUnit);
    };

    virtual ~SearchStrategy() = default;

    /// Null when there is nobody.
    virtual ITarget* trySearchCombatTarget() = 0;
};

} // namespace Kelvo::Marchfall::Dungeon
