/*
 * Shows the player's characters as cards, those in the formation first and the others after them,
 * in an order and under a filter chosen on the bar. The cards outlast the views: while the list is
 * not shown they wait in `kept` by template id, and makeCache takes them out again through
 * keptOrNew. prepareCards can fill that store ahead of time, initialize turns it into live views,
 * and setAside puts the cards back. In between, a new sort order or filter only changes which
 * cached views are displayed, and gallery changes reach the waiting cards in small portions per
 * frame.
 */
#include "core/views/views.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/info/character_info.h"
#include "game/screens/formation/formation_ui.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"
#include "ui/layout/rect_following.h"

#include <utility>

namespace Kelvo::Marchfall::UI {

namespace {

using Card = FormationCharacterListElement::Ptr;

int sortHashOf(const Card& card) {
    return card->sortHash();
}

std::string idOfCard(const Card& card) {
    return card->characterId();
}

} // namespace

FormationCharacterItemElement::FormationCharacterItemElement(const CharacterItemPtr& character)
    : CharacterUpgradeItemElement(*character), shown(character) {
    inactive.setEnabled(false);
}

// A card is reused only for its own template id, so this follows a replaced record of the same
// character, not a change of character.
void FormationCharacterItemElement::showRecord(const CharacterItemPtr& character) {
    if (character == shown)
        return;
    refreshCharacter(*character);
    shown = character;
}

void FormationCharacterItemElement::setOnAddButtonClicked(Action action) {
    // Read before the move on the next line, which may leave the action empty. An empty action
    // thus both clears the click and turns the button off.
    addButton.setEnabled(static_cast<bool>(action));
    addButton.setLeftClick(std::move(action));
}

void FormationCharacterItemElement::setOnRemoveButtonClicked(Action action) {
    removeButton.setEnabled(static_cast<bool>(action));
    removeButton.setLeftClick(std::move(action));
}

// The action reaches the drag binder through the scope's property; an empty one leaves a drag with
// nothing to announce.
void FormationCharacterItemElement::setOnBeginDrag(Action action) {
    setCallback(BinderProperty::beginDragCallback, std::move(action));
}

void FormationCharacterItemElement::setOnEndDrag(Action action) {
    setCallback(BinderProperty::endDragCallback, std::move(action));
}

void FormationCharacterItemElement::_onSelected(bool value) {
    CharacterUpgradeItemElement::_onSelected(value);
    dispatch(value ? onSelectedCallback : onDeselectedCallback);
}

FormationCharacterListElement::FormationCharacterListElement() {
    sortingFilter.setOnStartSelection([this] {
        // Cancelling comes before the blocker is enabled: should it report the end of a selection,
        // the end handler turns the blocker off, and it has to be on once the dropdown is open.
        sortingFilter.cancel();
        raycastBlocker.setEnabled(true);
    });
    // A dropdown that closes without a new choice takes the catch-all area along, or it would take the next tap.
    sortingFilter.setOnEndSelection([this] { raycastBlocker.setEnabled(false); });
    // The new order needs no new cards, as each cache already holds both directions.
    sortingFilter.setOnSortChanged([this](SortingState) { refreshCharacterList(); });
    sortingFilter.setOnFilterChanged([this](const CharacterSortingFilterElement::Filter& filter) {
        raycastBlocker.setEnabled(false);
        onRefreshFilter(filter);
    });
    raycastBlocker.setLeftClick([this] {
        sortingFilter.cancel();
        raycastBlocker.setEnabled(false);
    });
    raycastBlocker.setEnabled(false);
    selectionToggler.clear();

    // The total leaves out hidden characters; the current count below is the size of the gallery
    // and follows its changes.
    std::int64_t shown = 0;
    for (const CharacterInfo& info : CharacterInfo::manager().values())
        shown += info.hidden ? 0 : 1;
    setProperty(BinderProperty::max, shown);
    const MapPtr<std::string, CharacterItemPtr> owned = CharacterGalleryController::instance().characterMap();
    setProperty(BinderProperty::current, static_cast<std::int64_t>(owned->count()));
    const Map<std::string, CharacterItemPtr>* gallery = owned.get(); // the token keeps it alive
    characterCountReg = owned->onAnyChange(
        [this, gallery] { setProperty(BinderProperty::current, static_cast<std::int64_t>(gallery->count())); });
}

// Works on a list already shown as well as after setAside. In the first case the cards of the
// present views pass through `kept`, in the second they wait there already; either way makeCache
// takes those it needs.
void FormationCharacterListElement::initialize(const SeqPtr<CharacterItemPtr>& selectedSeq) {
    keptWatch = {};
    keptRefresh = {};
    // The refresh dropped above can no longer clear this flag. Left true, it would keep every
    // later watch from scheduling one.
    keptRefreshDue = false;
    // Empty slots go first, since the key is read through the item.
    characterItemsInFormation = selectedSeq->filterBy([](const CharacterItemPtr& item) { return item != nullptr; })
                                    ->indexBy([](const CharacterItemPtr& item) { return item->templateId(); });
    selectionToggler.clear();
    if (noFilterCache) {
        for (const SeqPtr<Ptr>& cards : {noFilterCache->members, noFilterCache->others})
            for (const Ptr& card : *cards)
                kept.emplace(card->characterId(), card);
    }
    noFilterCache = makeCache(CharacterGalleryController::instance().characterMap(), characterItemsInFormation);
    // Cards not taken go. What joins the list from now on gets a card of its own, as the sorted views find where a
    // changed card stood by the card it replaces.
    kept.clear();
    // The filter that the bar still shows holds on another page and at the next opening, as its sort order does.
    onRefreshFilter(sortingFilter.currentFilter());
}

// Builds the cards before the list is first opened, so that initialize finds them ready. Calling
// it again adds only the characters still lacking a card.
void FormationCharacterListElement::prepareCards() {
    if (noFilterCache)
        return; // the list is shown, and keeps its cards
    for (const CharacterItemPtr& item : *CharacterGalleryController::instance().characterMap()->values())
        if (item && !kept.contains(item->templateId()))
            kept.emplace(item->templateId(), _createElement(item));
    watchKeptCards();
}

void FormationCharacterListElement::setAside() {
    if (!noFilterCache)
        return; // not shown since the last time
    // Only the unfiltered cards go back, as they cover the whole list; cards built for a filter
    // are not kept. This has to happen before the caches are reset below.
    for (const SeqPtr<Ptr>& cards : {noFilterCache->members, noFilterCache->others})
        for (const Ptr& card : *cards)
            kept.emplace(card->characterId(), card);
    // The views stop following and can still be read, so the list on the hidden view stays as it was.
    for (const std::optional<CharacterListCache>* lists : {&cache, &noFilterCache})
        if (*lists)
            for (const SeqPtr<Ptr>& cards :
                 {(*lists)->ownedOnlyAscending, (*lists)->ownedOnlyDescending, (*lists)->members, (*lists)->others})
                cards->unregister();
    characterItemsInFormation->unregister();
    // Null marks the list as not shown, and makes onRefreshFilter ignore the bar until the next
    // initialize.
    characterItemsInFormation = nullptr;
    cache.reset();
    noFilterCache.reset();
    emptyReg.unregister();
    watchKeptCards();
}

void FormationCharacterListElement::watchKeptCards() {
    keptWatch = CharacterGalleryController::instance().characterMap()->onAnyChange([this] {
        // The first change schedules a refresh and those after it return here until it runs, so
        // ten changes in a row cost one refresh.
        if (std::exchange(keptRefreshDue, true))
            return;
        keptRefresh = cancelWhenDropped(NextFrame::execute([this] { refreshKeptCards(); }, keptRefreshDelay));
    });
}

// Brings waiting cards up to date, at most `keptRefreshesPerFrame` a pass. With a limit of 4 and
// 10 outdated cards, three passes handle 4, 4 and 2. No position is remembered between passes:
// each walks the whole map, and cards that already show their record are skipped without using up
// the limit.
void FormationCharacterListElement::refreshKeptCards() {
    keptRefreshDue = false;
    int left = keptRefreshesPerFrame;
    bool more = false;
    CharacterGalleryController::instance().characterMap()->forEach(
        [&](const std::string& id, const CharacterItemPtr& item) {
            const auto found = kept.find(id);
            if (!item || (found != kept.end() && found->second->shows(item)))
                return;
            if (left == 0) {
                // The return leaves this entry only; the walk goes on, but nothing more is built
                // or refreshed in this pass.
                more = true;
                return;
            }
            --left;
            if (found == kept.end())
                kept.emplace(id, _createElement(item));
            else
                found->second->showRecord(item);
        });
    if (more) {
        // Still due, so a change before the next pass does not replace it with a delayed one. That
        // pass reads the map anew and sees the change anyway.
        keptRefreshDue = true;
        keptRefresh = cancelWhenDropped(NextFrame::execute([this] { refreshKeptCards(); }));
    }
}

FormationCharacterListElement::Ptr FormationCharacterListElement::keptOrNew(const CharacterItemPtr& item) {
    const auto found = kept.find(item->templateId());
    if (found == kept.end())
        return _createElement(item);
    // The card leaves the store as it is handed out, so that two views never receive the same one
    // from it.
    Ptr card = std::move(found->second);
    kept.erase(found);
    card->showRecord(item);
    return card;
}

// Splits the characters by membership and sorts each part separately, so the formation stays in
// front in both directions. With A, B and C owned, hashes 1, 2 and 3, and B in the formation,
// ascending gives B, A, C and descending B, C, A. Both directions share the same cards.
FormationCharacterListElement::CharacterListCache
FormationCharacterListElement::makeCache(const MapPtr<std::string, CharacterItemPtr>& owned,
                                         const MapPtr<std::string, CharacterItemPtr>& inFormation) {
    const SeqPtr<Card> members =
        inFormation->values()->map([this](const CharacterItemPtr& item) { return createFormationElement(item); });
    const SeqPtr<Card> others =
        owned->exclude(inFormation->keys()->asUniqueSet())->values()->map([this](const CharacterItemPtr& item) {
            return createSelectionElement(item);
        });
    const auto ascending = [](const SeqPtr<Card>& cards) { return cards->sortBy(&sortHashOf, &idOfCard, true); };
    const auto descending = [](const SeqPtr<Card>& cards) { return cards->sortBy(&sortHashOf, &idOfCard, false); };
    return {ascending(members)->join(ascending(others)), descending(members)->join(descending(others)), members,
            others};
}

void FormationCharacterListElement::refreshCharacterList() {
    // Without a cache the list is not shown. Nothing is lost, as initialize comes through here and
    // reads the current sort order.
    if (!cache)
        return;
    const SeqPtr<Ptr> shown =
        sortingFilter.currentSort() == SortingState::ascending ? cache->ownedOnlyAscending : cache->ownedOnlyDescending;
    setSequence(shown);
    // The text must follow only the view now displayed, so the former one is let go before the new
    // one is watched.
    emptyReg.unregister();
    emptyText.setEnabled(shown->empty());
    const Seq<Ptr>* list = shown.get(); // the token keeps it alive
    emptyReg = shown->onAnyChange([this, list] { emptyText.setEnabled(list->empty()); });
}

void FormationCharacterListElement::onRefreshFilter(const CharacterSortingFilterElement::Filter& filter) {
    if (!characterItemsInFormation)
        return;
    if (filter.class_ || filter.type || filter.rarity) {
        // A true result keeps the character in the list. The same test goes over the gallery and
        // the formation, or members that fail it would still stand in front.
        const auto passes = [filter](const CharacterItemPtr& item) {
            return CharacterSortingFilterElement::isFiltered(item->characterInfo(), filter);
        };
        // `kept` is empty while the list is shown, so a filter gets new cards, and the unfiltered
        // ones stay untouched for when it is cleared.
        cache = makeCache(CharacterGalleryController::instance().characterMap()->filterBy(passes),
                          characterItemsInFormation->filterBy(passes));
    } else {
        cache = noFilterCache;
    }
    refreshCharacterList();
}

// The ids in the order displayed, with the sort order and filter applied.
std::vector<std::string> FormationCharacterListElement::shownIds() const {
    std::vector<std::string> ids;
    forEach([&](const Ptr& card) { ids.push_back(card->characterId()); });
    return ids;
}

void FormationCharacterListElement::setRoom(bool forCharacter, bool forHero) {
    if (room == forCharacter && heroRoom == forHero)
        return;
    // Stored before the cards are visited, because isGuided reads both fields, as it also does for
    // cards created later.
    room = forCharacter;
    heroRoom = forHero;
    // In the list's order, so that the first card that can join takes the guide's hand again.
    forEach([this](const Ptr& card) { card->addGuide.setEnabled(isGuided(*card)); });
}

bool FormationCharacterListElement::isGuided(const ItemElement& card) const {
    const CharacterItemPtr character =
        CharacterGalleryController::instance().characterMap()->valueOr(card.characterId(), nullptr);
    // With room for a character but not for a hero, hero cards lose the guide and others keep it.
    // A character missing from the gallery counts as no hero.
    return room && (heroRoom || !character || character->characterType() != CharacterType::Hero);
}

FormationCharacterListElement::Ptr FormationCharacterListElement::_createElement(const CharacterItemPtr& item) {
    auto card = std::make_shared<ItemElement>(item);
    ItemElement& self = *card;
    const std::string id = item->templateId();
    // Captures a reference, not the shared pointer: a card holding a pointer to itself in its own
    // callback would never be freed.
    self.setLeftClick([this, &self] { selectionToggler.select(self); });
    self.setOnDetailButtonClicked([this, id] {
        // The list's handler is looked up at the click, so it can be set or replaced after the
        // cards are built.
        if (onDetailButtonClicked)
            onDetailButtonClicked(id);
    });
    self.setOnSelected([id] { TutorialEventManager::instance().triggerEvent("OnClickFormationCharacterCard-" + id); });
    self.setOnDeselected(
        [id] { TutorialEventManager::instance().triggerEvent("OnDisableFormationCharacterCard-" + id); });
    self.inactive.setEnabled(false);
    self.add<ScopeRequestElement>("").setScopeRequestId(std::string(scopeRequestPrefix) + id);
    return card;
}

FormationCharacterListElement::Ptr FormationCharacterListElement::createSelectionElement(const CharacterItemPtr& item) {
    // The card may come from the formation group, so its remove action is cleared and the mark
    // turned off below.
    Ptr card = keptOrNew(item);
    const std::string id = item->templateId();
    card->setOnRemoveButtonClicked({});
    card->setOnAddButtonClicked([this, id] {
        if (onAddButtonClicked)
            onAddButtonClicked(id);
    });
    card->setOnBeginDrag([this, id] {
        if (onBeginDrag)
            onBeginDrag(id);
    });
    card->setOnEndDrag([this] {
        if (onEndDrag)
            onEndDrag();
    });
    card->formation.setEnabled(false);
    card->addGuide.setEnabled(isGuided(*card));
    return card;
}

FormationCharacterListElement::Ptr FormationCharacterListElement::createFormationElement(const CharacterItemPtr& item) {
    Ptr card = keptOrNew(item);
    const std::string id = item->templateId();
    card->setOnAddButtonClicked({});
    card->setOnRemoveButtonClicked([this, id] {
        if (onRemoveButtonClicked)
            onRemoveButtonClicked(id);
    });
    // A kept card may still carry the drag actions of a selectable one; a member of the formation
    // must not announce a drag from the list.
    card->setOnBeginDrag({});
    card->setOnEndDrag({});
    card->formation.setEnabled(true);
    return card;
}

} // namespace Kelvo::Marchfall::UI
