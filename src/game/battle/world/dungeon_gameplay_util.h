#pragma once

#include "core/futures/fwd.h"
#include "game/battle/fwd.h"

namespace Engine {
class Transform;
}

namespace Kelvo::Marchfall::Dungeon {

class StageParam;

/// Everything around a world: it starts stages, answers the world's events with popups and pauses, and decides what
/// follows a result. It reaches the screens through the `BattlePresenter`.
namespace DungeonGameplayUtil {

/// Succeeds once the world exists.
Future<> preloadAndStartWorld(const StageParam& currentStage);
Future<> preloadFormation(const StageParam& currentStage);
/// Ends the current stage: the first step of every start, and of a soft restart.
void cleanUp();

/// How a change of stage is carried out. Until one is set, the new stage is simply started.
void setChangeStageAction(std::function<void(const StageParam&)> action);
/// With the current formation. Does nothing for a stage that its quote refuses, or without a battle.
void changeStage(const std::string& worldId, int stage);

/// Holds the world and the dungeon clock until the future completes, however it does.
Future<> pauseWorldWhileWaiting(const Future<>& future, WorldInstance& world);

/// Shows or hides the screens of the main battle, or of a side dungeon, along with their sound effects.
void setDungeonUICanvasEnable(bool enable);
void setSideDungeonUICanvasEnable(bool enable);

// These three do nothing without a camera.
void cameraFollow(Engine::Transform* target, bool immediately);
void setCameraCutsceneTarget(Engine::Transform& target, float focusTime);
void setCameraUnitGroup(IFormationUnitGroup* unitGroup);

/// On every character of the formation.
void forcePlayAnimation(const std::string& animationName);
void disableAutoBossCombat();

} // namespace DungeonGameplayUtil
} // namespace Kelvo::Marchfall::Dungeon
