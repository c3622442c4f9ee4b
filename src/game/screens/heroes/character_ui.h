#pragma once

#include "core/observable/fwd.h"
#include "game/features/heroes/character_item.h"
#include "game/screens/widgets/sorting_filter.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::UI {

class CharacterItemElement;

/// The rows of the hero list in each order: the heroes of the formation page first, then the other owned heroes, then
/// (in the lists of all heroes) those the player lacks. Each block is sorted on its own. An order's views are built
/// the first time it is chosen and then follow their sources live, so that a change to a hero is not carried through
/// orders nobody has looked at.
class CharacterListCache {
public:
    using Row = std::shared_ptr<CharacterItemElement>;
    using Rows = SeqPtr<Row>;

    /// `owned` and `all` are keyed by hero id; `all` may include owned heroes, who are left out of its block.
    static std::shared_ptr<CharacterListCache> create(const MapPtr<std::string, Row>& owned,
                                                      const MapPtr<std::string, Row>& all, const Rows& inFormation,
                                                      const SetPtr<std::string>& formationIds);
    /// Every view built so far, which then stop following; nothing is chosen afterwards.
    void unregister();
    /// Null once unregistered.
    const Rows& choose(bool ownedOnly, SortingState sort);

private:
    struct Order {
        Rows ownedOnly;
        Rows allCharacters;
    };

    Rows inFormation;
    Rows ownedRest;
    Rows notOwned;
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

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void buildLists();
    void releaseLists();
    std::shared_ptr<CharacterItemElement> createElement(const CharacterItem& character);
    std::shared_ptr<CharacterItemElement> createFormationElement(const CharacterItem& character);
    std::shared_ptr<CharacterItemElement> createElement(const CharacterInfo& info);
    void setUpRow(CharacterItemElement& row, const std::string& characterId, bool inactive, bool inFormation);

    StateButtonElement<ActiveInactiveState>& advanceAllButton;
    ToggleElement& ownedOnlyToggle;
    CharacterSortingFilterElement& sortingFilter;
    ButtonElement& raycastBlocker;
    UISequence<CharacterItemElement>& characterList;
    ScrollRectElement& scrollRect;
    UIElement& emptyText;

    std::shared_ptr<ObservableSet<std::string>> charactersInFormation;
    SeqPtr<CharacterItemPtr> characterItemsInFormation;
    std::vector<std::string> candidates;
    Registration characterCountReg;
    Registration characterUpdateReg;
    Registration emptyReg;
    Registration stateReg;
    std::shared_ptr<CharacterListCache> cache;
    std::shared_ptr<CharacterListCache> noFilterCache;
};

} // namespace Kelvo::Marchfall::UI
