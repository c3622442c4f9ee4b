/*
 * Answers whether an effect carries a tag by searching its list.
 */
#include "game/info/status_effect_info.h"

namespace Kelvo::Marchfall::Info {

bool StatusEffectInfo::hasTag(Dungeon::StatusEffect::Tag tag) const {
    return std::ranges::find(tags, tag) != tags.end();
}

} // namespace Kelvo::Marchfall::Info
