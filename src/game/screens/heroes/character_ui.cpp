/*
 * Keeps the rows of the hero list in step with the gallery and shows them in the chosen sort,
 * filter and ownership. A change in the gallery goes through heroChanged into listedHeroes, at
 * once while the screen shows and in small batches otherwise, and the caches' views follow that
 * map. The lists are built on the way to Landing and released before RestartGame, so the methods
 * that read a cache also cope with having none. The unfiltered cache lives for that whole time,
 * while a filter puts a second cache in its place until the filter changes. The advance-all walk
 * holds the row changes back and lets them follow over later frames.
 */
#include "game/screens/heroes/character_ui.h"

#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/errors/error_handler.h"
#include "framework/formation/formation_controller.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/options/options_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/info/character_info.h"
#include "game/screens/heroes/character_detail_ui.h"
#include "game/screens/heroes/character_popups.h"
#include "game/screens/widgets/character_elements.h"
#include "game/screens/widgets/result_popups.h"
#include "game/stats/global_modifier.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"
#include "ui/layout/rect_following.h"

#include <algorithm>
#include <unordered_set>

namespace Kelvo::Marchfall::UI {

namespace {

using Row = CharacterListCache::Row;
using Rows = CharacterListCache::Rows;
using Entry = CharacterListCache::Entry;
using Entries = CharacterListCache::Entries;

CharacterGalleryController& gallery() {
    return CharacterGalleryController::instance();
}

Entry entryOf(const Row& row) {
    return {row, row->sortHash()};
}

using HeroRows = RefreshedRows<CharacterItem, CharacterItemElement>;

/// A hero keeps its row while it changes; a row's click captures the id, so another hero gets a new one.
bool refreshRow(CharacterItemElement& row, const CharacterItem& hero) {
    if (row.characterId() != hero.templateId())
        return false;
    row.refreshCharacter(hero);
    return true;
}

Entries sorted(const Entries& entries, bool ascending) {
    return sortedByKey(entries, ascending, &CharacterItemElement::characterId);
}

} // namespace

// The three blocks never share a hero, because the formation's ids are taken out of the owned
// heroes and the owned ids out of the rest. With A, B and C owned, B in the formation and a row
// supplied for D as well, the blocks are B, then A and C, then D.
std::shared_ptr<CharacterListCache>
CharacterListCache::create(const MapPtr<std::string, CharacterItemPtr>& owned, const MapPtr<std::string, Row>& notOwned,
                           const SeqPtr<CharacterItemPtr>& inFormation, const SetPtr<std::string>& formationIds,
                           const MakeRow& makeRow, const MakeRow& makeFormationRow) {
    auto cache = std::make_shared<CharacterListCache>();
    cache->inFormation = std::make_shared<HeroRows>(*inFormation, makeFormationRow, &refreshRow);
    cache->ownedRest = std::make_shared<HeroRows>(*owned->exclude(formationIds)->values(), makeRow, &refreshRow);
    cache->notOwned = notOwned->exclude(owned->keys()->asUniqueSet())->values()->map(&entryOf);
    return cache;
}

void CharacterListCache::unregister() {
    // Set first, so that choose builds nothing more from the blocks that are cleared below and
    // hands out the null rows.
    released = true;
    // The rows go before the entries they are made from, and the next loop takes the three blocks
    // last, since the sorted and joined views read from them. An order that was never chosen has
    // null views, which are skipped; so a second call does nothing.
    for (Order* order : {&ascending, &descending}) {
        for (Rows* rows : {&order->ownedOnlyRows, &order->allCharactersRows}) {
            if (*rows)
                (*rows)->unregister();
            *rows = nullptr;
        }
    }
    for (Entries* entries : {&ascending.ownedOnly, &ascending.allCharacters, &descending.ownedOnly,
                             &descending.allCharacters, &inFormation, &ownedRest, &notOwned}) {
        if (*entries)
            (*entries)->unregister();
        *entries = nullptr;
    }
}

// The result refers to the cache's own field, which unregister sets to null, so a caller that
// wants to keep the rows copies the pointer. Asking for all heroes first builds the owned list of
// that order too, since the longer list is that one with a block added; the other order stays
// unbuilt.
const CharacterListCache::Rows& CharacterListCache::choose(bool ownedOnly, SortingState sort) {
    const bool isAscending = sort == SortingState::ascending;
    Order& order = isAscending ? ascending : descending;
    if (!released && !order.ownedOnly) {
        // Sorting comes before joining. Descending order turns the heroes round within their block
        // but leaves the formation's block on top; sorting the joined list would mix the blocks.
        order.ownedOnly = sorted(inFormation, isAscending)->join(sorted(ownedRest, isAscending));
        order.ownedOnlyRows = rowsOf(order.ownedOnly);
    }
    if (ownedOnly)
        return order.ownedOnlyRows;
    if (!released && !order.allCharacters) {
        order.allCharacters = order.ownedOnly->join(sorted(notOwned, isAscending));
        order.allCharactersRows = rowsOf(order.allCharacters);
    }
    return order.allCharactersRows;
}

CharacterUI::CharacterUI()
    : advanceAllButton(add<StateButtonElement<ActiveInactiveState>>("advanceAllButton")),
      ownedOnlyToggle(add<ToggleElement>("ownedOnlyToggle")),
      sortingFilter(add<CharacterSortingFilterElement>("sortingFilter")),
      raycastBlocker(add<ButtonElement>("raycastBlocker")), characterList(add<UISequence<CharacterItemElement>>("")),
      scrollRect(add<ScrollRectElement>("")), emptyText(add<UIElement>("emptyText")),
      charactersInFormation(ObservableSet<std::string>::create()) {
    raycastBlocker.setEnabled(false);
    emptyText.setEnabled(false);

    advanceAllButton.setLeftClick([this] { onAdvanceAllButtonClicked(); });
    // The toggle and the sort only pick another view of the current cache. A filter change needs a
    // cache of its own, so it goes through onRefreshFilter.
    ownedOnlyToggle.setOnToggle([this](bool) { refreshCharacterList(); });
    sortingFilter.setOnStartSelection([this] {
        // A selection that is still open is cancelled before the catch-all area goes up for the
        // new one. Choosing a filter or tapping that area takes it down again.
        sortingFilter.cancel();
        raycastBlocker.setEnabled(true);
    });
    sortingFilter.setOnSortChanged([this](SortingState) { refreshCharacterList(); });
    sortingFilter.setOnFilterChanged([this](const CharacterSortingFilterElement::Filter& filter) {
        raycastBlocker.setEnabled(false);
        onRefreshFilter(filter);
    });
    raycastBlocker.setLeftClick([this] {
        sortingFilter.cancel();
        raycastBlocker.setEnabled(false);
    });

    for (const CharacterInfo* info : CharacterGalleryController::listCollectibleCharacters())
        candidates.push_back(info->characterId);
    setProperty("max", static_cast<std::int64_t>(candidates.size()));

    const auto writeCount = [this] { setProperty("current", std::int64_t{gallery().characterMap()->count()}); };
    // Written once directly, since the subscription after it only runs on later changes.
    writeCount();
    characterCountReg = gallery().characterMap()->onAnyChange(writeCount);

    // The handler runs before the change of state, so the lists are in place when Landing begins
    // and gone before a restart does.
    stateReg = GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID to) {
        if (to == GameStateID::Landing)
            buildLists();
        else if (to == GameStateID::RestartGame)
            releaseLists();
    });
}

CharacterUI::~CharacterUI() {
    // The gallery watch, the scheduled batches and the row clicks capture this, so they are let go
    // while the members they use still exist.
    releaseLists();
}

void CharacterUI::buildLists() {
    // On a repeated entry to Landing the lists of the last one are still there, and are dropped
    // before new ones are built.
    releaseLists();
    // A separate map filled from the gallery's entries, so a change there reaches the rows only
    // when listHero carries it over. The watch is set up right after it, so that no later change
    // is missed.
    listedHeroes = MutableMap<std::string, CharacterItemPtr>::create(gallery().characterMap()->entries());
    galleryWatch = gallery().characterMap()->onAnyChange(
        [this](const std::string& id, const CharacterItemPtr&, const CharacterItemPtr&) { heroChanged(id); });
    const auto owned = listedHeroes;
    // A formation id without an owned hero looks up to null. Both caches therefore filter null out
    // before they make rows from this view.
    characterItemsInFormation = charactersInFormation->lookup(owned);

    // Rows are made for owned candidates too; the cache hides them while the hero is owned, and
    // has one ready should the hero leave the owned map.
    std::vector<Row> notOwned;
    for (const std::string& id : candidates)
        if (const CharacterInfo* info = CharacterInfo::manager().tryGetValue(id))
            notOwned.push_back(createElement(*info));
    const auto all =
        KeyedSet<std::string, Row>::create(std::move(notOwned), [](const Row& row) { return row->characterId(); });

    noFilterCache = CharacterListCache::create(
        owned, all, characterItemsInFormation->filterBy([](const CharacterItemPtr& hero) { return hero != nullptr; }),
        charactersInFormation, [this](const CharacterItem& hero) { return createElement(hero); },
        [this](const CharacterItem& hero) { return createFormationElement(hero); });
    cache = noFilterCache;
    // The list is bound here, so that the screen never opens empty.
    onRefreshFilter(sortingFilter.currentFilter());
}

void CharacterUI::releaseLists() {
    // The watch goes first, so that no change in the gallery queues work while the views are taken
    // down. Dropping the scheduled batch and the queued ids keeps heroes of these lists from
    // turning up in the next ones.
    galleryWatch = {};
    listing = {};
    unlisted.clear();
    // The visible list and the watch for the empty text let go of the rows before the caches
    // behind them stop.
    characterList.release();
    emptyReg = {};
    // With no filter set, both pointers name the same cache, which is then left to the next block
    // and unregistered once.
    if (cache && cache != noFilterCache)
        cache->unregister();
    cache = nullptr;
    if (noFilterCache)
        noFilterCache->unregister();
    noFilterCache = nullptr;
    // Both caches read from this view, so it is stopped after them.
    if (characterItemsInFormation)
        characterItemsInFormation->unregister();
    characterItemsInFormation = nullptr;
    listedHeroes = nullptr;
}

void CharacterUI::heroChanged(const std::string& characterId) {
    // Shown, or asked to show since the last hide; a screen never shown has never been enabled.
    const PropertyValue shown = getProperty(BinderProperty::enable);
    if (!advancingAll && !shown.isNull() && shown.as<bool>()) {
        // Heroes still waiting from the time the screen was hidden go in before the one that has
        // just changed, and any scheduled batch is dropped.
        listAllHeroes();
        return listHero(characterId);
    }
    // A hero who changes five times while hidden is queued once, and listHero reads the gallery
    // only when its turn comes, so the latest state is the one listed. While a batch is pending,
    // further heroes join its queue and no second batch is scheduled.
    if (std::find(unlisted.begin(), unlisted.end(), characterId) == unlisted.end())
        unlisted.push_back(characterId);
    // The advance-all's walk lists its heroes when it ends.
    if (!listing && !advancingAll)
        listing = cancelWhenDropped(NextFrame::execute([this] { listSomeHeroes(); }, hiddenChangeDelay));
}

void CharacterUI::listHero(const std::string& characterId) {
    // There is no map between releaseLists and the next buildLists.
    if (!listedHeroes)
        return;
    const std::optional<CharacterItemPtr> hero = gallery().characterMap()->tryGetValue(characterId);
    // An absent entry and a null one both count as a hero the player no longer has.
    if (!hero || !*hero)
        return listedHeroes->removeIfPresent(characterId);
    // Pointers are compared, so a hero counts as changed when the gallery holds another object for
    // it. A queued hero whose pointer is already listed causes no update and no redraw.
    if (listedHeroes->valueOr(characterId) != *hero)
        listedHeroes->upsert(characterId, *hero);
}

void CharacterUI::listSomeHeroes() {
    // This batch has begun, and heroChanged takes a filled `listing` to mean that one is still to
    // come; left set, it would stop later changes from being scheduled.
    listing = {};
    // Seven queued heroes at three a frame take three frames: three, three and one. Only the first
    // batch waits for the longer delay of heroChanged; the others follow frame by frame.
    for (int left = heroesListedPerFrame; left > 0 && !unlisted.empty(); --left) {
        // Copied, because erasing the front of the queue destroys the string there.
        const std::string id = unlisted.front();
        unlisted.erase(unlisted.begin());
        listHero(id);
    }
    if (!unlisted.empty())
        listing = cancelWhenDropped(NextFrame::execute([this] { listSomeHeroes(); }));
}

void CharacterUI::listAllHeroes() {
    listing = {};
    // The queue is emptied before the loop starts, which runs over its own copy, so a hero queued
    // meanwhile cannot disturb it.
    for (const std::string& id : std::exchange(unlisted, {}))
        listHero(id);
}

void CharacterUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    // Comes before the base call, so the screen opens with the changes made while it was hidden.
    listAllHeroes();
    UIPanelElement::onPanelShown(stateParam, prevState);
    refreshAdvanceAllButton();

    // Stays empty when the chosen page has no formation, and then the block at the top empties as
    // well.
    std::unordered_set<std::string> ids;
    const int page = OptionsController::instance().formationSelection();
    if (const auto formation = FormationController::instance()
                                   .getFormationGroup(FormationController::DEFAULT_FORMATION_KEY)
                                   ->tryGetValue(page))
        for (const std::string& id : formation->characters)
            if (!id.empty())
                ids.insert(id);
    // Only the difference is applied, so heroes who stay keep their rows. With A, B and C present
    // and B, C and D wanted, A is removed and D added. The loop runs over a copy because removing
    // changes the set.
    const std::vector<std::string> present = charactersInFormation->toVector();
    for (auto id = present.rbegin(); id != present.rend(); ++id)
        if (!ids.contains(*id))
            charactersInFormation->remove(*id);
    // The ids come in no fixed order, which does not show, since the formation's block is sorted
    // on its own.
    for (const std::string& id : ids)
        if (!charactersInFormation->contains(id))
            charactersInFormation->add(id);

    // Lives from showing to hiding. It is told of updates to heroes already in the map, and the
    // star comparison spares the button a walk through the gallery for other updates. During
    // advance-all it stays silent, because that walk ends with a refresh of its own.
    characterUpdateReg = gallery().characterMap()->registerUpdateOnly(
        [this](const std::string&, const CharacterItemPtr& hero, const CharacterItemPtr& old) {
            if (!advancingAll && hero->starLevelRecord.levelIndex != old->starLevelRecord.levelIndex)
                refreshAdvanceAllButton();
        });
    scrollRect.scrollToTop();
    // Held as a registration, so that hiding the screen before the delay has passed cancels the
    // work.
    resultView = cancelWhenDropped(NextFrame::execute(
        [] { ResultPopups::prepareView(CharacterAdvanceAllResultUI::instance()); }, resultViewDelay));
}

void CharacterUI::hidePanel() {
    characterUpdateReg = {};
    resultView = {};
    // A tap's popup that has not opened yet goes with the list: after a soft restart it would show the heroes of the
    // save that was left.
    resultInquiry.reset();
    UIPanelElement::hidePanel();
    // A filter's list left open would still be open, over its catch-all area, when the player comes back. Closed once
    // the screen is hidden, its list's hide has its end told.
    sortingFilter.cancel();
    raycastBlocker.setEnabled(false);
}

void CharacterUI::refreshAdvanceAllButton() {
    bool any = false;
    // Asks the whole gallery and not the filtered list, so the button's state does not depend on
    // the filter. After the first hero who can advance, the others are no longer asked.
    gallery().characterMap()->forEach(
        [&](const std::string&, const CharacterItemPtr& hero) { any = any || hero->canAdvanceStar(); });
    advanceAllButton.setCurrentState(activeIf(any));
    advanceAllButton.setInteractable(any);
}

void CharacterUI::refreshCharacterList() {
    const Rows rows = cache ? cache->choose(ownedOnlyToggle.currentValue(), sortingFilter.currentSort()) : nullptr;
    // The watch belongs to the rows shown until now; kept, it could switch the empty text on a
    // change in an order that is no longer on screen.
    emptyReg = {};
    // Without a cache, as between a restart and the next Landing, the screen shows an empty list.
    if (!rows) {
        characterList.release();
        emptyText.setEnabled(true);
        return;
    }
    characterList.setSequence(rows);
    emptyText.setEnabled(rows->empty());
    emptyReg = rows->onAnyChange([this] { emptyText.setEnabled(characterList.count() == 0); });
}

void CharacterUI::onRefreshFilter(const CharacterSortingFilterElement::Filter& filter) {
    // The filtered cache stops following here while its rows are still on screen; the paths below
    // end in refreshCharacterList, which binds the new ones. The unfiltered cache is spared, as it
    // is used again once the filters are cleared.
    if (cache && cache != noFilterCache)
        cache->unregister();
    if (!filter.class_ && !filter.type && !filter.rarity) {
        cache = noFilterCache;
        return refreshCharacterList();
    }
    if (!characterItemsInFormation)
        return refreshCharacterList();

    // The filter is captured by copy, because the views keep calling this for as long as the cache
    // lives, well after the argument is gone. Null has to be refused here, since the formation's
    // view can hold it.
    const auto passes = [filter](const CharacterItemPtr& hero) {
        return hero && CharacterSortingFilterElement::isFiltered(hero->characterInfo(), filter);
    };
    std::vector<Row> notOwned;
    for (const CharacterInfo& info : CharacterInfo::manager().values())
        if (CharacterSortingFilterElement::isFiltered(info, filter))
            notOwned.push_back(createElement(info));
    const auto all =
        KeyedSet<std::string, Row>::create(std::move(notOwned), [](const Row& row) { return row->characterId(); });
    // The formation's ids go in unfiltered, because they only serve to take heroes out of the
    // other owned block. A formation hero who fails the filter is thus in neither block.
    cache = CharacterListCache::create(
        listedHeroes->filterBy(passes), all, characterItemsInFormation->filterBy(passes), charactersInFormation,
        [this](const CharacterItem& hero) { return createElement(hero); },
        [this](const CharacterItem& hero) { return createFormationElement(hero); });
    refreshCharacterList();
}

std::vector<std::string> CharacterUI::shownCharacterIds() const {
    std::vector<std::string> ids;
    for (const Row& row : characterList.items())
        ids.push_back(row->characterId());
    return ids;
}

std::vector<std::shared_ptr<CharacterItemElement>> CharacterUI::shownRows() const {
    return characterList.items();
}

void CharacterUI::onCharacterClicked(const std::string& characterId) {
    std::vector<std::string> ids = shownCharacterIds();
    const auto found = std::find(ids.begin(), ids.end(), characterId);
    // The position is worked out before the ids are moved away: a tap on C in A, B, C gives 2, and
    // a hero no longer in the list gives -1. A failure to open the page is dropped by the empty
    // handler.
    const int index = found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
    CharacterDetailUI::instance().inspect(std::move(ids), index, characterId).onFailure([] {});
}

void CharacterUI::onAdvanceAllButtonClicked() {
    // The rows move as each hero advances, so the walk goes by a copy of the ids.
    std::vector<std::string> ids;
    // Takes the owned rows even when the toggle shows all heroes, but keeps to the current filter
    // and sort, so heroes the filter hides are not advanced.
    if (const Rows owned = cache ? cache->choose(true, sortingFilter.currentSort()) : nullptr)
        for (const Row& row : *owned)
            ids.push_back(row->characterId());

    std::vector<CharacterItemPtr> advanced;
    advanced.reserve(8);
    CharacterItemPtr firstBefore;
    {
        // What a star changes of the fielded units' bonuses, they take in once, at the end, and so does the button.
        const Dungeon::GlobalModifier::Batch bonusChanges;
        advancingAll = true;
        // Clears the flag however the loop ends. Locals are destroyed in reverse order, so the
        // flag is already down when the batch of bonus changes closes.
        const Registration walkEnds = Registration::ending([this] { advancingAll = false; });
        for (const std::string& id : ids) {
            const CharacterItemPtr before = id.empty() ? nullptr : gallery().tryGetCharacter(id);
            // Asked at each hero's turn and not up front, since an earlier advance may have used
            // up what this one needs.
            if (!before || !before->canAdvanceStar())
                continue;
            // An error stops the walk, but the heroes advanced before it stay in the list and
            // their result is still shown.
            if (ErrorHandler::handleError(gallery().advanceCharacterStar(id)))
                break;
            if (!firstBefore)
                firstBefore = before;
            if (const CharacterItemPtr after = gallery().tryGetCharacter(id))
                advanced.push_back(after);
        }
    }
    // Each advanced hero moves its row and redraws it, which for a whole roster is more than the frame of the tap has
    // room for beside the advances themselves: the rows follow over the frames after it, a few a frame, while the
    // result's popup comes up over them.
    if (!unlisted.empty())
        listing = cancelWhenDropped(NextFrame::execute([this] { listSomeHeroes(); }));

    // One advanced hero gets the popup that compares it with its earlier self; two or more share
    // the list popup. That one waits for the next step in `resultInquiry`, so hidePanel can still
    // call it off.
    if (advanced.size() == 1)
        CharacterAdvanceResultUI::instance().inquire(*advanced.front(), *firstBefore);
    else if (advanced.size() > 1)
        ResultPopups::inquireAtNextStep(resultInquiry, [advanced = std::move(advanced)] {
            CharacterAdvanceAllResultUI::instance().inquire(advanced);
        });
    refreshAdvanceAllButton();
}

void CharacterUI::setUpRow(CharacterItemElement& row, const std::string& characterId, bool inactive, bool inFormation) {
    row.add<UIElement>("inactive").setEnabled(inactive);
    row.add<UIElement>("formation").setEnabled(inFormation);
    // For a hero with the id h1 the request id is "CharacterUI-h1", which gives the rows of
    // different heroes different ids.
    row.add<ScopeRequestElement>("").setScopeRequestId(std::string(scopeRequestPrefix) + characterId);
    row.setLeftClick([this, characterId] { onCharacterClicked(characterId); });
}

std::shared_ptr<CharacterItemElement> CharacterUI::createElement(const CharacterItem& character) {
    auto row = std::make_shared<CharacterUpgradeItemElement>(character);
    setUpRow(*row, character.templateId(), false, false);
    return row;
}

std::shared_ptr<CharacterItemElement> CharacterUI::createFormationElement(const CharacterItem& character) {
    auto row = std::make_shared<CharacterUpgradeItemElement>(character);
    // The formation mark is set only when a row is made. A hero who joins or leaves the formation
    // changes block, and so gets a row from the other maker.
    setUpRow(*row, character.templateId(), false, true);
    return row;
}

// Built from the hero's info alone, because there is no owned item to read; the upgrade bar gets
// default contents for the same reason.
std::shared_ptr<CharacterItemElement> CharacterUI::createElement(const CharacterInfo& info) {
    auto row = std::make_shared<CharacterItemElement>();
    row->setCharacter(info);
    row->add<CharacterUpgradeBarElement>("upgradeBar").setDefault(info);
    row->add<NotificationElement>("notification");
    setUpRow(*row, info.characterId, true, false);
    return row;
}

ZU_SINGLETON_ACCESSORS(CharacterUI)

} // namespace Kelvo::Marchfall::UI
