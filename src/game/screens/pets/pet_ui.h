#pragma once

#include "core/lifetime.h"
#include "core/observable/fwd.h"
#include "game/features/pets/pet_item.h"
#include "game/screens/widgets/pet_elements.h"
#include "game/screens/widgets/refreshed_rows.h"
#include "game/screens/widgets/skill_section.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/core/sequence.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

#include <functional>

namespace Kelvo::Marchfall::UI {

class SortingFilterElement;
class UpgradeCostButtonElement;

/// The pet collection: one pet's detail above, every pet of the game below, owned ones first and the pet that follows
/// the team at the very top. An owned pet is levelled (once a tap, or twenty times a second while the button is held
/// after half a second) and advanced here, and taken along or left behind from its row; doing either restarts the
/// running stage with the new company.
class PetUI final : public UIPanelElement {
public:
    static PetUI& instance();
    static bool hasInstance();
    PetUI(const PetUI&) = delete;
    PetUI& operator=(const PetUI&) = delete;

    static constexpr int petSkillIndex = 1;
    static constexpr std::string_view displayNameLabel = "displayName";
    static constexpr std::string_view levelLabel = "level";
    static constexpr std::string_view maxLevelLabel = "maxLevel";
    static constexpr double levelUpHoldDelay = 0.5;
    static constexpr double levelUpHoldInterval = 0.05;

    enum class ownedState : std::uint8_t { owned, unowned };
    BOOST_DESCRIBE_NESTED_ENUM(ownedState, owned, unowned)

    using SkillButtonElement = UI::SkillButtonElement;

    /// One stat that a pet's collection effect raises, and by how much.
    class CollectionEffectItem final : public UIElement {
    public:
        explicit CollectionEffectItem(const std::string& action);
    };

    /// The list side of the screen: the rows, their order and rarity filter, the owned-only toggle, the empty text and
    /// the button that advances every listed pet that can pay for its next star.
    class SelectionElement final : public UIElement {
    public:
        static constexpr std::string_view scopeRequestPrefix = "PetUI-";

        /// A pet's row, with its take and leave buttons; each is shown only while it does something.
        class ItemElement final : public PetUpgradeItemElement {
        public:
            ItemElement();

            void setAddButton(Action action);
            void setRemoveButton(Action action);

            ButtonElement& addButton = add<ButtonElement>("addButton");
            ButtonElement& removeButton = add<ButtonElement>("removeButton");
        };
        using Row = std::shared_ptr<ItemElement>;
        using Rows = SeqPtr<Row>;
        using MakeRow = std::function<Row(const PetItem&)>;

        using Entry = KeyedRow<ItemElement>;
        using Entries = SeqPtr<Entry>;

        /// The rows in each order: the pet that follows the team, then the other owned pets, then (in the lists of
        /// all pets) those the player lacks, each block sorted on its own. All follow their sources live. An owned
        /// pet keeps its row while it changes: the row is refreshed in place, and the sorted views move it only
        /// where its place changes.
        struct PetListCache {
            Rows ownedOnlyAscending;
            Rows ownedOnlyDescending;
            Rows allPetsAscending;
            Rows allPetsDescending;
            std::vector<Entries> entries; ///< what the rows are made from; they stop following with the rows

            /// `all` holds a row for each pet the player may lack, owned ones included, who are left out of its
            /// block. `equipped` holds no null.
            static PetListCache create(const SeqPtr<PetItemPtr>& equipped, const MapPtr<std::string, PetItemPtr>& owned,
                                       const MapPtr<std::string, Row>& all, const SetPtr<std::string>& equippedIds,
                                       const MakeRow& makeRow, const MakeRow& makeEquippedRow);
            void unregister();
            const Rows& choose(bool ownedOnly, SortingState sort) const;
        };

        SelectionElement();
        ~SelectionElement() override;

        void setOnElementClicked(std::function<void(const std::string&)> callback) {
            onElementClicked = std::move(callback);
        }
        /// Clears the highlight and refreshes the advance-all button.
        void reset();
        /// Empty without any owned pet, or when the shown list is empty.
        std::optional<std::string> tryGetFirstPetId() const;
        /// Highlights the row of that pet, as a tap on it would, without calling back; none when it is not listed.
        void markShown(const std::string& petId);
        /// The pet whose row is highlighted; empty for none.
        std::string markedPetId() const;
        /// The ids of the list as it is shown.
        std::vector<std::string> shownPetIds() const;
        std::vector<Row> shownRows() const { return petList.items(); }

        void buildLists();
        void releaseLists();
        void refreshPetList();
        void changeSort(SortingState sort);
        void onRefreshFilter(std::optional<int> rarity);
        void refreshAdvanceAllButton();
        void onEquipPetClicked(const std::string& petId);
        void onAdvanceAllButtonClicked();
        /// Drops the advance-all popup that a tap asked for and that has not opened yet.
        void callOffResult() { resultInquiry.reset(); }
        /// Closes the sort bar's open filter.
        void cancelFilter();

    private:
        Row _createElement(const std::string& petId, bool isEquipped, bool isActive);
        Row createEquippedElement(const PetItem& item);
        Row createElement(const PetItem& item);
        Row createElement(const PetInfo& info);
        PetListCache makeCache(std::optional<int> rarity);

        ButtonElement& raycastBlocker;
        StateControl<ownedState>& emptyText;
        ToggleElement& ownedOnlyToggle;
        StateButtonElement<ActiveInactiveState>& advanceAllButton;
        UISequence<ItemElement>& petList;
        SortingFilterElement& sortingFilter;
        SelectionToggler<ItemElement> selectionToggler;
        std::function<void(const std::string&)> onElementClicked;
        std::optional<int> currentRarity;
        KeyedSetPtr<std::string, Row> allPets;
        PetListCache cache;
        PetListCache noFilterCache;
        Registration petUpdateReg;
        Registration emptyReg;
        Registration stateReg;
        Lifetime resultInquiry; // the advance-all popup that a tap asked for, until the next step opens it
    };

    PetUI();
    ~PetUI() override;

    void hidePanel() override;
    void setPet(const std::string& petId);

    /// The pet on show; empty before any.
    const std::string& shownPetId() const { return shownPet; }
    bool isLevelUpHeld() const { return static_cast<bool>(levelUpLongPressCancelAction); }
    SelectionElement& selection() { return selectionElement; }
    const SkillButtonElement& shownSkill() const { return skillButton; }
    const SkillButtonElement& equippedSkill() const { return equippedSkillButton; }

    static void onPetAdvanceClicked(const std::string& petId);

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void countPets();
    void setPetItem(const PetItem& item);
    void setPetPreview(const std::string& petId);
    void _setPetItem(const PetInfo& info, const LevelRecord& levelRecord, const LevelRecord& starLevelRecord);
    void setAdvanceButton(const PetItem& item);
    void setLevelUpButton(const PetItem& item);
    void setSkillButton(const std::string& petId, const LevelRecord& starLevelRecord);
    void setEquipPet(const PetItem& item);
    void unsetEquipPet();
    void enablePetDisplayInfo(bool enable);
    void enableSkillPopup(SkillButtonElement& button);
    void onBlockerClick();
    void onPetLevelUpClicked(const std::string& petId);
    void startLevelUpHold(const std::string& petId);
    void cancelPetLevelUpLongPress();

    /// Frames after the screen shows, clear of its opening, in which the advance-all popup's view is made.
    static constexpr int resultViewDelay = 30;

    ModelElement& model;
    SelectionElement& selectionElement;
    UIElement& equippedPet;
    SpriteElement& equippedPortrait;
    SkillButtonElement& equippedSkillButton;
    UIElement& noPet;
    /// Covers the detail while no pet is shown, saying where pets come from.
    UIElement& noDetail;
    /// Carries the level too, so that the line stays hidden until there is a pet to show.
    UIElement& levelContent;
    StateControl<int>& rarity;
    StateControl<int>& star;
    UIElement& collectionEffect;
    UISequence<CollectionEffectItem>& effectList;
    UIElement& skillContent;
    SkillButtonElement& skillButton;
    ButtonElement& skillToolTipRaycastBlocker;
    StateControl<ActiveInactiveState>& buttonState;
    UpgradeCostButtonElement& advanceButton;
    UpgradeCostButtonElement& levelUpButton;
    ButtonUpDownElement& levelUpButtonUpDown;
    ButtonElement& collectionEffectButton;
    ParticleSystemElement& particleSystem;
    AudioElement& audio;

    std::string shownPet;
    Registration petUpdateReg;
    Registration petCountReg;
    Registration equippedPetReg;
    Registration levelUpLongPressCancelAction;
    Registration nameReg;
    Registration skillNameReg;
    Registration stateReg;
    Registration resultView; // makes the advance-all popup's view a moment after the screen shows
    SelectionToggler<SkillButtonElement> selectedSkill;
};

} // namespace Kelvo::Marchfall::UI
