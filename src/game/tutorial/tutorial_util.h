#pragma once

#include "game/features/heroes/character_item.h"

#include <vector>

/// The heroes that fight the opening tutorial's battle, which are the game's and not the player's. The settings
/// "tutorialCharacters" (lines of "<formation index>:<hero item>") and "tutorialLeaderIndex" name them.
namespace Kelvo::Marchfall::Tutorial::TutorialUtil {

/// By formation slot; an empty slot is null. Read once, and kept for the life of the process.
std::vector<CharacterItemPtr> getTutorialCharacters();
/// 0 without the setting; a fraction is cut off.
int getLeaderIndex();

/// Parses the value of "tutorialCharacters", logging and skipping the lines that are not understood.
std::vector<CharacterItemPtr> parseTutorialCharacters(const std::string& value);

} // namespace Kelvo::Marchfall::Tutorial::TutorialUtil
