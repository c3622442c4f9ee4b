#pragma once

#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "core/state_param.h"
#include "game/screens/formation/formation_edit_cache.h"
#include "game/screens/widgets/character_elements.h"
#include "game/screens/widgets/sorting_filter.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/core/sequence.h"
#include "ui/elements/bars.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

#include <boost/describe/enum.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace Kelvo::Marchfall::UI {

class FormationPageSelectionElement;

/// One slot of the grid: a character stands here (active), it is open and empty (inactive), or not yet open (locked).
class FormationSlotButtonElement final : public StateButtonElement<ActiveInactiveLockState>, public ISelectableElement {
public:
    FormationSlotButtonElement();

    bool isSelected() const override { return selectionState.currentState() == SelectedState::selected; }
    void setSelected(bool value) override;

    void setCharacter(const CharacterItemPtr& character);
    void setLeader(bool isLeader) { leaderIndicator.setEnabled(isLeader); }
    void setHighlightIndicator(bool enable) { highlightIndicator.setEnabled(enable); }
    void setModelEnable(bool enable) { model.setEnabled(enable); }

    ModelElement& model = add<ModelElement>("model");
    LabelElement& squadCount = add<LabelElement>("squadCount", "value");
    UIElement& leaderIndicator = add<UIElement>("leaderIndicator");
    UIElement& highlightIndicator = add<UIElement>("highlightIndicator");
    StateControl<SelectedState>& selectionState = add<StateControl<SelectedState>>("selectionState");
    ButtonElement& detailButton = add<ButtonElement>("detailButton");
    ButtonElement& removeButton = add<ButtonElement>("removeButton");
};

/// The slot grid of the page on screen. Slot i stands in line i / row; the first line is the front.
class FormationEditElement final : public UISequence<FormationSlotButtonElement> {
public:
    using SlotButtonElement = FormationSlotButtonElement;
    using ErrorCallback = FormationEditCache::ErrorCallback;

    static constexpr std::string_view maxCapacityLabel = "maxCapacity";
    static constexpr std::string_view characterCountLabel = "characterCount";

    FormationEditElement();
    ~FormationEditElement() override;

    void setFormation(FormationEditCache& cache);
    /// Lets go of the copy shown, before it is dropped.
    void releaseFormation();
    /// Refusals of the copy's edits are shown by this.
    void setOnError(ErrorCallback callback) { onError = std::move(callback); }
    void setOnCharacterDetailButtonClicked(std::function<void(const std::string&)> action) {
        onCharacterDetailButtonClicked = std::move(action);
    }
    void setOnInteractionStart(Action action) { onInteractionStart = std::move(action); }
    void setBeginDragCallback(std::function<void(int)> action) { beginDragCallback = std::move(action); }
    void setEndDragCallback(Action action) { endDragCallback = std::move(action); }
    void setOnSlotDropped(std::function<void(int)> action) { onSlotDropped = std::move(action); }

    /// Settles a pending choice with false, and makes a new one.
    Future<bool> startLeaderSelection();
    /// Settles a pending choice with false.
    void cancelLeaderSelection();
    bool isSelectingLeader() const { return selectLeaderPromise != nullptr; }
    void deselect() { selector.clear(); }
    /// Shows the highlight on the slots that pass.
    void setHighlights(const std::function<bool(const SlotButtonElement&)>& test);
    SlotButtonElement* slotAt(int index) const;

private:
    std::shared_ptr<SlotButtonElement> createElement(int index, const CharacterItemPtr& characterItem,
                                                     FormationEditCache& cache);
    std::shared_ptr<SlotButtonElement> createLockedElement();
    void setLeaderIndex(int leaderIndex);
    void showCount(int count, int capacity);
    void resolveLeader(bool chosen);
    void showError(const std::string& errorKey) const;
    /// Points the guide at the save button once the page shown is full and changed, and at the characters to add
    /// while it has room.
    void showRoom();

    GridLayoutGroupElement& gridLayout = add<GridLayoutGroupElement>("");
    SimpleBar& heroIndicators = add<SimpleBar>("heroIndicators");
    SelectionToggler<SlotButtonElement> selector{true};
    SeqPtr<std::shared_ptr<SlotButtonElement>> slotSeq;
    Registration characterCountReg, heroCountReg, leaderReg;
    std::function<void(const std::string&)> onCharacterDetailButtonClicked;
    Action onInteractionStart;
    std::function<void(int)> beginDragCallback;
    Action endDragCallback;
    std::function<void(int)> onSlotDropped;
    ErrorCallback onError;
    /// Held by pointer, with the destructor out of line, so that this header needs only the futures' names.
    std::unique_ptr<Promise<bool>> selectLeaderPromise;
};

/// A card of the character list: its add button for those outside the formation, its remove button for members.
class FormationCharacterItemElement final : public CharacterUpgradeItemElement {
public:
    explicit FormationCharacterItemElement(const CharacterItemPtr& character);

    const std::string& characterId() const { return CharacterUpgradeItemElement::characterId(); }
    void setOnAddButtonClicked(Action action);
    void setOnRemoveButtonClicked(Action action);
    void setOnBeginDrag(Action action);
    void setOnEndDrag(Action action);
    void setOnDetailButtonClicked(Action action) { detailButton.setLeftClick(std::move(action)); }
    void setOnSelected(Action action) { onSelectedCallback = std::move(action); }
    void setOnDeselected(Action action) { onDeselectedCallback = std::move(action); }
    /// Shows the character as that record has it; a card already showing that very record is left as it is.
    void showRecord(const CharacterItemPtr& character);
    bool shows(const CharacterItemPtr& character) const { return character == shown; }

    ButtonElement& detailButton = add<ButtonElement>("detailButton");
    ButtonElement& addButton = add<ButtonElement>("addButton");
    /// What the guide's hand points at on the add button, taken away while the team has no room for the character.
    UIElement& addGuide = addButton.add<UIElement>("guide");
    ButtonElement& removeButton = add<ButtonElement>("removeButton");
    UIElement& inactive = add<UIElement>("inactive");
    UIElement& formation = add<UIElement>("formation");

private:
    void _onSelected(bool value) override;

    Action onSelectedCallback;
    Action onDeselectedCallback;
    CharacterItemPtr shown; // records do not change: another state of the character is another record
};

/// The owned characters beside the grid: the members of the page first, then the others, each part ordered by the
/// cards' sort hash and id. It follows the working copy live, so a placed character moves to the first part at once.
class FormationCharacterListElement final : public UISequence<FormationCharacterItemElement> {
public:
    using ItemElement = FormationCharacterItemElement;
    using IdAction = std::function<void(const std::string&)>;

    static constexpr std::string_view scopeRequestPrefix = "FormationCharacterCard-";

    /// The ordered lists in use, and the cards of the page's members and of the others that they are made of.
    struct CharacterListCache {
        SeqPtr<Ptr> ownedOnlyAscending;
        SeqPtr<Ptr> ownedOnlyDescending;
        SeqPtr<Ptr> members;
        SeqPtr<Ptr> others;
    };

    FormationCharacterListElement();

    /// With the slot list of the page shown. Each character keeps its card from the list before, in its new part (a
    /// member of the page or not) and refreshed where the character has changed since, so that another page or a new
    /// opening of the screen does not make every card again.
    void initialize(const SeqPtr<CharacterItemPtr>& selectedSeq);
    /// Before the list is first shown: makes a card for each owned character, for `initialize` to take, so that the
    /// first opening of the screen does not make them all in the frame that shows it.
    void prepareCards();
    /// As the screen hides: the list stops following the characters and keeps its cards for the next `initialize`.
    /// Hidden, it would make a new card in the frame of each change, twenty of them for one advance of every hero.
    void setAside();
    void refreshCharacterList();
    void onRefreshFilter(const CharacterSortingFilterElement::Filter& filter);
    void cancelFilter() { sortingFilter.cancel(); }
    void deselectCharacterElement() { selectionToggler.clear(); }
    /// The ids of the cards shown, in order.
    std::vector<std::string> shownIds() const;
    /// Whether the team has room for one more character, and for one more hero: the guide points at an add button only
    /// when it would be taken, as one that can only be refused would lead a new player nowhere.
    void setRoom(bool room, bool heroRoom);

    void setOnBeginDrag(IdAction action) { onBeginDrag = std::move(action); }
    void setOnEndDrag(Action action) { onEndDrag = std::move(action); }
    void setOnCharacterDetailButtonClicked(IdAction action) { onDetailButtonClicked = std::move(action); }
    void setOnCharacterAddButtonClicked(IdAction action) { onAddButtonClicked = std::move(action); }
    void setOnCharacterRemoveButtonClicked(IdAction action) { onRemoveButtonClicked = std::move(action); }

    CharacterSortingFilterElement& sortingFilter = add<CharacterSortingFilterElement>("sortingFilter");

private:
    Ptr createSelectionElement(const CharacterItemPtr& item);
    Ptr createFormationElement(const CharacterItemPtr& item);
    Ptr _createElement(const CharacterItemPtr& item);
    /// The card kept for the character, showing it as it is now, or else a new one; a kept card is taken once.
    Ptr keptOrNew(const CharacterItemPtr& item);
    CharacterListCache makeCache(const MapPtr<std::string, CharacterItemPtr>& owned,
                                 const MapPtr<std::string, CharacterItemPtr>& inFormation);
    /// While no list follows: a while after the characters change, brings the kept cards up to date and makes those
    /// of new characters, a few a frame, so that the next opening finds them ready.
    void watchKeptCards();
    void refreshKeptCards();

    /// Frames from a change to the first refresh, clear of the frames that show what the change opened.
    static constexpr int keptRefreshDelay = 30;
    static constexpr int keptRefreshesPerFrame = 3;

    ButtonElement& raycastBlocker = add<ButtonElement>("raycastBlocker");
    UIElement& emptyText = add<UIElement>("emptyText");
    SelectionToggler<ItemElement> selectionToggler{true};
    MapPtr<std::string, CharacterItemPtr> characterItemsInFormation;
    std::optional<CharacterListCache> cache, noFilterCache;
    /// While a new list is made: the cards of the one before, by character id.
    std::unordered_map<std::string, Ptr> kept;
    Registration characterCountReg, emptyReg;
    Registration keptWatch, keptRefresh; // end with the list, so they may capture `this`
    bool keptRefreshDue = false;
    bool room = true, heroRoom = true;
    /// Whether the guide may point at the card's add button.
    bool isGuided(const ItemElement& card) const;
    IdAction onBeginDrag;
    Action onEndDrag;
    IdAction onDetailButtonClicked, onAddButtonClicked, onRemoveButtonClicked;
};

/// The formation editor. Each page the player looks at gets a working copy, kept until the screen hides, so that
/// edits on several pages are saved together. The screen state supplies the save button's action and asks before
/// unsaved edits are left behind.
class FormationUI final : public UIPanelElement {
public:
    static FormationUI& instance();
    static bool hasInstance();
    FormationUI(const FormationUI&) = delete;
    FormationUI& operator=(const FormationUI&) = delete;

    enum class EditMode : std::uint8_t { None, Formation, Leader };
    BOOST_DESCRIBE_NESTED_ENUM(EditMode, None, Formation, Leader)

    /// Which formation, on which page; under which preference the chosen page is remembered (blank for none), and
    /// whether saving the battle's page may restart the stage.
    struct Param : StateParamOf<Param> {
        Param() = default;
        Param(std::string formationKey, int page, std::string preferenceKey, bool allowResetStage)
            : formationKey(std::move(formationKey)), page(page), preferenceKey(std::move(preferenceKey)),
              allowResetStage(allowResetStage) {}

        std::string formationKey;
        int page = 1;
        std::string preferenceKey;
        bool allowResetStage = false;
    };

    using EditCache = FormationEditCache;
    using EditElement = FormationEditElement;
    using CharacterListElement = FormationCharacterListElement;

    static constexpr std::string_view pageLabel = "page";

    FormationUI();
    ~FormationUI() override;

    void initializeCallback(Action saveCallback) { saveButton.setLeftClick(std::move(saveCallback)); }
    /// Makes ahead what the first showing would otherwise make in its frame: the cards of the owned characters.
    void prepare() { characterList_.prepareCards(); }
    /// The screen's own close button, for when the menu frame shows no back button.
    void setCloseButtonShown(bool shown) { closeButton.setEnabled(shown); }
    void hidePanel() override;
    /// Stores every changed page, in the order the pages were first viewed, and stops at the first refusal, which
    /// the error handler shows. Tells whether all were stored.
    bool save();
    bool isAnyDirty() const;
    bool isPageDirty(int page) const;
    void cleanCache(int page);
    int currentPage() const { return currentPage_; }
    void setEnableRaycastBlocker(bool enable) { raycastBlocker.setEnabled(enable); }
    EditCache& getEditCache(const std::string& formationKey, int page);
    /// Settles with the slot the finger was released on, -1 for the screen outside the slots, or fails with the
    /// aborted exception when it ends anywhere else.
    Future<int> startFormationEditing(const CharacterInfo& characterInfo);
    void cancelEditing();
    void cancelAll();
    void deselectAll();
    void onSetLeaderButtonClicked();
    void onCharacterDetailClicked(const std::string& characterId);
    void onClose();

    EditMode editMode() const { return state.currentState(); }
    const std::string& formationKey() const { return formationKey_; }
    FormationEditElement& slots() { return formationSlots; }
    FormationCharacterListElement& characterList() { return characterList_; }

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;
    void setFormation(const std::string& formationKey, int page);
    void setEditMode(EditMode mode);
    void onEditModeChanged(EditMode mode);
    void startSlotDrag(int index);
    void startListDrag(const std::string& characterId);
    void showError(const std::string& errorKey) const;
    /// Points the guide at the save button once the page shown is full and changed, and at the characters to add
    /// while it has room.
    void showRoom();

    StateControl<EditMode>& state = add<StateControl<EditMode>>("");
    StateControl<std::string>& formationKeyState = add<StateControl<std::string>>("formationKeyState");
    FormationCharacterListElement& characterList_ = add<FormationCharacterListElement>("characterList");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("characterList");
    FormationEditElement& formationSlots = add<FormationEditElement>("formationSlots");
    FormationPageSelectionElement& formationPage;
    ButtonElement& resetFormationButton = add<ButtonElement>("resetFormationButton");
    ButtonElement& leaderButton = add<ButtonElement>("leaderButton");
    ButtonElement& autoButton = add<ButtonElement>("autoButton");
    ButtonElement& saveButton = add<ButtonElement>("saveButton");
    UIElement& saveDue = saveButton.add<UIElement>("due");
    ButtonElement& closeButton = add<ButtonElement>("closeButton");
    ModelElement& editModel = add<ModelElement>("editModel");
    ButtonElement& raycastBlocker = add<ButtonElement>("raycastBlocker");

    std::string formationKey_;
    std::vector<std::pair<int, std::unique_ptr<EditCache>>> editCaches; ///< in the order the pages were first viewed
    RegistrationGroup editRegs;
    EditCache* shownCache = nullptr; // the page on screen, one of editCaches
    Registration roomReg, heroRoomReg;
    Registration leaderChoice; // its hint lies over the popups, so one that comes up ends the choice
    int currentPage_ = 1;
    std::unique_ptr<Promise<int>> formationEditPromise; // by pointer, as the leader's choice
    int editGeneration = 0;
    Lifetime lifetime;
};

} // namespace Kelvo::Marchfall::UI
