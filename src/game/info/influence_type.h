#pragma once

#include "game/info/namespaces.h"

#include <boost/describe/enum.hpp>

namespace Kelvo::Marchfall::Info {

/// The stats that influence raises.
enum class InfluenceType : std::uint8_t { Attack, Defense, Health };
BOOST_DESCRIBE_ENUM(InfluenceType, Attack, Defense, Health)

std::string toStr(InfluenceType type);

} // namespace Kelvo::Marchfall::Info
