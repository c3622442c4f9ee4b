#pragma once

#include "core/enum_names.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// A hero wears at most one accessory of each kind.
enum class AccessoryType : std::uint8_t { Earring, Ring, Necklace, Brooch };
BOOST_DESCRIBE_ENUM(AccessoryType, Earring, Ring, Necklace, Brooch)

} // namespace Kelvo::Marchfall::Info
