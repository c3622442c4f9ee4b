#pragma once

#include "game/info/namespaces.h"

#include <memory>

namespace ZuEngine {
class Random;
}

namespace Kelvo::Marchfall::Dungeon {

class ActionEvent;
class BattleOptions;
class BossCamp;
class CharacterController;
class DungeonCamera;
class EnemyCamp;
class IFormationUnitGroup;
class ITarget;
class TargetingStats;
class UnitController;
class UnitFormationController;
class UnitStatComponent;
class UnitStatusComponent;
class WorldInstance;
struct ActionEventHolder;
struct HitResponse;

/// A record is shared by the state that made it and by everything that carries it.
using TargetingStatsPtr = std::shared_ptr<TargetingStats>;

} // namespace Kelvo::Marchfall::Dungeon
