#pragma once

#include "game/info/namespaces.h"

namespace ZuEngine {
class Registration;
template <typename... Args>
class RelayLink;
} // namespace ZuEngine

namespace ZuRuntime {
class GameClock;
class IGameClock;
} // namespace ZuRuntime

/// The battle's own time. It stands still while it is disabled (between stages) or paused (under a popup).
namespace Kelvo::Marchfall::Dungeon::DungeonTime {

float timeScale();
/// Both are 0 unless the clock is running.
float deltaTime();
float fixedDeltaTime();
/// The seconds of battle since the game started.
float time();

/// The clock of the units' state machines.
IGameClock& getClock();

/// The clock that supplies the deltas and takes the time scale; the engine's at first.
void setClock(GameClock& clock);
/// During an override, this is the scale that its end restores.
void setTimeScale(float timeScale);
/// For `duration` seconds of real time. Ignored while another override runs.
void tempOverrideTimeScale(float tempTimeScale, float duration);

void pause(bool pausePhysic);
void resume();
void enable();
/// Also returns the engine to its normal speed.
void disable();

const RelayLink<>& onDungeonDisable();
const RelayLink<>& onDungeonPause();
/// Listens to both: for whatever must leave the field when the battle stops.
Registration onDungeonStop(const std::function<void()>& listener);

} // namespace Kelvo::Marchfall::Dungeon::DungeonTime
