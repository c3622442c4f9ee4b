#pragma once

#include "game/info/namespaces.h"

#include <boost/describe/enum.hpp>

namespace Kelvo::Marchfall::Info {

/// A hero wears at most one accessory of each kind.
enum class AccessoryType : std::uint8_t { Earring, Ring, Necklace, Brooch };
BOOST_DESCRIBE_ENUM(AccessoryType, Earring, Ring, Necklace, Brooch)

} // namespace Kelvo::Marchfall::Info
