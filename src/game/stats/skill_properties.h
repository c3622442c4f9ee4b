#pragma once

#include "engine/math/vector.h"
#include "game/info/status_effect_type.h"

#include <string>

namespace ZuEngine {
class PropertyBlock;
}

/// Reads a skill's numbers from its `extraData`. A missing key never stops a skill: it is logged, and the default is
/// used. A value that is no number is logged too, and gives 0.
namespace Kelvo::Marchfall::Dungeon::SkillStatInfoExtension {

float ensureGetFloat(const PropertyBlock& propertyBlock, const std::string& key, float defaultValue);
int ensureGetInt(const PropertyBlock& propertyBlock, const std::string& key, int defaultValue);
std::string ensureGetString(const PropertyBlock& propertyBlock, const std::string& key, std::string defaultValue);

float radius(const PropertyBlock& propertyBlock);
float damageMultiplier(const PropertyBlock& propertyBlock);
float duration(const PropertyBlock& propertyBlock);
float forwardAngle(const PropertyBlock& propertyBlock);
/// "width" and "height".
Engine::Vec2 size(const PropertyBlock& propertyBlock);

/// Both try the plain key, then the one that ends in the status's identifier, and otherwise silently answer 1.
float duration_statusType(const PropertyBlock& propertyBlock, StatusEffect::Type statusType);
int statusEffectLevel_statusType(const PropertyBlock& propertyBlock, StatusEffect::Type statusType);

} // namespace Kelvo::Marchfall::Dungeon::SkillStatInfoExtension
