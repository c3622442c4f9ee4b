#pragma once

#include "game/info/namespaces.h"

#include <boost/describe/enum.hpp>

namespace Kelvo::Marchfall::Info {

/// A `BossEnemy` is a minion that spawns with a boss; only a `Boss` takes the stage's boss factors.
enum class EnemyType : std::uint8_t { Enemy, Boss, BossEnemy };
BOOST_DESCRIBE_ENUM(EnemyType, Enemy, Boss, BossEnemy)

enum class EnemyClass : std::uint8_t { Monster, Tank, Melee, Ranged, Support };
BOOST_DESCRIBE_ENUM(EnemyClass, Monster, Tank, Melee, Ranged, Support)

/// Throws an `ArgumentOutOfRangeException` for a value without a name.
std::string toStr(EnemyClass type);

} // namespace Kelvo::Marchfall::Info
