/*
 * Runs the formation editor's screen: it shows one page at a time, edits a working copy of it, and
 * stores the changed copies on request. Copies live in `editCaches` and are made when a page is
 * first asked for, so the slot grid, the character list and the buttons act on the same copy until
 * the page changes. A drag is a promise of a slot index: the drop resolves it, the end of the drag
 * rejects it, and the code that started it applies the result to the copy. The edit mode decides
 * which slots are highlighted, and entering a mode ends selections left open by the one before.
 * Hiding the panel discards the copies, so edits must be saved before that.
 */
#include "game/screens/formation/formation_ui.h"

#include "core/futures/future.h"
#include "core/futures/future_aborted.h"
#include "core/futures/future_state.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/errors/error_handler.h"
#include "framework/formation/formation_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "game/features/display/system_message.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/info/character_info.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/widgets/dropdowns.h"
#include "game/screens/widgets/widget_links.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

// `formationPage` is bound here and not in the class body because the header only forward-declares
// its type, and `add` needs the full one.
FormationUI::FormationUI() : formationPage(add<FormationPageSelectionElement>("formationPage")) {
    raycastBlocker.setEnabled(false);
    closeButton.setLeftClick([this] { onClose(); });
    leaderButton.setLeftClick([this] { onSetLeaderButtonClicked(); });
    raycastBlocker.setLeftClick([this] {
        deselectAll();
        setEnableRaycastBlocker(false);
    });
    formationPage.setOnStartSelection([this] { setEnableRaycastBlocker(true); });
    formationPage.setOnEndSelection([this] { setEnableRaycastBlocker(false); });

    // The drop is told before the end of the drag, so a pending edit that a drop has settled ignores the end.
    const auto abortEditing = [this] {
        if (formationEditPromise)
            formationEditPromise->reject(FutureAbortedException());
    };
    characterList_.setOnEndDrag(abortEditing);
    formationSlots.setEndDragCallback(abortEditing);
    formationSlots.setOnSlotDropped([this](int index) {
        if (formationEditPromise)
            formationEditPromise->resolve(index);
    });
    // A drop that reaches the panel itself counts as -1, outside the slots: a drag from a slot
    // then removes the character, and a drag from the list changes nothing.
    setCallback(BinderProperty::dropCallback, [this] {
        if (formationEditPromise)
            formationEditPromise->resolve(-1);
    });
    formationSlots.setOnCharacterDetailButtonClicked([this](const std::string& id) { onCharacterDetailClicked(id); });
    // A touch on a slot is also how a leader is picked, and `deselectAll` cancels a leader
    // selection, so calling it then would end the choice being made.
    formationSlots.setOnInteractionStart([this] {
        if (!formationSlots.isSelectingLeader())
            deselectAll();
    });
    formationSlots.setOnError([this](const std::string& key) { showError(key); });
    formationSlots.setBeginDragCallback([this](int index) { startSlotDrag(index); });
    state.setCurrentState(EditMode::None);
}

void FormationUI::showError(const std::string& errorKey) const {
    SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey(errorKey).toString());
}

// Each showing starts from stored data: copies of an earlier showing are dropped before the key
// changes, because `getEditCache` finds them by page number alone. A null parameter, or one of
// another type, opens the default formation on its starting page.
void FormationUI::onPanelShown(const StateParamPtr& param, int prevState) {
    UIPanelElement::onPanelShown(param, prevState);
    editRegs.unregister();
    editCaches.clear();
    setEditMode(EditMode::None);
    const auto* formation = dynamic_cast<const Param*>(param.get());
    formationKey_ = formation ? formation->formationKey : FormationController::DEFAULT_FORMATION_KEY;
    const int page = formation ? formation->page : FormationController::START_FORMATION_PAGE;
    formationPage.initPages(FormationController::instance().getUnlockedFormationPage(formationKey_));
    formationPage.setOnPageChanged([this](int chosen) { setFormation(formationKey_, chosen); });
    setFormation(formationKey_, page);
    formationKeyState.setCurrentState(formationKey_);
    scrollRect.scrollToTop();
}

// Also runs on each page change. A page already viewed gets its existing copy back, unsaved edits
// included, and the callbacks set below replace those bound to the page before.
void FormationUI::setFormation(const std::string& formationKey, int page) {
    currentPage_ = page;
    formationPage.setProperty(pageLabel, page);
    formationPage.setPage(page);

    EditCache& cache = getEditCache(formationKey, page);
    // The callbacks keep this plain pointer, which holds only while `editCaches` owns the copy.
    EditCache* copy = &cache;
    formationSlots.setFormation(cache);
    autoButton.setLeftClick(
        [copy] { copy->autoSet(CharacterGalleryController::instance().characterMap()->valueList()); });
    resetFormationButton.setLeftClick([this, copy] {
        characterList_.deselectCharacterElement();
        copy->reset();
    });
    // Saving covers every viewed page, so the button stays usable on an unchanged page while
    // another has edits.
    saveButton.setInteractable(isAnyDirty());

    const EditCache::ErrorCallback errors = [this](const std::string& key) { showError(key); };
    characterList_.initialize(cache.characters());
    characterList_.setOnCharacterAddButtonClicked(
        [copy, errors](const std::string& id) { copy->addCharacter(id, errors); });
    characterList_.setOnCharacterRemoveButtonClicked(
        [copy, errors](const std::string& id) { copy->removeCharacter(id, errors); });
    characterList_.setOnCharacterDetailButtonClicked([this](const std::string& id) { onCharacterDetailClicked(id); });
    characterList_.setOnBeginDrag([this](const std::string& id) { startListDrag(id); });
    // Set before the registrations, since `showRoom` reads the counts through this pointer.
    shownCache = &cache;
    roomReg = cache.characterCountSingleSeq()->onAnyChange([this] { showRoom(); });
    heroRoomReg = cache.heroCountSingleSeq()->onAnyChange([this] { showRoom(); });
    showRoom();
}

// With no page shown there is room for both kinds, and a count without content is taken as 0. With
// a capacity of 5 and 5 characters placed, `room` is false, and the save hint appears if any
// viewed page is dirty, not just this one.
void FormationUI::showRoom() {
    const bool room = !shownCache || shownCache->characterCountSingleSeq()->contentOr(0) < shownCache->capacity();
    const bool heroRoom = !shownCache || shownCache->heroCountSingleSeq()->contentOr(0) < shownCache->heroCount();
    characterList_.setRoom(room, heroRoom);
    saveDue.setEnabled(!room && isAnyDirty());
}

// The key is used only when a copy is made; a copy already held for the page is returned whatever
// key is passed. All copies held at one time must therefore belong to one formation.
FormationUI::EditCache& FormationUI::getEditCache(const std::string& formationKey, int page) {
    const auto found = std::ranges::find(editCaches, page, &std::pair<int, std::unique_ptr<EditCache>>::first);
    if (found != editCaches.end())
        return *found->second;
    const FormationRecord saved = FormationController::instance().getFormationGroup(formationKey)->valueOr(page);
    // The vector may move its entries as it grows, but the copy stays at its address behind the
    // `unique_ptr`, so references and pointers to it remain valid.
    EditCache& cache = *editCaches.emplace_back(page, std::make_unique<EditCache>(formationKey, page, saved)).second;
    editRegs += cache.dirtyEvent().subscribe([this] {
        saveButton.setInteractable(isAnyDirty());
        showRoom();
    });
    return cache;
}

bool FormationUI::isAnyDirty() const {
    return std::ranges::any_of(editCaches, [](const auto& entry) { return entry.second->isDirty(); });
}

// A page that was never viewed has no copy and counts as unchanged.
bool FormationUI::isPageDirty(int page) const {
    const auto found = std::ranges::find(editCaches, page, &std::pair<int, std::unique_ptr<EditCache>>::first);
    return found != editCaches.end() && found->second->isDirty();
}

// Drops the copies of all pages, with their unsaved edits; the argument only becomes the current
// page. The slots, the count registrations and `shownCache` let go first, as they refer to a copy
// that `clear` destroys.
void FormationUI::cleanCache(int page) {
    formationSlots.releaseFormation();
    for (auto& [cachedPage, cache] : editCaches)
        cache->unregister();
    roomReg.unregister();
    heroRoomReg.unregister();
    shownCache = nullptr;
    editCaches.clear();
    editRegs.unregister();
    currentPage_ = page;
}

// Pages stored before a refusal stay stored. With pages 1, 2 and 3 changed and 2 refused, 1 is
// clean, 2 and 3 are still dirty, and the result is false.
bool FormationUI::save() {
    bool succeeded = true;
    for (auto& [page, cache] : editCaches) {
        if (cache->isDirty()) {
            const Validation<> saved =
                FormationController::instance().saveFormation(cache->toRecord(), page, cache->formationKey());
            if (ErrorHandler::handleError(saved)) {
                succeeded = false;
                break;
            }
            // Reached only once the controller has accepted the record, so a refused page keeps
            // its dirty mark.
            cache->resetDirty();
        }
        // The lobby portrait follows the leader of the page on screen.
        const int leader = cache->leaderIndex().getValue();
        // Done for an unchanged page too, as it stands outside the dirty check. A leader index
        // that is negative or past the end, an empty slot, a blank id or a portrait already in use
        // leaves the profile alone, and a refused portrait does not make the save fail.
        if (page == currentPage_ && leader >= 0 && leader < cache->characters()->count()) {
            if (const CharacterItemPtr& character = cache->characters()->at(leader)) {
                UserProfileController& profile = UserProfileController::instance();
                if (!isBlank(character->templateId()) && character->templateId() != profile.lobbyPortrait())
                    ErrorHandler::handleError(profile.setLobbyPortrait(character->templateId()));
            }
        }
    }
    // After a refusal the pages left unsaved can still be saved.
    saveButton.setInteractable(isAnyDirty());
    showRoom();
    return succeeded;
}

void FormationUI::hidePanel() {
    UIPanelElement::hidePanel();
    characterList_.cancelFilter();
    characterList_.setAside();
    formationPage.endSelection();
    cleanCache(currentPage_);
    cancelEditing();
}

FormationUI::~FormationUI() = default;

// One drag at a time: a pending one is rejected before the new promise is made. The mode returns
// to `None` however the edit ends.
Future<int> FormationUI::startFormationEditing(const CharacterInfo& characterInfo) {
    cancelEditing();
    formationEditPromise = std::make_unique<Promise<int>>();
    const Promise<int>& promise = *formationEditPromise;
    // Tells a late completion from a current one. If edit 4 is cancelled by the start of edit 5,
    // the callback of 4 sees 5 here and returns, instead of clearing the model and promise of 5.
    const int edit = ++editGeneration;
    setEditMode(EditMode::Formation);
    editModel.setModel(characterInfo.modelPath);
    promise.future().onComplete(lifetime.guard([this, edit] {
        if (edit != editGeneration)
            return; // a newer edit has taken over
        // The figure under the finger is the dragged character's only while its edit lasts: an empty or locked slot
        // also lifts the figure, and must carry nothing.
        editModel.clearModel();
        formationEditPromise.reset();
        setEditMode(EditMode::None);
    }));
    return promise.future();
}

// The member is emptied before the rejection, so a callback run by it finds no edit pending, while
// the local pointer keeps the promise alive until the call returns.
void FormationUI::cancelEditing() {
    if (const std::unique_ptr<Promise<int>> pending = std::exchange(formationEditPromise, nullptr))
        pending->reject(FutureAbortedException());
}

// Empty slots and indexes outside the copy's list start no edit.
void FormationUI::startSlotDrag(int index) {
    const auto found = std::ranges::find(editCaches, currentPage_, &std::pair<int, std::unique_ptr<EditCache>>::first);
    if (found == editCaches.end())
        return;
    EditCache* copy = found->second.get();
    if (index < 0 || index >= copy->characters()->count())
        return;
    const CharacterItemPtr character = copy->characters()->at(index);
    if (!character)
        return;
    // The slot's own model is hidden while the dragged figure stands in for it, and shown again on
    // any outcome. The slot is looked up anew then, not kept as a pointer.
    if (FormationSlotButtonElement* slot = formationSlots.slotAt(index))
        slot->setModelEnable(false);
    const std::string characterId = character->templateId();
    const EditCache::ErrorCallback errors = [this](const std::string& key) { showError(key); };
    startFormationEditing(character->characterInfo())
        .onComplete(lifetime.guard([this, index] {
            if (FormationSlotButtonElement* slot = formationSlots.slotAt(index))
                slot->setModelEnable(true);
        }))
        .onSuccess(lifetime.guard([this, copy, index, errors](int to) {
            // The copy is gone when the screen has been hidden since.
            const bool isShown =
                std::ranges::any_of(editCaches, [copy](const auto& entry) { return entry.second.get() == copy; });
            if (!isShown)
                return;
            // Dragging from slot 2 to slot 5 swaps the two; releasing outside the slots gives -1
            // and removes the character in slot 2.
            if (to < 0)
                copy->removeCharacter(index, errors);
            else
                copy->swapCharacter(index, to, errors);
        }))
        .onFailure([] {});
}

void FormationUI::startListDrag(const std::string& characterId) {
    const CharacterInfo* info = CharacterInfo::manager().tryGetValue(characterId);
    if (!info)
        return;
    const EditCache::ErrorCallback errors = [this](const std::string& key) { showError(key); };
    // The page is fixed when the drag begins and its copy is looked up only at the drop, so the
    // character goes to that page, or nowhere if the copy is gone.
    const int page = currentPage_;
    startFormationEditing(*info)
        .onSuccess(lifetime.guard([this, characterId, page, errors](int to) {
            const auto found = std::ranges::find(editCaches, page, &std::pair<int, std::unique_ptr<EditCache>>::first);
            if (to >= 0 && found != editCaches.end())
                found->second->upsertCharacter(characterId, to, errors);
        }))
        .onFailure([] {});
}

void FormationUI::cancelAll() {
    characterList_.cancelFilter();
    formationPage.endSelection();
    formationSlots.cancelLeaderSelection();
}

void FormationUI::deselectAll() {
    cancelAll();
    characterList_.deselectCharacterElement();
    formationSlots.deselect();
}

// The choice is started before the mode is set, and completion has to allow for a newer choice or
// another mode having replaced it.
void FormationUI::onSetLeaderButtonClicked() {
    const Future<bool> choice = formationSlots.startLeaderSelection();
    setEditMode(EditMode::Leader);
    leaderChoice = PoppedOut::add([this] { formationSlots.cancelLeaderSelection(); });
    choice.onComplete(lifetime.guard([this] {
        if (formationSlots.isSelectingLeader())
            return; // a new choice has begun
        leaderChoice = {};
        // When a drag ends the choice, the mode is already `Formation` here, and resetting it
        // would take away the highlights of that drag.
        if (editMode() == EditMode::Leader)
            setEditMode(EditMode::None);
    }));
}

// Hands over the shown ids in list order with the position of the chosen one. An id not among them
// is appended: with three shown, it gets index 3.
void FormationUI::onCharacterDetailClicked(const std::string& characterId) {
    std::vector<std::string> ids = characterList_.shownIds();
    auto found = std::ranges::find(ids, characterId);
    if (found == ids.end())
        found = ids.insert(ids.end(), characterId);
    const int index = static_cast<int>(found - ids.begin());
    WidgetLinks::active().inspectCharacters(std::move(ids), index);
}

void FormationUI::onClose() {
    UIPanelController::instance().backToPreviousUI();
}

// The state is written first because the second call can settle a leader choice, whose completion
// reads `editMode()`.
void FormationUI::setEditMode(EditMode mode) {
    state.setCurrentState(mode);
    onEditModeChanged(mode);
}

void FormationUI::onEditModeChanged(EditMode mode) {
    characterList_.cancelFilter();
    // Comes before the switch, since the end of a page selection lowers the blocker that the
    // `Leader` case raises.
    formationPage.endSelection();
    if (mode != EditMode::Leader) // the choice that this mode is for has just begun
        formationSlots.cancelLeaderSelection();
    formationSlots.deselect();
    switch (mode) {
    case EditMode::None:
        formationSlots.setHighlights([](const FormationSlotButtonElement&) { return false; });
        setEnableRaycastBlocker(false);
        break;
    // Every slot that is not locked can take a drop, empty ones included, whereas a leader can
    // only be chosen among occupied slots.
    case EditMode::Formation:
        formationSlots.setHighlights([](const FormationSlotButtonElement& slot) {
            return slot.currentState() != ActiveInactiveLockState::locked;
        });
        break;
    case EditMode::Leader:
        formationSlots.setHighlights([](const FormationSlotButtonElement& slot) {
            return slot.currentState() == ActiveInactiveLockState::active;
        });
        setEnableRaycastBlocker(true);
        break;
    }
}

ZU_SINGLETON_ACCESSORS(FormationUI)

} // namespace Kelvo::Marchfall::UI
