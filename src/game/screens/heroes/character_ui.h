#pragma once

#include "core/events/registration.h"
#include "core/lifetime.h"
#include "core/observable/fwd.h"
#include "game/features/heroes/character_item.h"
#include "game/screens/widgets/refreshed_rows.h"
#include "game/screens/widgets/sorting_filter.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

#include <functional>

namespace Kelvo::Marchfall::UI {

class CharacterItemElement;

/// The rows of the hero list in each order: the heroes of the formation page first, then the other owned heroes, then
/// (in the lists of all heroes) those the player lacks. Each block is sorted on its own. An order's views are built
/// the first time it is chosen and then follow their sources live, so that a change to a hero is not carried through
/// orders nobody has looked at. An owned hero keeps its row while it changes: the row is refreshed in place, and the
/// sorted views move it only where its place changes.
class CharacterListCache {
public:
    using Row = std::shared_ptr<CharacterItemElement>;
    using Rows = SeqPtr<Row>;
    using MakeRow = std::function<Row(const CharacterItem&)>;

    using Entry = KeyedRow<CharacterItemElement>;
    using Entries = SeqPtr<Entry>;

    /// `owned` is keyed by hero id; `notOwned` holds a row for each hero the player may lack, owned ones included,
    /// who are left out of its block. `inFormation` holds no null.
    static std::shared_ptr<CharacterListCache> create(const MapPtr<std::string, CharacterItemPtr>& owned,
                                                      const MapPtr<std::string, Row>& notOwned,
                                                      const SeqPtr<CharacterItemPtr>& inFormation,
                                                      const SetPtr<std::string>& formationIds, const MakeRow& makeRow,
                                                      const MakeRow& makeFormationRow);
    /// Every view built so far, which then stop following; nothing is chosen afterwards.
    void unregister();
    /// Null once unregistered.
    const Rows& choose(bool ownedOnly, SortingState sort);

private:
    struct Order {
        Entries ownedOnly;
        Entries allCharacters;
        Rows ownedOnlyRows;
        Rows allCharactersRows;
    };

    Entries inFormation;
    Entries ownedRest;
    Entries notOwned;
    Order ascending;
    Order descending;
    bool released = false;
};

/// Every hero and squad of the game, owned ones first and those of the formation page at the very top, with a sort,
/// filters, an owned-only toggle, and a button that raises the star of each listed hero who can pay for it. A tap on a
/// hero opens its page, whose arrows then lead through the list as it is shown.
class CharacterUI final : public UIPanelElement {
public:
    static CharacterUI& instance();
    static bool hasInstance();
    CharacterUI(const CharacterUI&) = delete;
    CharacterUI& operator=(const CharacterUI&) = delete;

    static constexpr std::string_view scopeRequestPrefix = "CharacterUI-";

    CharacterUI();
    ~CharacterUI() override;

    void hidePanel() override;

    void onRefreshFilter(const CharacterSortingFilterElement::Filter& filter);
    void refreshCharacterList();
    void refreshAdvanceAllButton();
    void onAdvanceAllButtonClicked();
    void onCharacterClicked(const std::string& characterId);

    /// The ids of the list as it is shown.
    std::vector<std::string> shownCharacterIds() const;
    /// The rows of the list as it is shown.
    std::vector<std::shared_ptr<CharacterItemElement>> shownRows() const;

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void buildLists();
    void releaseLists();
    std::shared_ptr<CharacterItemElement> createElement(const CharacterItem& character);
    std::shared_ptr<CharacterItemElement> createFormationElement(const CharacterItem& character);
    std::shared_ptr<CharacterItemElement> createElement(const CharacterInfo& info);
    void setUpRow(CharacterItemElement& row, const std::string& characterId, bool inactive, bool inFormation);
    /// The list takes in a change of the gallery at once while the screen shows or is asked to, and otherwise later;
    /// the heroes of an advance-all from the frame after it.
    void heroChanged(const std::string& characterId);
    /// The gallery's hero, or its absence, into `listedHeroes`.
    void listHero(const std::string& characterId);
    /// A few of the heroes changed while hidden, and the rest over the frames after.
    void listSomeHeroes();
    void listAllHeroes();

    /// Frames after the screen shows, clear of its opening, in which the advance-all popup's view is made.
    static constexpr int resultViewDelay = 30;
    /// While the screen is hidden, what the gallery gains or changes reaches the list these many frames later, clear of
    /// the frames that show what brought it (a summon's result) and of those in which the formation's hidden list
    /// readies its cards, and a few heroes a frame.
    static constexpr int hiddenChangeDelay = 40;
    static constexpr int heroesListedPerFrame = 3;

    StateButtonElement<ActiveInactiveState>& advanceAllButton;
    ToggleElement& ownedOnlyToggle;
    CharacterSortingFilterElement& sortingFilter;
    ButtonElement& raycastBlocker;
    UISequence<CharacterItemElement>& characterList;
    ScrollRectElement& scrollRect;
    UIElement& emptyText;

    std::shared_ptr<ObservableSet<std::string>> charactersInFormation;
    /// The owned heroes as the list has them, which it follows in place of the gallery.
    MutableMapPtr<std::string, CharacterItemPtr> listedHeroes;
    std::vector<std::string> unlisted; ///< changed in the gallery while hidden, in the order they changed
    Registration galleryWatch;
    Registration listing;
    SeqPtr<CharacterItemPtr> characterItemsInFormation;
    std::vector<std::string> candidates;
    Registration characterCountReg;
    Registration characterUpdateReg;
    Registration emptyReg;
    Registration stateReg;
    Registration resultView; // makes the advance-all popup's view a moment after the screen shows
    Lifetime resultInquiry;  // the advance-all popup that a tap asked for, until the next step opens it
    std::shared_ptr<CharacterListCache> cache;
    std::shared_ptr<CharacterListCache> noFilterCache;
    bool advancingAll = false; ///< the button is refreshed once the walk is over, and the rows after it
};

} // namespace Kelvo::Marchfall::UI
