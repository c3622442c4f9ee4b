/*
 * Fills a popup from a unit group in battle: the hero's portrait, class, affiliation and name come
 * from its info record, the stats from the group's leader. The detail button closes this popup and
 * opens the hero's page.
 */
#include "game/screens/heroes/character_stat_ui.h"

#include "core/futures/future.h"
#include "core/singleton.h"
#include "game/battle/formation/unit_group.h"
#include "game/battle/units/character_controller.h"
#include "game/features/heroes/character_helper.h"
#include "game/info/character_info.h"
#include "game/info/character_texts.h"
#include "game/screens/heroes/character_detail_ui.h"
#include "game/screens/widgets/cell.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

CharacterStatUI::CharacterStatUI() = default;

void CharacterStatUI::inquire(const Dungeon::IFormationUnitGroup& unitGroup) {
    const std::string& characterId = unitGroup.characterId();
    const CharacterInfo& info = CharacterInfo::manager().at(characterId);
    portrait.setSpriteName(info.iconName);
    classState.setCurrentState(info.class_);
    if (const AffiliationInfo* group = AffiliationInfo::manager().tryGetValue(info.affiliationId))
        affiliationIcon.setSpriteName(group->iconName);
    nameReg = localizeProperty(*this, displayNameLabel, info.texts->displayName);

    const Dungeon::CharacterController* leader = unitGroup.groupLeader();
    // Only a squad with a leader looks up its soldiers, by the leader's star; any other group, or
    // a star without a count, uses 1.
    const int squadUnitCount = unitGroup.characterType() == CharacterType::Squad && leader
                                   ? CharacterHelper::tryGetSquadUnitCount(info, leader->star()).value_or(1)
                                   : 1;
    if (leader)
        statInfo.setStat(leader->stat(), squadUnitCount);

    // The capture copies the id string, though characterId is a reference, so a later click
    // doesn't need unitGroup.
    detailButton.setLeftClick([this, characterId] {
        hidePanel();
        CharacterDetailUI::instance().inquireTooltip(characterId).onFailure([] {});
    });
    showPanel();
}

ZU_SINGLETON_ACCESSORS(CharacterStatUI)

} // namespace Kelvo::Marchfall::UI
