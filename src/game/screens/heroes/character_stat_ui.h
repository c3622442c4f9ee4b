/*
 * Declares a popup that one call, inquire(), both fills and shows, and that is reached through
 * instance(). Its child elements are created by the member initialisers, which run in the order of
 * declaration.
 */
#pragma once

#include "core/events/registration.h"
#include "game/battle/fwd.h"
#include "game/info/character_type.h"
#include "game/screens/widgets/stat_panels.h"
#include "ui/elements/display.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::UI {

/// The live stats of a hero or squad in the battle, with a way on to its page.
class CharacterStatUI final : public PopupPanelElement {
public:
    static CharacterStatUI& instance();
    static bool hasInstance();
    CharacterStatUI(const CharacterStatUI&) = delete;
    CharacterStatUI& operator=(const CharacterStatUI&) = delete;

    static constexpr std::string_view displayNameLabel = "displayName";

    CharacterStatUI();

    // Fills the elements before showing the panel, and points the detail button's click at this
    // group's hero.
    void inquire(const Dungeon::IFormationUnitGroup& unitGroup);

private:
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& detailButton = add<ButtonElement>("detailButton");
    SpriteElement& portrait = add<SpriteElement>("");
    UnitStatInfoElement& statInfo = add<UnitStatInfoElement>("");
    StateControl<CharacterClass>& classState = add<StateControl<CharacterClass>>("classState");
    SpriteElement& affiliationIcon = add<SpriteElement>("affiliationIcon");
    ButtonElement& criticalButton = add<ButtonElement>("criticalButton");
    // Added to criticalButton and not to the popup, so it must stay declared after that button.
    SpriteElement& criticalIcon = criticalButton.add<SpriteElement>("");
    ButtonElement& skillButton = add<ButtonElement>("skillButton");
    SpriteElement& skillIcon = skillButton.add<SpriteElement>("");
    // Holds the registration of the localised name; the next inquire() replaces it.
    Registration nameReg;
};

} // namespace Kelvo::Marchfall::UI
