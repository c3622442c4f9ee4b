/*
 * Lets headers name hero types and share read-only items without full definitions.
 */
#pragma once

#include "game/info/namespaces.h"

#include <memory>

namespace Kelvo::Marchfall::Info {
struct CharacterInfo;
}

namespace Kelvo::Marchfall {

class CharacterItem;
using CharacterItemPtr = std::shared_ptr<const CharacterItem>;

} // namespace Kelvo::Marchfall
