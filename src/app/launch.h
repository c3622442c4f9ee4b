#pragma once

#include "app/client_settings.h"
#include "core/singleton.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// What the game was started with.
struct Launch : Singleton<Launch> {
    ClientSettings settings;
    bool combatTest = false;
};

} // namespace Kelvo::Marchfall
