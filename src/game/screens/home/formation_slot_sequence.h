#pragma once

#include "game/battle/formation/unit_group.h"
#include "game/info/character_type.h"
#include "game/screens/widgets/dropdowns.h"
#include "game/screens/widgets/states.h"
#include "ui/anim/animation_elements.h"
#include "ui/core/refresh_in_layout.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"

namespace Kelvo::Marchfall::UI {

/// The strip of the battle's formation: a slot for each fighting group, leader first, then the empty slots of the
/// unlocked capacity and the locked ones up to the most the formation can hold. It folds away when tapped.
class FormationSlotSequence final : public StateButtonElement<ActiveInactiveState> {
public:
    static constexpr std::string_view ANIM_SHOW = "show";
    static constexpr std::string_view ANIM_HIDE = "hide";

    enum class SlotState : std::uint8_t { active, inactive, locked, revive };
    BOOST_DESCRIBE_NESTED_ENUM(SlotState, active, inactive, locked, revive)

    /// One slot: a living group (`active`), an empty slot (`inactive`), a locked one, or a group that is down
    /// (`revive`).
    class SlotElement final : public StateButtonElement<SlotState> {
    public:
        using State = SlotState;

        SlotElement();
        /// An empty slot; for the main formation it opens the editor on that page.
        SlotElement(const std::string& formationKey, int page);
        /// A locked slot, whose number is `capacity`.
        SlotElement(const std::string& formationKey, int capacity, bool locked);

        void setUnitGroup(const Dungeon::UnitGroupPtr& unitGroup);
        void setOnActiveClicked(Action cb) { _onActiveClicked = std::move(cb); }
        void setOnActiveHold(Action cb) { _onActiveHold = std::move(cb); }

    private:
        void setState(State state);
        void setHold(Action action);
        void showHealth();

        SpriteElement& icon = add<SpriteElement>("");
        StateControl<CharacterType>& type = add<StateControl<CharacterType>>("type");
        StateControl<int>& rarity = add<StateControl<int>>("rarity");
        SpriteElement& skillTimer = add<SpriteElement>("skillTimer");
        RegistrationGroup regs;
        std::weak_ptr<Dungeon::IFormationUnitGroup> group;
        // A change of a whole team's stats, as an advance of every pet at once, moves each group's health many times
        // in one frame.
        RefreshInLayout healthRefresh{[this] { showHealth(); }};
        Action _onActiveClicked;
        Action _onActiveHold;
        float longestCooldown = 0;
    };

    FormationSlotSequence();

    void setFormationButtonCallback(std::function<void(const std::string&, int)> cb) {
        formationButtonCallback = std::move(cb);
    }
    /// Binds the page picker to the world. A page chosen in the main battle becomes the main formation's choice; one
    /// chosen in a side dungeon's fight is kept under `pagePreferenceKey`, the dungeon's own, and the main battle's
    /// choice stays as it was even when the dungeon fights with the main formation.
    void setWorld(Dungeon::WorldInstance& world, const std::string& formationKey, std::string pagePreferenceKey = {});
    void setFormation(const std::string& formationKey, int page, const std::vector<Dungeon::UnitGroupPtr>& unitGroups,
                      int leaderIndex);
    /// The slots on show, for a look from outside.
    const std::vector<std::shared_ptr<SlotElement>>& shownSlots() const { return shown; }

private:
    void showSlots(int capacity);

    UISequence<SlotElement>& slots = add<UISequence<SlotElement>>("");
    /// Shown only when there is more than one page to choose from.
    UIElement& pages = add<UIElement>("pages");
    FormationPageSelectionElement& pageSelection = pages.add<FormationPageSelectionElement>("pageSelection");
    /// Shown while the page picker is open: a tap anywhere else folds it.
    ButtonElement& pageBlocker = pages.add<ButtonElement>("raycastBlocker");
    ButtonElement& formationButton = add<ButtonElement>("formationButton");
    AnimationElement& animation = add<AnimationElement>("");
    Registration capacityReg;
    std::function<void(const std::string&, int)> formationButtonCallback;

    std::string formationKey;
    int page = 1;
    /// The bound world fights a side dungeon's level.
    bool inSideDungeon = false;
    std::vector<std::shared_ptr<SlotElement>> liveSlots;
    std::vector<std::shared_ptr<SlotElement>> shown;
};

} // namespace Kelvo::Marchfall::UI
