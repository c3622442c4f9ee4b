/*
 * Turns the skill tables of a hero or an enemy into icon buttons whose tooltips are filled
 * beforehand and stay disabled until selected. A hero's rows are looked up, checked for
 * completeness and passed to the fixed buttons, with the deploy bonuses in the list; an enemy's
 * skills go to that list alone. Clicks go through `select`, which keeps the toggler, the backdrop
 * and the two registrations in step. Both `setCharacter` overloads clear the selection before they
 * change any button, so that no tooltip of the former unit stays open.
 */
#include "game/screens/widgets/skill_section.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/heroes/character_helper.h"
#include "game/info/character_info.h"
#include "game/info/character_skill_display_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/character_stat_info.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/enemy_stat_info.h"
#include "ui/core/property_value_enum.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::UI {

using namespace CharacterHelper;

namespace {

/// Null from the first row that is missing.
HeroSkillRows findSkill(const std::string& characterId, int skillIndex, int star) {
    // The braces null all three pointers. Each lookup runs only if the one before it succeeded, so
    // a non-null `display` proves that `info` and `stat` are there too, and callers test `display`
    // alone.
    HeroSkillRows rows{};
    rows.info = CharacterSkillInfo::manager().tryGetValue({characterId, skillIndex});
    if (rows.info)
        rows.stat = rows.info->tryGetStatInfo(star);
    if (rows.stat)
        rows.display = CharacterSkillDisplayInfo::manager().tryGetValue({characterId, skillIndex});
    return rows;
}

/// Every hero has a normal attack, so a missing row is logged. Some have no critical attack at all; the rows of one
/// that they do have must be whole.
std::vector<HeroSkillRows> findAttack(const std::string& characterId, int skillIndex, int star) {
    const HeroSkillRows rows = findSkill(characterId, skillIndex, star);
    if (rows.display)
        return {rows};
    if (!rows.info && skillIndex == CRITICAL_ATTACK_INDEX)
        return {};
    // Tested in the order of the lookups in `findSkill`, so the message names the first row that
    // is missing.
    const char* problem = !rows.info   ? "CharacterSkillInfo not found"
                          : !rows.stat ? "CharacterSkillStatInfo not found in skill info"
                                       : "CharacterSkillDisplayInfo not found";
    LogUtil::logError(fmt::format("CharacterDetailUI.setSkill: {} Attack {}, character: {}, star: {}",
                                  skillIndex == NORMAL_ATTACK_INDEX ? "Normal" : "Critical", problem, characterId,
                                  star));
    return {};
}

/// The ability first, where there is one.
std::vector<HeroSkillRows> findAbilityAndPassives(const std::string& characterId, int star) {
    std::vector<HeroSkillRows> skills;
    const auto collect = [&](int skillIndex) {
        // An incomplete skill is left out without a log entry, unlike in `findAttack`.
        if (const HeroSkillRows rows = findSkill(characterId, skillIndex, star); rows.display)
            skills.push_back(rows);
    };
    // Collected before the passives, because `setCharacter` looks only at the front row to learn
    // whether there is an ability.
    collect(ABILITY_ATTACK_INDEX);
    for (const CharacterSkillInfo* info : CharacterSkillInfo::manager().getSkillInfosByCharacter(characterId))
        if (isSkillPassive(info->skillIdx))
            collect(info->skillIdx);
    return skills;
}

// Ability and passive are asked before the index, so they win for a skill that also has an
// attack's index. A skill that fits none of the four gets no type, and its button no tooltip.
std::optional<SkillType> typeOf(const EnemySkillInfo& skill) {
    if (skill.isAbility())
        return SkillType::Ability;
    if (skill.isPassive())
        return SkillType::Passive;
    if (skill.skillIdx == CRITICAL_ATTACK_INDEX)
        return SkillType::Critical;
    if (skill.skillIdx == NORMAL_ATTACK_INDEX)
        return SkillType::Normal;
    return std::nullopt;
}

} // namespace

// Makes a fresh tooltip for each skill, so nothing of the former content is left in it. The caller
// fills the returned element through the `setContent` that suits its rows.
SkillTooltipElement& SkillButtonElement::newTooltip(const std::string& iconName, SkillType type) {
    icon.setSpriteName(iconName);
    tooltip.setContent(std::make_shared<SkillTooltipElement>());
    tooltip.content()->setCurrentState(type);
    return *tooltip.content();
}

void SkillButtonElement::setSkill(const std::string& iconName, SkillType type,
                                  const CharacterStatLevelInfo& statLevelInfo,
                                  const std::vector<HeroSkillRows>& skills) {
    newTooltip(iconName, type).setContent(statLevelInfo, skills);
}

// Needs `display` and `stat` to be set; `showDeployBonuses` skips a bonus that lacks either.
void SkillButtonElement::setSkill(const DeployBonusRows& bonus) {
    newTooltip(bonus.display->iconName, SkillType::DeployBonus).setContent(bonus);
}

void SkillButtonElement::setSkill(const std::string& iconName, SkillType type, const EnemyStatInfo& enemyStatInfo,
                                  const std::vector<EnemySkillRows>& skills) {
    newTooltip(iconName, type).setContent(enemyStatInfo, skills);
}

void SkillButtonElement::setSkill(const std::string& iconName, SkillType type,
                                  const std::vector<PetSkillRows>& skills) {
    newTooltip(iconName, type).setContent(skills);
}

void SkillButtonElement::disable() {
    icon.setSpriteName("");
    // With no content here, `select` treats the button as having nothing to open and leaves the
    // backdrop off.
    tooltip.setContent(nullptr);
}

void SkillSectionElement::setCharacter(const CharacterInfo& characterInfo, int star) {
    clearSelection();
    const std::string& id = characterInfo.characterId;
    const CharacterStatInfo* stats = CharacterStatInfo::manager().tryGetValue(characterInfo.statTable);
    // `star` indexes the levels from 0: with five levels, 0 to 4 pass and 5 shows nothing.
    // `std::ssize` is signed, so the comparison with an `int` stays a signed one.
    if (!stats || star < 0 || star >= std::ssize(stats->levelInfos)) {
        return showNothing(fmt::format(
            "CharacterDetailUI.setSkill: CharacterStatInfo not found, characterId: {}, star: {}", id, star));
    }

    const CharacterStatLevelInfo& statLevelInfo = stats->levelInfos[star];
    fill(normalAttackButton, SkillType::Normal, statLevelInfo, findAttack(id, NORMAL_ATTACK_INDEX, star));
    fill(criticalAttackButton, SkillType::Critical, statLevelInfo, findAttack(id, CRITICAL_ATTACK_INDEX, star));
    const std::vector<HeroSkillRows> others = findAbilityAndPassives(id, star);
    // One button stands for the ability and the passives together. An ability with two passives
    // gives three rows under the ability's icon and type; two passives alone give two rows under
    // the first passive's icon, typed as passive.
    const bool hasAbility = !others.empty() && others.front().info->skillIdx == ABILITY_ATTACK_INDEX;
    fill(abilityAttackButton, hasAbility ? SkillType::Ability : SkillType::Passive, statLevelInfo, others);
    showDeployBonuses(id, star);
}

void SkillSectionElement::select(SkillButtonElement* button) {
    selectionToggler.select(button);
    // True only for a button whose tooltip has content, so null and a disabled button both switch
    // the backdrop off.
    const bool isOpen = button && button->tooltip.content();
    backdrop.setEnabled(isOpen);
    // Assigning an empty registration gives up the one held before, so the back key has nothing to
    // close once no tooltip is open. The same holds for `poppedOut` below.
    openTooltip = isOpen ? OpenDetails::add([this] { clearSelection(); }) : Registration();
    poppedOut = isOpen ? PoppedOut::add([this] { clearSelection(); }) : Registration();
}

void SkillSectionElement::fill(SkillButtonElement& button, SkillType type, const CharacterStatLevelInfo& statLevelInfo,
                               const std::vector<HeroSkillRows>& skills) {
    // The fixed buttons are reused from hero to hero, so an empty result must also drop the old
    // tooltip and click action, not just hide the button.
    button.setEnabled(!skills.empty());
    if (skills.empty()) {
        button.disable();
        button.setLeftClick({});
        return;
    }
    button.setSkill(skills.front().display->iconName, type, statLevelInfo, skills);
    // The reference stays good because the fixed buttons are members of this section.
    button.setLeftClick([this, &button] { select(&button); });
}

void SkillSectionElement::showDeployBonuses(const std::string& characterId, int star) {
    std::vector<std::shared_ptr<SkillButtonElement>> buttons;
    for (const auto* info : HeroDeployBonusSkillInfo::manager().getSkillInfosByCharacter(characterId)) {
        // Any of the lookups by star and by skill may come back null; the check below drops such a
        // bonus before `setSkill` reads it.
        const DeployBonusRows bonus{info, info->statInfos.find(star),
                                    HeroDeploySkillDisplayInfo::manager().tryGetValue({characterId, info->skillIdx})};
        if (!bonus.stat || !bonus.display)
            continue;
        // Refers to the button itself, not to its slot in the vector, so it stays valid when the
        // vector grows. The click handler captures this reference rather than the shared pointer,
        // with which the button would own itself and never be freed.
        auto& button = *buttons.emplace_back(std::make_shared<SkillButtonElement>());
        button.setSkill(bonus);
        button.setLeftClick([this, &button, characterId] {
            select(&button);
            // The event name ends in the hero's id, which the handler holds as a copy because it
            // outlives this call.
            TutorialEventManager::instance().triggerEvent("OnClickDeploySkill-" + characterId);
        });
    }
    // Set even when no bonus was found, so that the former hero's buttons go.
    deployBonusList.setSequence(std::move(buttons));
}

void SkillSectionElement::setCharacter(const EnemyInfo& enemyInfo) {
    clearSelection();
    const EnemyStatInfo* stats = EnemyStatInfo::manager().tryGetValue(enemyInfo.enemyStatId);
    if (!stats)
        return showNothing("SideDungeonDetailUI.setSkill: EnemyStatInfo not found, enemyId: " + enemyInfo.enemyId);

    std::vector<std::shared_ptr<SkillButtonElement>> buttons;
    for (const EnemySkillInfo* info : EnemySkillInfo::manager().getEnemySkills(enemyInfo.enemyId)) {
        // Enemies share the display table with heroes, under the enemy's id in place of the
        // character's.
        const auto* display = CharacterSkillDisplayInfo::manager().tryGetValue({enemyInfo.enemyId, info->skillIdx});
        if (!display)
            continue;
        auto& button = *buttons.emplace_back(std::make_shared<SkillButtonElement>());
        // A skill without a type keeps its place in the list, but as a button without icon or
        // tooltip. Clicking it opens nothing.
        if (const auto type = typeOf(*info))
            button.setSkill(display->iconName, *type, *stats, {{info, display}});
        else
            button.disable();
        button.setLeftClick([this, &button] { select(&button); });
    }
    deployBonusList.setSequence(std::move(buttons));
}

// Callers have already cleared the selection, so only the buttons are left to take away: the fixed
// ones are hidden and the list is released.
void SkillSectionElement::showNothing(const std::string& error) {
    LogUtil::logError(error);
    for (SkillButtonElement* button : {&normalAttackButton, &criticalAttackButton, &abilityAttackButton})
        button->setEnabled(false);
    deployBonusList.release();
}

} // namespace Kelvo::Marchfall::UI
