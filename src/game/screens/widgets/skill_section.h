#pragma once

#include "core/events/registration.h"
#include "game/screens/widgets/skill_tooltip.h"
#include "ui/core/sub_element.h"
#include "ui/elements/display.h"
#include "ui/elements/selection.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::Info {
struct CharacterInfo;
struct EnemyInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::UI {

/// A skill's icon. Its tooltip is open while it is selected.
class SkillButtonElement : public ButtonElement, public ISelectableElement {
public:
    SkillButtonElement() { tooltip.setEnabled(false); }

    void setSkill(const std::string& iconName, SkillType type, const CharacterStatLevelInfo& statLevelInfo,
                  const std::vector<HeroSkillRows>& skills);
    void setSkill(const DeployBonusRows& bonus);
    void setSkill(const std::string& iconName, SkillType type, const EnemyStatInfo& enemyStatInfo,
                  const std::vector<EnemySkillRows>& skills);
    void setSkill(const std::string& iconName, SkillType type, const std::vector<PetSkillRows>& skills);
    /// Removes the icon and the tooltip.
    void disable();

    bool isSelected() const override { return tooltip.enabled(); }
    void setSelected(bool value) override { tooltip.setEnabled(value); }

    SpriteElement& icon = add<SpriteElement>("");
    SubUIElement<SkillTooltipElement>& tooltip = add<SubUIElement<SkillTooltipElement>>("tooltip");

private:
    SkillTooltipElement& newTooltip(const std::string& iconName, SkillType type);
};

/// A unit's skills: three fixed buttons for a hero, and a list of its deploy bonuses or of all an enemy's skills. At
/// most one tooltip is open, and a click on the section, or on the "backdrop" under the tooltip, closes it.
class SkillSectionElement : public ScrollRectElement {
public:
    SkillSectionElement() { clearSelection(); }

    void setCharacter(const CharacterInfo& characterInfo, int star);
    /// Leaves the fixed buttons as they are.
    void setCharacter(const EnemyInfo& enemyInfo);
    void clearSelection() { select(nullptr); }

    SkillButtonElement& normalAttackButton = add<SkillButtonElement>("normalAttackButton");
    SkillButtonElement& criticalAttackButton = add<SkillButtonElement>("criticalAttackButton");
    SkillButtonElement& abilityAttackButton = add<SkillButtonElement>("abilityAttackButton");
    UISequence<SkillButtonElement>& deployBonusList = add<UISequence<SkillButtonElement>>("");

private:
    void select(SkillButtonElement* button);
    void fill(SkillButtonElement& button, SkillType type, const CharacterStatLevelInfo& statLevelInfo,
              const std::vector<HeroSkillRows>& skills);
    void showDeployBonuses(const std::string& characterId, int star);
    void showNothing(const std::string& error);

    ButtonElement& closeButton = add<ButtonElement>("", [this] { clearSelection(); });
    ButtonElement& backdrop = add<ButtonElement>("backdrop", [this] { clearSelection(); });
    SelectionToggler<SkillButtonElement> selectionToggler;
    Registration openTooltip; // the back key's way to close the tooltip; a member, so it may capture `this`
    Registration poppedOut;   // the tooltip lies over the popups: one that comes up, its own help among them, closes it
};

} // namespace Kelvo::Marchfall::UI
