#pragma once

#include "engine/math/vector.h"
#include "game/info/namespaces.h"

#include <boost/describe/enum.hpp>

namespace Kelvo::Marchfall::Dungeon {

class ITarget;

/// How far to one side of its target a chasing unit stops: along x only, on the side where it stands, and never
/// farther than it already is.
namespace ChaseOffset {

enum class Type { CustomValue, AttackRange };
BOOST_DESCRIBE_ENUM(Type, CustomValue, AttackRange)

/// The game's choice, "Type(value)" in its settings, read once; `CustomValue` and 0 when it cannot be read.
Type defaultType();
float defaultValue();

Engine::Vec2 getChaseOffset(ITarget& source, const ITarget& target);
/// `CustomValue` takes `value` as the distance; `AttackRange` takes that share of the source's attack range.
Engine::Vec2 getChaseOffset(ITarget& source, const ITarget& target, Type type, float value);

} // namespace ChaseOffset
} // namespace Kelvo::Marchfall::Dungeon
