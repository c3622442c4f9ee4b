#pragma once

#include "engine/math/color.h"
#include "framework/tables/records/localization_info.h"
#include "game/info/character_type.h"
#include "game/info/enemy_type.h"

namespace ZuEngine {
class DateTime;
} // namespace ZuEngine

namespace Kelvo::Marchfall {

/// Names, dates and times in the player's language.
namespace LocalizationResolver {

std::string fromRarity(int rarity);
std::string fromClass(CharacterClass characterClass);
std::string fromClass(EnemyClass enemyClass);

std::string localizeDate(DateTime time);
std::string localizeTime(DateTime time);
std::string localize(DateTime time);

/// Digit by digit.
std::string toChineseNumberString(std::string_view text);
/// As it is spoken, from 0 to 99; any other number stays in digits.
std::string toChineseNumberLiteral(int number);

} // namespace LocalizationResolver

namespace GlossaryResolver {

const GlossaryInfo& fromRarity(int rarity);
const GlossaryInfo& fromCharacterClass(CharacterClass characterClass);

} // namespace GlossaryResolver

namespace ColorHelper {

/// Reads 3, 4, 6 or 8 hexadecimal digits. A blank text is transparent; so is any other, with a warning.
Engine::Color parseEngineColor(const std::string& hex);

} // namespace ColorHelper

} // namespace Kelvo::Marchfall
