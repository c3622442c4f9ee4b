#pragma once

#include "game/battle/effects/hit_response.h"

#include <string>

/// The numbers and words that float up from a unit that takes an effect.
namespace Kelvo::Marchfall::Dungeon::CombatText {

/// What a text tells of; it decides the look. `Self` is over one of the player's characters, `Target` over any other.
enum class Style {
    None = 0,
    Self = 1,
    Target = 2,
    Damage = 32,
    Heal = 64,
    Miss = 128,
    Guard = 256,
    Armour = 512,
    Reduction = 1024,
    Critical = 2048,
    Barrier = 4096,
    Weakness = 8192,
    Frostbite = 1 << 20,
    Burn = 1 << 21,
    Bleeding = 1 << 22,
    Poison = 1 << 23,
};
BOOST_DESCRIBE_ENUM(Style, None, Self, Target, Damage, Heal, Miss, Guard, Armour, Reduction, Critical, Barrier,
                    Weakness, Frostbite, Burn, Bleeding, Poison)
ZU_FLAG_OPERATORS(Style)

struct Request {
    Style style = Style::None;
    std::string displayValue;
    ITarget* sender = nullptr;
    ITarget* target = nullptr;
};

/// Shows what one effect did, unless the player has switched the texts off.
void emit(std::span<const CombatEffectSystem::CombatResultLog> resultLogs);
/// Of the damage that a status deals.
Style getStyle(StatusEffect::Type statusType);

} // namespace Kelvo::Marchfall::Dungeon::CombatText
