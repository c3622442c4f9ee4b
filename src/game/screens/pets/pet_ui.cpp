/*
 * Runs the pet screen: a list of pets that can be filtered and sorted, beside the details of the
 * selected one. The list is built when the game enters Landing and taken down on RestartGame. A
 * tapped row hands its pet id to setPet, which shows either the owned pet with its upgrade buttons
 * or a preview of one not owned. Upgrades and equipping go through the gallery controller, and the
 * screen redraws from registrations on its pet map and active pet, not from the click handlers.
 * The registrations, the long press and the raw pointers to marked rows must therefore be dropped
 * before what they refer to is replaced.
 */
#include "game/screens/pets/pet_ui.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/economy/currency_item.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/exceptions.h"
#include "framework/formation/formation_controller.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/options/options_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/features/display/system_message.h"
#include "game/features/modifiers/modifier_sources.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/features/pets/pet_helper.h"
#include "game/features/traits/trait_helper.h"
#include "game/info/pet_info.h"
#include "game/info/pet_texts.h"
#include "game/screens/pets/pet_popups.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/cost_buttons.h"
#include "game/screens/widgets/result_popups.h"
#include "game/screens/widgets/sorting_filter.h"
#include "game/screens/widgets/view_elements.h"
#include "game/stats/global_modifier.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"
#include "ui/layout/rect_following.h"

namespace Kelvo::Marchfall::UI {

namespace {

using Row = PetUI::SelectionElement::Row;
using Rows = PetUI::SelectionElement::Rows;
using Entry = PetUI::SelectionElement::Entry;
using Entries = PetUI::SelectionElement::Entries;
using MakeRow = PetUI::SelectionElement::MakeRow;

PetGalleryController& gallery() {
    return PetGalleryController::instance();
}

Entry entryOf(const Row& row) {
    return {row, row->sortHash()};
}

using PetRows = RefreshedRows<PetItem, PetUI::SelectionElement::ItemElement>;

/// A pet keeps its row while it changes; another pet gets a new one.
bool refreshRow(PetUI::SelectionElement::ItemElement& row, const PetItem& pet) {
    if (row.petId() != pet.templateId())
        return false;
    row.refreshPet(pet);
    return true;
}

Entries sorted(const Entries& entries, bool ascending) {
    return sortedByKey(entries, ascending, &PetUI::SelectionElement::ItemElement::petId);
}

bool anyOwned() {
    return gallery().petMap()->count() > 0;
}

/// The rarities that the rarity filter offers, as many as there are rarity names.
std::vector<int> rarities() {
    return {1, 2, 3, 4, 5, 6};
}

// Without a running world there is nothing to restart; the new pet is then simply the active one.
void restartStageWithNewPet() {
    if (Dungeon::WorldInstance* world = Dungeon::DungeonManager::getWorld())
        world->restartStage(FormationController::DEFAULT_FORMATION_KEY,
                            OptionsController::instance().formationSelection());
}

} // namespace

// ---- collection effect rows ----

PetUI::CollectionEffectItem::CollectionEffectItem(const std::string& action) {
    const auto read = Dungeon::GlobalModifier::tryGetAction(action);
    // An unreadable action leaves both labels unset, but the row still takes its place in the
    // list.
    if (!read) {
        LogUtil::logWarning("Incorrect action type");
        return;
    }
    setProperty("actionType", Dungeon::GlobalModifier::getActionTypeModiferStatName(read->skillActionType));
    setProperty("value", TraitHelper::getValueToString(read->skillActionType, read->skillValue));
}

// ---- the list ----

PetUI::SelectionElement::ItemElement::ItemElement() {
    addButton.setEnabled(false);
    removeButton.setEnabled(false);
}

// An empty action turns the button off. The test comes before the move, because the action's
// content can't be relied on afterwards.
void PetUI::SelectionElement::ItemElement::setAddButton(Action action) {
    addButton.setEnabled(static_cast<bool>(action));
    addButton.setLeftClick(std::move(action));
}

void PetUI::SelectionElement::ItemElement::setRemoveButton(Action action) {
    removeButton.setEnabled(static_cast<bool>(action));
    removeButton.setLeftClick(std::move(action));
}

// Builds the four lists from three groups in a fixed order: equipped, other owned, not owned.
// Sorting works only inside the second and third groups. With B equipped, A and C owned and D and
// E not, ascending by sort key might give B, A, C, D, E and descending B, C, A, E, D.
PetUI::SelectionElement::PetListCache PetUI::SelectionElement::PetListCache::create(
    const SeqPtr<PetItemPtr>& equipped, const MapPtr<std::string, PetItemPtr>& owned,
    const MapPtr<std::string, Row>& all, const SetPtr<std::string>& equippedIds, const MakeRow& makeRow,
    const MakeRow& makeEquippedRow) {
    const Entries equippedRows = std::make_shared<PetRows>(*equipped, makeEquippedRow, &refreshRow);
    // Leaving out the equipped ids keeps an equipped pet from getting a second row. The line below
    // does the same for owned pets among the table's rows.
    const Entries ownedRest = std::make_shared<PetRows>(*owned->exclude(equippedIds)->values(), makeRow, &refreshRow);
    const Entries notOwned = all->exclude(owned->keys()->asUniqueSet())->values()->map(&entryOf);
    const Entries ownedAscending = equippedRows->join(sorted(ownedRest, true));
    const Entries ownedDescending = equippedRows->join(sorted(ownedRest, false));
    const Entries allAscending = ownedAscending->join(sorted(notOwned, true));
    const Entries allDescending = ownedDescending->join(sorted(notOwned, false));
    PetListCache cache;
    cache.ownedOnlyAscending = rowsOf(ownedAscending);
    cache.ownedOnlyDescending = rowsOf(ownedDescending);
    cache.allPetsAscending = rowsOf(allAscending);
    cache.allPetsDescending = rowsOf(allDescending);
    // Joined views stand before the views they are made from, and unregister walks in this order,
    // so a view lets go before its sources do.
    cache.entries = {allAscending, allDescending, ownedAscending, ownedDescending, equippedRows, ownedRest, notOwned};
    return cache;
}

// The row lists go first, since they read from the entry views. Each pointer is nulled and the
// entries are swapped out, so a second call on the same cache finds nothing left to do.
void PetUI::SelectionElement::PetListCache::unregister() {
    for (Rows* rows : {&ownedOnlyAscending, &ownedOnlyDescending, &allPetsAscending, &allPetsDescending}) {
        if (*rows)
            (*rows)->unregister();
        *rows = nullptr;
    }
    for (const Entries& view : std::exchange(entries, {}))
        view->unregister();
}

// Before the lists are built the chosen pointer is null, and callers test for that. The result
// refers to a member of this cache, so it must not be used after the cache is reassigned or
// unregistered.
const Rows& PetUI::SelectionElement::PetListCache::choose(bool ownedOnly, SortingState sort) const {
    const bool ascending = sort == SortingState::ascending;
    if (ownedOnly)
        return ascending ? ownedOnlyAscending : ownedOnlyDescending;
    return ascending ? allPetsAscending : allPetsDescending;
}

PetUI::SelectionElement::SelectionElement()
    : raycastBlocker(add<ButtonElement>("raycastBlocker")),
      emptyText(add<StateControl<ownedState>>("emptyText", ownedState::unowned)),
      ownedOnlyToggle(add<ToggleElement>("ownedOnlyToggle")),
      advanceAllButton(add<StateButtonElement<ActiveInactiveState>>("advanceAllButton")),
      petList(add<UISequence<ItemElement>>("")),
      sortingFilter(add<SortingFilterElement>("sortingFilter", SortingState::descending)), selectionToggler(true) {
    advanceAllButton.setLeftClick([this] { onAdvanceAllButtonClicked(); });
    // Neither the toggle nor the sort rebuilds a cache: both only pick another of the four lists
    // that are ready.
    ownedOnlyToggle.setOnToggle([this](bool) { refreshPetList(); });
    raycastBlocker.setEnabled(false);
    emptyText.setEnabled(false);
    // The chosen rarity is stored before the refresh and stays in currentRarity, so lists rebuilt
    // after a restart come up with the same filter.
    sortingFilter.setFilterElement<int>(
        "rarityFilter", rarities(),
        [this](std::optional<int> rarity) {
            currentRarity = rarity;
            onRefreshFilter(rarity);
        },
        [this] { return currentRarity; });
    sortingFilter.setOnSortChanged([this](SortingState) { refreshPetList(); });

    // The tables and the owned pets are there once the game has landed; a restart starts again from them.
    stateReg = GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID to) {
        if (to == GameStateID::Landing)
            buildLists();
        else if (to == GameStateID::RestartGame)
            releaseLists();
    });
}

PetUI::SelectionElement::~SelectionElement() {
    releaseLists();
}

void PetUI::SelectionElement::cancelFilter() {
    sortingFilter.cancel();
}

// Builds the lists for one rarity, or for all of them when it is empty. The same test filters
// equipped and owned pets, and the table's rows are filtered by the same rarity, so the groups
// still add up: at rarity 3, a pet of rarity 3 falls in exactly one of them.
PetUI::SelectionElement::PetListCache PetUI::SelectionElement::makeCache(std::optional<int> rarity) {
    const auto matches = [rarity](const PetItemPtr& pet) { return pet && (!rarity || pet->rarity() == *rarity); };
    const auto active = gallery().activePetSeq();
    // Rows of pets not owned are reused from allPets, whereas equipped and owned pets get theirs
    // from the two makers passed below.
    const MapPtr<std::string, Row> all =
        rarity ? allPets->filterBy([rarity](const Row& row) { return row->petInfo().rarity == *rarity; }) : allPets;
    return PetListCache::create(
        active->filterBy(matches), gallery().petMap()->filterBy(matches), all,
        active->asUniqueSet([](const PetItemPtr& pet) { return pet->templateId(); }),
        [this](const PetItem& pet) { return createElement(pet); },
        [this](const PetItem& pet) { return createEquippedElement(pet); });
}

void PetUI::SelectionElement::buildLists() {
    // Clears what an earlier landing built, so that entering Landing twice leaves no old views
    // registered.
    releaseLists();
    std::vector<Row> rows;
    for (const PetInfo* info : PetGalleryController::listCollectiblePets())
        rows.push_back(createElement(*info));
    allPets = KeyedSet<std::string, Row>::create(std::move(rows), [](const Row& row) { return row->petId(); });
    noFilterCache = makeCache(std::nullopt);
    // Both caches now hold the same pointers. That equality is how later code knows that no
    // filtered cache exists which would need its own unregister.
    cache = noFilterCache;
    onRefreshFilter(currentRarity);

    petUpdateReg = gallery().petMap()->registerUpdateOnly(
        [this](const std::string&, const PetItemPtr& pet, const PetItemPtr& old) {
            // A change of level alone does not recount the button; a change of star does,
            // whichever way the pet was advanced.
            if (pet->starLevelRecord.levelIndex != old->starLevelRecord.levelIndex)
                refreshAdvanceAllButton();
        });
}

// The shown list, the registrations and the selection let go first, because they refer to rows
// that the caches below give up.
void PetUI::SelectionElement::releaseLists() {
    petList.release();
    emptyReg = {};
    petUpdateReg = {};
    selectionToggler.clear();
    // Only a filtered cache is unregistered here. An unfiltered one shares its views with
    // noFilterCache, which is unregistered just below, and going through both copies would
    // unregister the same views twice.
    if (cache.ownedOnlyAscending != noFilterCache.ownedOnlyAscending)
        cache.unregister();
    cache = {};
    noFilterCache.unregister();
    allPets = nullptr;
}

void PetUI::SelectionElement::reset() {
    selectionToggler.clear();
    refreshAdvanceAllButton();
}

// Goes by the list as shown, so an equipped pet that passes the filter comes first. When the
// filter leaves only pets not owned, the first of those is returned; with no pet owned at all
// there is no answer.
std::optional<std::string> PetUI::SelectionElement::tryGetFirstPetId() const {
    if (!anyOwned() || petList.count() == 0)
        return std::nullopt;
    return petList.items().front()->petId();
}

void PetUI::SelectionElement::markShown(const std::string& petId) {
    // Clearing first means that a pet missing from the current list leaves no row marked, instead
    // of the previous one.
    selectionToggler.clear();
    for (const Row& row : petList.items())
        if (row && row->petId() == petId)
            return selectionToggler.setCurrent(*row);
}

std::string PetUI::SelectionElement::markedPetId() const {
    const ItemElement* marked = selectionToggler.getCurrent();
    return marked ? marked->petId() : std::string();
}

std::vector<std::string> PetUI::SelectionElement::shownPetIds() const {
    std::vector<std::string> ids;
    for (const Row& row : petList.items())
        ids.push_back(row->petId());
    return ids;
}

// Puts the list that fits the toggle and the sort on screen, and keeps the empty text in step with
// it. The text's state depends on owning any pet, not on the filter: a player with pets, none of
// them of the chosen rarity, gets the owned state of the text.
void PetUI::SelectionElement::refreshPetList() {
    const Rows& rows = cache.choose(ownedOnlyToggle.currentValue(), sortingFilter.currentSort());
    // The old list's callback goes before the new list comes in, so it can't switch the empty text
    // while the rows are exchanged.
    emptyReg = {};
    emptyText.setCurrentState(anyOwned() ? ownedState::owned : ownedState::unowned);
    // There are no lists before Landing or after a release.
    if (!rows) {
        petList.release();
        emptyText.setEnabled(true);
        return;
    }
    petList.setSequence(rows);
    emptyText.setEnabled(rows->empty());
    emptyReg = rows->onAnyChange([this] {
        emptyText.setCurrentState(anyOwned() ? ownedState::owned : ownedState::unowned);
        emptyText.setEnabled(petList.count() == 0);
    });
}

void PetUI::SelectionElement::changeSort(SortingState sort) {
    sortingFilter.changeSort(sort);
}

void PetUI::SelectionElement::onRefreshFilter(std::optional<int> rarity) {
    // The previous filter's cache is given up before it is overwritten, as nothing else would
    // unregister its views. The unfiltered cache is kept for when the filter is cleared.
    if (cache.ownedOnlyAscending != noFilterCache.ownedOnlyAscending)
        cache.unregister();
    // A rarity picked while there is no table falls back to the unfiltered cache; buildLists
    // applies the rarity once the table is there.
    cache = rarity && allPets ? makeCache(rarity) : noFilterCache;
    refreshPetList();
}

void PetUI::SelectionElement::refreshAdvanceAllButton() {
    bool any = false;
    // Looks at every owned pet, whatever the filter or the toggle hides.
    gallery().petMap()->forEach([&](const std::string&, const PetItemPtr& pet) { any = any || pet->canAdvanceStar(); });
    advanceAllButton.setCurrentState(activeIf(any));
    advanceAllButton.setInteractable(any);
}

void PetUI::SelectionElement::onEquipPetClicked(const std::string& petId) {
    // handleError answers true when the call failed. A call that succeeds with false also leaves
    // the stage alone.
    const Validation<bool> equipped = gallery().equipActivePet(petId);
    if (ErrorHandler::handleError(equipped))
        return;
    if (equipped.value())
        restartStageWithNewPet();
}

void PetUI::SelectionElement::onAdvanceAllButtonClicked() {
    // Each advance re-sorts the rows, so the walk goes by the ids as they were at the tap: each pet at most once.
    std::vector<std::string> ids;
    // Takes the owned list whatever the toggle says, but from the current cache, so a rarity
    // filter limits which pets are advanced. A null row becomes an empty id, which the walk skips.
    if (const Rows& owned = cache.choose(true, sortingFilter.currentSort()))
        for (const Row& row : *owned)
            ids.push_back(row ? row->petId() : std::string());

    std::vector<PetItemPtr> advanced;
    {
        // Each pet's collection effect changes the fielded units' bonuses: they take them in once, at the end.
        const Dungeon::GlobalModifier::Batch bonusChanges;
        for (const std::string& id : ids) {
            // Looked up afresh for each id, because the advances before it may have changed what
            // this pet can do.
            const PetItemPtr before = id.empty() ? nullptr : gallery().petMap()->valueOr(id);
            if (!before || !before->canAdvanceStar())
                continue;
            // The first failure ends the walk, but what was done stays: if the third of five
            // fails, the first two are still advanced and listed.
            if (ErrorHandler::handleError(gallery().advancePetStar(id)))
                break;
            // The popup has to show the star after the advance, so the pet is read from the map
            // again instead of reusing the item from before.
            if (const PetItemPtr after = gallery().petMap()->valueOr(id))
                advanced.push_back(after);
        }
    }
    // One advanced pet brings no popup; two or more do. The lambda takes the vector over, so
    // advanced must not be read after this.
    if (advanced.size() >= 2)
        ResultPopups::inquireAtNextStep(
            resultInquiry, [advanced = std::move(advanced)] { PetAdvanceAllResultUI::instance().inquire(advanced); });
    refreshAdvanceAllButton();
}

// The part that equipped, owned and locked rows share: their markers and the click that selects
// them.
Row PetUI::SelectionElement::_createElement(const std::string& petId, bool isEquipped, bool isActive) {
    auto row = std::make_shared<ItemElement>();
    row->add<UIElement>("equipped").setEnabled(isEquipped);
    row->add<UIElement>("inactive").setEnabled(!isActive);
    // The row owns its click handler, so the handler holds a plain pointer. A shared one would
    // make the row keep itself alive.
    ItemElement* self = row.get();
    row->setLeftClick([this, self, petId] {
        selectionToggler.select(self);
        // Calls a copy, so the callback may be replaced while it runs.
        if (const auto clicked = onElementClicked)
            clicked(petId);
    });
    return row;
}

// The equipped row offers only removal: its add button stays off, as the row's constructor left
// it.
Row PetUI::SelectionElement::createEquippedElement(const PetItem& item) {
    Row row = _createElement(item.templateId(), true, true);
    row->setPet(item);
    row->setRemoveButton([] { gallery().tryRemoveActivePet(); });
    row->add<ScopeRequestElement>("").setScopeRequestId(std::string(scopeRequestPrefix) + item.templateId());
    return row;
}

Row PetUI::SelectionElement::createElement(const PetItem& item) {
    Row row = _createElement(item.templateId(), false, true);
    row->setPet(item);
    // The handler keeps its own copy of the id, since the item is only borrowed for this call.
    row->setAddButton([this, petId = item.templateId()] { onEquipPetClicked(petId); });
    row->add<ScopeRequestElement>("").setScopeRequestId(std::string(scopeRequestPrefix) + item.templateId());
    return row;
}

// A row for a pet not owned, made from the table alone. Its add button is on as well, but it only
// shows a message and equips nothing.
Row PetUI::SelectionElement::createElement(const PetInfo& info) {
    Row row = _createElement(info.petId, false, false);
    row->setPet(info);
    row->upgradeBar.setEnabled(false);
    row->setAddButton(
        [] { SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey("PetUI_NotUnlocked").localized()); });
    return row;
}

// ---- the screen ----

PetUI::PetUI()
    : model(add<ModelElement>("")), selectionElement(add<SelectionElement>("")),
      equippedPet(add<UIElement>("equippedPet")), equippedPortrait(equippedPet.add<SpriteElement>("portrait")),
      equippedSkillButton(equippedPet.add<SkillButtonElement>("equippedSkillButton")),
      noPet(equippedPet.add<UIElement>("noPet")), noDetail(add<UIElement>("noDetail")),
      levelContent(add<UIElement>("levelContent")), rarity(add<StateControl<int>>("rarity")),
      star(add<StateControl<int>>("star")), collectionEffect(add<UIElement>("collectionEffect")),
      effectList(collectionEffect.add<UISequence<CollectionEffectItem>>("")),
      skillContent(add<UIElement>("skillContent")), skillButton(skillContent.add<SkillButtonElement>("skillButton")),
      skillToolTipRaycastBlocker(add<ButtonElement>("skillToolTipRaycastBlocker")),
      buttonState(add<StateControl<ActiveInactiveState>>("buttonState")),
      advanceButton(buttonState.add<UpgradeCostButtonElement>("advanceButton")),
      levelUpButton(buttonState.add<UpgradeCostButtonElement>("levelUpButton")),
      levelUpButtonUpDown(levelUpButton.add<ButtonUpDownElement>("")),
      collectionEffectButton(add<ButtonElement>("collectionEffectButton")),
      particleSystem(add<ParticleSystemElement>("")), audio(add<AudioElement>("")) {
    // Row taps and the first pet picked in onPanelShown both end in setPet, but only a tap marks
    // its row by itself.
    selectionElement.setOnElementClicked([this](const std::string& petId) { setPet(petId); });
    // The details stay hidden until setPet shows a pet for the first time.
    enablePetDisplayInfo(false);
    buttonState.setCurrentState(ActiveInactiveState::inactive);
    skillToolTipRaycastBlocker.setEnabled(false);
    skillToolTipRaycastBlocker.setLeftClick([this] { onBlockerClick(); });
    levelUpButtonUpDown.setLeftMouseUp([this] { cancelPetLevelUpLongPress(); });
    selectedSkill.clear();
    collectionEffectButton.setLeftClick([] { PetCollectionEffectUI::instance().showPanel(); });

    // The equipped pet is drawn once for the present state and again on each change of the active
    // pet, including its removal.
    const auto active = gallery().activePetSeq();
    if (const PetItemPtr pet = active->contentOr(nullptr))
        setEquipPet(*pet);
    else
        unsetEquipPet();
    equippedPetReg = active->onAnyChange([this] {
        if (const PetItemPtr pet = gallery().activePetSeq()->contentOr(nullptr))
            setEquipPet(*pet);
        else
            unsetEquipPet();
    });

    countPets();
    petCountReg =
        gallery().petMap()->onAnyChange([this] { setProperty("current", std::int64_t{gallery().petMap()->count()}); });
    // The table is read once it is there.
    stateReg = GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID to) {
        if (to == GameStateID::Landing)
            countPets();
    });
}

PetUI::~PetUI() = default;

// Max counts the collectible pets in the table, and current the owned ones. Max can change only
// here, while petCountReg keeps current up to date.
void PetUI::countPets() {
    setProperty("max", static_cast<std::int64_t>(PetGalleryController::listCollectiblePets().size()));
    setProperty("current", std::int64_t{gallery().petMap()->count()});
}

void PetUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    UIPanelElement::onPanelShown(stateParam, prevState);
    // Old marks go before the first pet is chosen. The upgrade buttons start inactive and are
    // switched on by setPet only if that pet is owned.
    selectionElement.reset();
    buttonState.setCurrentState(ActiveInactiveState::inactive);
    if (const std::optional<std::string> first = selectionElement.tryGetFirstPetId()) {
        setPet(*first);
        // setPet does not touch the list, so the row has to be marked separately.
        selectionElement.markShown(*first);
    }
    // Makes the result popup's view some frames ahead of need. The handle is kept so that
    // hidePanel can call this off if the player leaves sooner.
    resultView = cancelWhenDropped(
        NextFrame::execute([] { ResultPopups::prepareView(PetAdvanceAllResultUI::instance()); }, resultViewDelay));
}

void PetUI::hidePanel() {
    // Stops changes of the pet from redrawing a hidden screen; onPanelShown registers again
    // through setPet.
    petUpdateReg = {};
    resultView = {};
    // A tap's popup that has not opened yet goes with the list: after a soft restart it would show the pets of the
    // save that was left.
    selectionElement.callOffResult();
    // No release comes once the screen has gone.
    cancelPetLevelUpLongPress();
    onBlockerClick();
    UIPanelElement::hidePanel();
    selectionElement.cancelFilter(); // an open filter's list would still be open when the player comes back
}

void PetUI::setPet(const std::string& petId) {
    // The earlier pet's registration and its level-up hold go first. Otherwise a hold begun on one
    // pet would go on raising it while another is shown.
    petUpdateReg = {};
    cancelPetLevelUpLongPress();
    enablePetDisplayInfo(true);
    shownPet = petId;
    if (const PetItemPtr pet = gallery().petMap()->valueOr(petId)) {
        setPetItem(*pet);
        // Only an owned pet is followed. The callback reacts to updates of its own key, so a level
        // or star gained anywhere redraws the details, buttons included.
        petUpdateReg = gallery().petMap()->registerUpdateOnly(
            [this, petId](const std::string& key, const PetItemPtr& updated, const PetItemPtr&) {
                if (key == petId)
                    setPetItem(*updated);
            });
    } else {
        setPetPreview(petId);
    }
}

// Runs on selection and again after each update of the shown pet, which is how costs and click
// handlers are renewed after an upgrade.
void PetUI::setPetItem(const PetItem& item) {
    _setPetItem(item.petInfo(), item.levelRecord, item.starLevelRecord);
    buttonState.setCurrentState(ActiveInactiveState::active);
    setAdvanceButton(item);
    setLevelUpButton(item);
    setSkillButton(item.templateId(), item.starLevelRecord);
    skillButton.setLeftClick([this] { enableSkillPopup(skillButton); });
}

// Shows a pet that is not owned from table data, with level records freshly made from its two
// level tables.
void PetUI::setPetPreview(const std::string& petId) {
    const PetInfo* info = PetInfo::manager().tryGetValue(petId);
    if (!info)
        return LogUtil::logError("Pet not Found: " + petId);
    const LevelRecord levelRecord(info->levelTable);
    const LevelRecord starLevelRecord(info->starLevelTable);
    _setPetItem(*info, levelRecord, starLevelRecord);
    buttonState.setCurrentState(ActiveInactiveState::inactive);
    // These buttons may still carry the handlers of an owned pet shown before, so they are emptied
    // along with the inactive state.
    advanceButton.setLeftClick({});
    levelUpButton.setLeftClick({});
    levelUpButtonUpDown.setLeftMouseDown({});
    setSkillButton(petId, starLevelRecord);
    skillButton.setLeftClick([this] { enableSkillPopup(skillButton); });
}

// The part common to owned pets and previews. It needs only table data and the two records, so it
// never looks at the pet map.
void PetUI::_setPetItem(const PetInfo& info, const LevelRecord& levelRecord, const LevelRecord& starLevelRecord) {
    nameReg = localizeProperty(*this, displayNameLabel, info.texts->displayName);
    rarity.setCurrentState(info.rarity);
    model.setModel(info.modelPath);
    star.setCurrentState(starLevelRecord.level());
    // The level labels exist both on the screen itself and inside levelContent, so both get the
    // same texts.
    for (UIElement* shown : {static_cast<UIElement*>(this), &levelContent}) {
        shown->setProperty(levelLabel, std::to_string(levelRecord.level()));
        shown->setProperty(maxLevelLabel, std::to_string(levelRecord.maxLevel()));
    }

    const auto* actions =
        PetModifiers::tryGetCollectionEffect(info.petId, levelRecord.level(), starLevelRecord.level());
    // Without a collection effect for this level and star, the rows of the previous pet are
    // released.
    if (!actions)
        return effectList.release();
    std::vector<std::shared_ptr<CollectionEffectItem>> items;
    for (const StringPair& action : *actions)
        items.push_back(std::make_shared<CollectionEffectItem>(action.key));
    effectList.setSequence(std::move(items));
}

void PetUI::setAdvanceButton(const PetItem& item) {
    if (showAdvanceCost(advanceButton, item))
        advanceButton.setLeftClick([petId = item.templateId()] { onPetAdvanceClicked(petId); });
}

void PetUI::setLevelUpButton(const PetItem& item) {
    // A false answer also ends a running hold. As each level gained leads back here, a hold stops
    // by itself once the next level is not on offer.
    if (!showLevelUpCost(levelUpButton, levelUpButtonUpDown, item)) {
        cancelPetLevelUpLongPress();
        return;
    }
    const std::string& petId = item.templateId();
    levelUpButton.setLeftClick([this, petId] { onPetLevelUpClicked(petId); });
    // The click raises one level, while the press starts the repeating hold. The mouse-up handler
    // from the constructor ends it.
    levelUpButtonUpDown.setLeftMouseDown([this, petId] { startLevelUpHold(petId); });
}

void PetUI::setSkillButton(const std::string& petId, const LevelRecord& starLevelRecord) {
    // The skill is chosen by the star record, not the pet's level, so raising the level does not
    // change it.
    if (const auto skill = PetHelper::tryGetSkillData(petId, starLevelRecord, petSkillIndex)) {
        skillButton.setSkill(skill->displayInfo.iconName, SkillType::Normal,
                             {{&skill->skillInfo, &skill->statInfo, &skill->displayInfo}});
        skillNameReg = localizeProperty(skillContent, "skillName", skill->displayInfo.displayName);
    }
}

void PetUI::setEquipPet(const PetItem& item) {
    noPet.setEnabled(false);
    equippedPortrait.setEnabled(true);
    equippedSkillButton.setEnabled(true);
    equippedPortrait.setSpriteName(item.petInfo().portraitPath);
    if (const auto skill = PetHelper::tryGetSkillData(item.templateId(), item.starLevelRecord, petSkillIndex)) {
        equippedSkillButton.setSkill(skill->displayInfo.iconName, SkillType::Normal,
                                     {{&skill->skillInfo, &skill->statInfo, &skill->displayInfo}});
        equippedSkillButton.setLeftClick([this] { enableSkillPopup(equippedSkillButton); });
    }
}

// Undoes setEquipPet: the placeholder returns, and the picture and the skill click are emptied so
// that nothing of the removed pet remains.
void PetUI::unsetEquipPet() {
    noPet.setEnabled(true);
    equippedPortrait.setEnabled(false);
    equippedSkillButton.setEnabled(false);
    equippedPortrait.setSpriteName("");
    equippedSkillButton.setLeftClick({});
    equippedSkillButton.disable();
}

void PetUI::enablePetDisplayInfo(bool enable) {
    equippedPet.setEnabled(enable);
    levelContent.setEnabled(enable);
    rarity.setEnabled(enable);
    skillContent.setEnabled(enable);
    // The placeholder is the exact opposite of the details, so one of the two is showing at a
    // time.
    noDetail.setEnabled(!enable);
}

// Both skill buttons share one selection and one blocker. Opening one skill replaces the other,
// and a tap on the blocker closes whichever is open.
void PetUI::enableSkillPopup(SkillButtonElement& button) {
    selectedSkill.select(&button);
    skillToolTipRaycastBlocker.setEnabled(true);
}

void PetUI::onBlockerClick() {
    selectedSkill.clear();
    skillToolTipRaycastBlocker.setEnabled(false);
}

void PetUI::onPetLevelUpClicked(const std::string& petId) {
    // A failure ends the hold as well, or the same error would come back at every interval. The
    // effects below play only for a level that was gained.
    if (ErrorHandler::handleError(gallery().upgradePetLevel(petId, 1))) {
        cancelPetLevelUpLongPress();
        return;
    }
    particleSystem.emit();
    audio.play();
}

void PetUI::startLevelUpHold(const std::string& petId) {
    // Ends any earlier hold first, so that two repeating tasks can't raise pets side by side.
    cancelPetLevelUpLongPress();
    // The first step comes after levelUpHoldDelay and further ones every levelUpHoldInterval.
    // Unscaled time keeps the pace the same when the game's time scale changes.
    levelUpLongPressCancelAction = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addRepeatingTask(
        levelUpHoldDelay, levelUpHoldInterval, [this, petId] { onPetLevelUpClicked(petId); }));
}

void PetUI::cancelPetLevelUpLongPress() {
    // Dropping the handle is what cancels the task, so this may be called when no hold is running.
    levelUpLongPressCancelAction = {};
}

void PetUI::onPetAdvanceClicked(const std::string& petId) {
    // A pet that is not owned is reported through the same error handler and goes no further.
    if (!gallery().isPetUnlocked(petId)) {
        ErrorHandler::handleError(SanityCheckException::create("PET_NOT_OWNED")).onFailure([] {});
        return;
    }
    if (ErrorHandler::handleError(gallery().advancePetStar(petId)))
        return;
    // The result popup works out the earlier star from the pet it is given, so it needs the item
    // as the map holds it after the advance.
    if (const PetItemPtr pet = gallery().petMap()->valueOr(petId))
        PetAdvanceResultUI::instance().inquire(*pet);
    else
        LogUtil::logError("Pet not Found: " + petId);
}

ZU_SINGLETON_ACCESSORS(PetUI)

} // namespace Kelvo::Marchfall::UI
