#pragma once

#include "platform/namespaces.h"

/// The game itself. Its table records are visible throughout.
namespace Kelvo::Marchfall {
namespace Info {}
using namespace Info;
} // namespace Kelvo::Marchfall
