#pragma once

#include "core/singleton.h"
#include "game/battle/fwd.h"
#include "game/info/character_type.h"
#include "game/screens/widgets/stat_panels.h"
#include "ui/elements/display.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::UI {

/// The live stats of a hero or squad in the battle.
class CharacterStatUI final : public PopupPanelElement, public Singleton<CharacterStatUI> {
public:
    void inquire(const Dungeon::IFormationUnitGroup& unitGroup);

private:
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& detailButton = add<ButtonElement>("detailButton");
    SpriteElement& portrait = add<SpriteElement>("");
    UnitStatInfoElement& statInfo = add<UnitStatInfoElement>("");
    StateControl<CharacterClass>& classState = add<StateControl<CharacterClass>>("classState");
    SpriteElement& affiliationIcon = add<SpriteElement>("affiliationIcon");
};

} // namespace Kelvo::Marchfall::UI
