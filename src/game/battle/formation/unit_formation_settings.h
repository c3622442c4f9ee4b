#pragma once

#include "engine/math/vector.h"
#include "game/info/namespaces.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

namespace Kelvo::Marchfall::Dungeon {

enum class UnitFormationMemberMoveType { FreeChaseEnemy, FollowFormationLayout };
BOOST_DESCRIBE_ENUM(UnitFormationMemberMoveType, FreeChaseEnemy, FollowFormationLayout)

enum class UnitFormationUseSpeedType { UseCharacterSpeed, UseFixSpeed };
BOOST_DESCRIBE_ENUM(UnitFormationUseSpeedType, UseCharacterSpeed, UseFixSpeed)

enum class UnitFormationRelocateSpeedType { UseDefault, UseFixSpeed };
BOOST_DESCRIBE_ENUM(UnitFormationRelocateSpeedType, UseDefault, UseFixSpeed)

/// How the formation stands and moves. Lengths are world units, and speeds those in a second.
struct UnitFormationSettings {
    Engine::Vec2 formationSpacing{};                     ///< between columns and between rows
    float formationActivityAreaRadius = 0;               ///< around the leader, within which members fight
    float characterOutsideActivityAreaDurationLimit = 0; ///< seconds until a stray member turns back
    float formationSafeAreaRadius = 0;                   ///< around the leader, within which it is home again
    UnitFormationMemberMoveType memberMoveType{};
    UnitFormationUseSpeedType followLeaderSpeedType{};
    float followLeaderFixSpeed = 0;
    UnitFormationUseSpeedType manualMoveSpeedType{};
    float manualMoveFixSpeed = 0;
    UnitFormationRelocateSpeedType relocateSpeedType{};
    float relocateFormationMoveSpeed = 0;  ///< of a member that is far from its place
    float relocatingToleranceDistance = 0; ///< what counts as far
    float reachUnitOriginPositionDistance = 1;
    Engine::Vec2 petSpacing{};
    float petSafeAreaRadius = 0;
    float petSkillSafeAreaDeltaRadius = 0;
    float petSmoothFactor = 0;

    float petSkillSafeAreaRadius() const { return petSafeAreaRadius + petSkillSafeAreaDeltaRadius; }
};
BOOST_DESCRIBE_STRUCT(UnitFormationSettings, (),
                      (formationSpacing, formationActivityAreaRadius, characterOutsideActivityAreaDurationLimit,
                       formationSafeAreaRadius, memberMoveType, followLeaderSpeedType, followLeaderFixSpeed,
                       manualMoveSpeedType, manualMoveFixSpeed, relocateSpeedType, relocateFormationMoveSpeed,
                       relocatingToleranceDistance, reachUnitOriginPositionDistance, petSpacing, petSafeAreaRadius,
                       petSkillSafeAreaDeltaRadius, petSmoothFactor))

} // namespace Kelvo::Marchfall::Dungeon
