#pragma once

#include "app/client_settings.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// What the game was started with.
struct Launch {
    static Launch& instance();
    static bool hasInstance();
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
    Launch() = default;

    ClientSettings settings;
    bool combatTest = false;
};

} // namespace Kelvo::Marchfall
