#pragma once

#include "framework/namespaces.h"

#include <boost/describe/enum.hpp>

namespace ZuGameEngine {

/// The steps of a tutorial, which follow each other by number. `None` stands for no progress.
enum class TutorialStateID { Start = 1, Clear, None, SpawnBoss, Fight, EndFight, Main_FreeMan = 100 };
BOOST_DESCRIBE_ENUM(TutorialStateID, Start, Clear, None, SpawnBoss, Fight, EndFight, Main_FreeMan)

} // namespace ZuGameEngine
