#pragma once

#include "game/info/namespaces.h"

/// The tutorial events of the game. An id that ends in "-" is announced with a suffix, such as a hero's id. Opening a
/// feature's screen also announces the screen's state name, and the tutorial boss announces the events set on its
/// skills.
namespace Kelvo::Marchfall::Tutorial::TutorialEventId {

inline constexpr char OnMoveCharacter[] = "OnMoveCharacter";
inline constexpr char OnClickAutoBossCombat[] = "OnClickAutoBossCombat";
inline constexpr char OnClickAutoCamera[] = "OnClickAutoCamera";
inline constexpr char OnClickFormationSecondSlot[] = "OnClickFormationSecondSlot";
inline constexpr char OnClickSelectStage[] = "OnClickSelectStage";
inline constexpr char OnClickMail[] = "OnClickMail";
inline constexpr char OnClickChangeIcon[] = "OnClickChangeIcon";
inline constexpr char OnClickChangeName[] = "OnClickChangeName";
inline constexpr char OnClickAutoCombat[] = "OnClickAutoCombat";
inline constexpr char OnClickSelectPotion[] = "OnClickSelectPotion";
inline constexpr char AssignCharacter[] = "AssignCharacter-";
inline constexpr char RemoveCharacter[] = "RemoveCharacter-";
inline constexpr char OnZoomIn[] = "OnZoomIn";
inline constexpr char OnHoldFormationSlot[] = "OnHoldFormationSlot";
inline constexpr char CharacterDetail[] = "CharacterDetail";
inline constexpr char OnClickInventoryItem[] = "OnClickInventoryItem-";
inline constexpr char OnCloseInventoryConsumeUI[] = "OnCloseInventoryConsumeUI";
inline constexpr char OnClosePotionSettingUI[] = "OnClosePotionSettingUI";
inline constexpr char OnClickFormationCharacterCard[] = "OnClickFormationCharacterCard-";
inline constexpr char OnDisableFormationCharacterCard[] = "OnDisableFormationCharacterCard-";
inline constexpr char OnClickDeploySkill[] = "OnClickDeploySkill-";
inline constexpr char OnPressInfluenceMultiplier[] = "OnPressInfluenceMultiplier-";
inline constexpr char OnGachaGroupBarClicked[] = "OnGachaGroupBarClicked-";

} // namespace Kelvo::Marchfall::Tutorial::TutorialEventId
