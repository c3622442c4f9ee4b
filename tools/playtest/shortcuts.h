#pragma once

#include "playtest/player.h"

#include <string_view>

/// What a script does and asks past the screens.
namespace Playtest::Shortcuts {

/// Waits for the home screen over a running battle, and closes the popups that come up on the way.
void reachHome(GameRun& game, Player& player);
/// Whether the game is past its start, its opening battle and any soft restart, on the home screen or beyond: before
/// that the player's data, the tables and the main battle are not all there.
bool isStarted();
/// Fails the step that `command` begins unless the game is started, saying that `play` must come first.
void expectStarted(std::string_view command);

void give(const std::string& itemString);
/// At least that amount of a stack, or that hero.
bool has(const std::string& itemString);
void count(const std::string& featureId, int times);

/// As "<world>-<stage>".
std::string currentStage();
/// Counts every earlier stage as won, and goes to that one.
void clearStagesBefore(const std::string& stageName);

/// Starts the current stage's boss fight at once.
void fightBoss();

void goTo(const std::string& stateName, const std::vector<std::string>& arguments);
void save(GameRun& game);

} // namespace Playtest::Shortcuts
