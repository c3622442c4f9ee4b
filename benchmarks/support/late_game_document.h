#pragma once

#include "core/json/json.h"

/// A late player's document: 300 heroes, 3,000 statistics, 200 quests and a purse with a 400-digit amount.
ZuEngine::Json lateGameDocument();
