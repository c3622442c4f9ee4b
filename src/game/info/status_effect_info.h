#pragma once

#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "game/info/namespaces.h"
#include "game/info/status_effect_type.h"

namespace Kelvo::Marchfall::Info {

/// The numbers, tags and look of one status effect at one level.
struct StatusEffectInfo : ConfigInfo<std::pair<Dungeon::StatusEffect::Type, int>, StatusEffectInfo> {
    /// Whether an effect goes to the unit that receives it or to every living unit of its squad.
    enum class ApplyMode : std::uint8_t { SingleUnit, Squad };
    BOOST_DESCRIBE_NESTED_ENUM(ApplyMode, SingleUnit, Squad)

    Dungeon::StatusEffect::Type effectType{};
    int level = 0;
    Dungeon::StatusEffect::Category displayCategory{};
    std::vector<Dungeon::StatusEffect::Tag> tags;
    ApplyMode applyMode{};
    std::string iconName;
    std::string templatePath; ///< The visual on the unit; empty for none.
    std::string vfxRefPoint;
    std::vector<float> param; ///< The effect values, in the order in which the type reads them.
    /// Its name and description, in `game/info/battle_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    bool hasTag(Dungeon::StatusEffect::Tag tag) const;

    Key _key() const { return {effectType, level}; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
