/*
 * Declares a tooltip that is filled through one `setContent` overload for each source of skills:
 * heroes, deploy bonuses, enemies and pets. Each source hands over its own row types, while the
 * private `show` takes a single common `Skill`. What is displayed hangs on three public child
 * sequences, so other code can reach them directly.
 */
#pragma once

#include "game/info/namespaces.h"
#include "ui/core/sequence.h"
#include "ui/elements/state.h"

#include <boost/describe/enum.hpp>
#include <cstdint>
#include <vector>

namespace Kelvo::Marchfall::Info {
// Forward declarations are enough here because these types appear only behind pointers and
// references; code that reads their fields must include the definitions.
struct CharacterSkillDisplayInfo;
struct CharacterSkillInfo;
struct CharacterSkillStatInfo;
struct CharacterStatLevelInfo;
struct EnemySkillInfo;
struct EnemyStatInfo;
struct HeroDeployBonusSkillInfo;
struct HeroDeployBonusSkillStatInfo;
struct HeroDeploySkillDisplayInfo;
struct PetSkillDisplayInfo;
struct PetSkillInfo;
struct PetSkillStatInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::UI {

enum class SkillType : std::uint8_t { Normal, Critical, Ability, Passive, DeployBonus };
// The enumerators are listed by hand, so a new one must be added here as well to be seen by
// reflection.
BOOST_DESCRIBE_ENUM(SkillType, Normal, Critical, Ability, Passive, DeployBonus)

enum class EffectAreaState : std::uint8_t { None, Glow, Deploy, DeployAndGlow };
BOOST_DESCRIBE_ENUM(EffectAreaState, None, Glow, Deploy, DeployAndGlow)

/// The table rows of one skill at one star.
template <class Info, class StatInfo, class DisplayInfo>
struct SkillRows {
    // These pointers do not own the rows, which must outlive any `SkillRows` that refers to them.
    const Info* info;
    const StatInfo* stat;
    const DisplayInfo* display;
};

using HeroSkillRows = SkillRows<CharacterSkillInfo, CharacterSkillStatInfo, CharacterSkillDisplayInfo>;
using PetSkillRows = SkillRows<PetSkillInfo, PetSkillStatInfo, PetSkillDisplayInfo>;
using DeployBonusRows = SkillRows<HeroDeployBonusSkillInfo, HeroDeployBonusSkillStatInfo, HeroDeploySkillDisplayInfo>;

// Not a `SkillRows`, since there is no stat row to carry; the display row is of the same type as a
// hero's.
struct EnemySkillRows {
    const EnemySkillInfo* info;
    const CharacterSkillDisplayInfo* display;
};

/// Explains skills and the status effects that they cause, and where in the formation a deploy bonus reaches. Its
/// creator sets the state.
class SkillTooltipElement : public StateControl<SkillType> {
public:
    SkillTooltipElement();

    void setContent(const CharacterStatLevelInfo& statLevelInfo, const std::vector<HeroSkillRows>& skills);
    void setContent(const DeployBonusRows& bonus);
    void setContent(const EnemyStatInfo& enemyStatInfo, const std::vector<EnemySkillRows>& skills);
    void setContent(const std::vector<PetSkillRows>& skills);

    UISequence<UIElement>& skillList;
    UISequence<UIElement>& statusEffectList;
    UISequence<StateControl<EffectAreaState>>& effectAreaList;

private:
    // Left incomplete, which a reference to a vector of it in a declaration allows.
    struct Skill;

    void show(const std::vector<Skill>& skills);
};

} // namespace Kelvo::Marchfall::UI
