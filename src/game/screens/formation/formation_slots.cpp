/*
 * Draws a formation copy as a grid of slot buttons and turns taps and drops on them into edits or
 * callbacks. `setFormation` binds the grid to a `FormationEditCache`: its slots are mapped to
 * buttons, the rest of the grid is padded with locked ones, and registrations carry later changes
 * of leader and counts to the view. Buttons edit the copy directly for removal and leader choice,
 * while drags, drops and details are passed to the owner's callbacks. A pending leader promise
 * switches what a tap on a filled slot means. `releaseFormation` undoes the binding and belongs
 * before the end of the copy's life, as the buttons hold plain pointers to it.
 */
#include "core/futures/future.h"
#include "core/text/localization_key.h"
#include "core/text/rich_text.h"
#include "core/views/views.h"
#include "game/features/display/system_message.h"
#include "game/info/character_info.h"
#include "game/info/formation_info.h"
#include "game/screens/formation/formation_ui.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {

constexpr const char* lockedSlotMessage = "FormationUI_Message_SelectedLockedSlot";

void toast(const std::string& key) {
    SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey(key).toString());
}

} // namespace

FormationSlotButtonElement::FormationSlotButtonElement() {
    leaderIndicator.setEnabled(false);
    highlightIndicator.setEnabled(false);
    // Goes through the setter so that the visual state and the bound property start out in
    // agreement.
    setSelected(false);
}

void FormationSlotButtonElement::setSelected(bool value) {
    selectionState.setCurrentState(value ? SelectedState::selected : SelectedState::deselected);
    setProperty(BinderProperty::selectElement, value);
}

// Null empties the view, so the same call serves filled, empty and locked slots. The number
// appears from two units up: a squad of 12 shows 12, while a single unit shows no number.
void FormationSlotButtonElement::setCharacter(const CharacterItemPtr& character) {
    if (!character) {
        model.clearModel();
        squadCount.setEnabled(false);
        return;
    }
    model.setModel(character->characterInfo().modelPath);
    const int units = character->getSquadUnitCount();
    squadCount.setEnabled(units >= 2);
    squadCount.setLabel(units);
}

FormationEditElement::FormationEditElement() = default;
FormationEditElement::~FormationEditElement() = default;

// Without a handler the error is dropped silently.
void FormationEditElement::showError(const std::string& errorKey) const {
    if (onError)
        onError(errorKey);
}

// Can be called again to show another copy. The old registrations are ended first, or changes in
// the previous copy would keep writing into this view, and the selection is cleared because its
// button belongs to the old rows.
void FormationEditElement::setFormation(FormationEditCache& cache) {
    characterCountReg.unregister();
    heroCountReg.unregister();
    leaderReg.unregister();
    selector.clear();

    const FormationSizeInfo* size = cache.sizeInfo();
    // Without size info both are 0, so no locked cells are added.
    const int row = size ? size->row : 0;
    const int column = size ? size->column : 0;
    heroIndicators.updateMinMax(0, cache.heroCount());
    gridLayout.setConstraintCount(column);

    const int capacity = cache.capacity();
    setProperty(maxCapacityLabel, std::to_string(capacity));
    showCount(cache.characterCountSingleSeq()->contentOr(0), capacity);

    FormationEditCache* shown = &cache;
    // Locked buttons fill the grid up to its full size: 3 by 3 with 5 open slots gives 5 real
    // buttons and 4 locked ones. Open slots come first, so a button's index equals its slot index
    // in the copy.
    slotSeq = cache.characters()
                  ->mapWithIndex([this, shown](int index, const CharacterItemPtr& item) {
                      return createElement(index, item, *shown);
                  })
                  ->padRight([this](int) { return createLockedElement(); }, row * column);
    setSequence(slotSeq);

    // The present value is applied by hand and the registration takes care of later ones; the
    // counts are handled the same way.
    setLeaderIndex(cache.leaderIndex().getValue());
    leaderReg = cache.leaderIndex().explicitHandle([this](int leader) { setLeaderIndex(leader); });
    heroIndicators.setCurrent(cache.heroCountSingleSeq()->contentOr(0), true);
    // Each token keeps its count alive, so the counts may be reached through plain pointers.
    const SingleSeq<int>* characterCount = cache.characterCountSingleSeq().get();
    const SingleSeq<int>* heroCount = cache.heroCountSingleSeq().get();
    // Capacity is captured by value, which holds because the copy sets it in its constructor and
    // does not change it later.
    characterCountReg = cache.characterCountSingleSeq()->onAnyChange(
        [this, characterCount, capacity] { showCount(characterCount->contentOr(0), capacity); });
    heroCountReg = cache.heroCountSingleSeq()->onAnyChange(
        [this, heroCount] { heroIndicators.setCurrent(heroCount->contentOr(0), true); });
}

// The number is coloured while there is room left: 3 of 5 gets the tag, 5 of 5 is plain text.
void FormationEditElement::showCount(int count, int capacity) {
    const std::string text = std::to_string(count);
    setProperty(characterCountLabel, count < capacity ? RichTextUtils::wrapWithTag(text, "color", "#C34034") : text);
}

// Goes over all buttons, so the former leader loses its mark in the same pass that gives it to the
// new one.
void FormationEditElement::setLeaderIndex(int leaderIndex) {
    forEachIdx([leaderIndex](const Ptr& button, int index) { button->setLeader(index == leaderIndex); });
}

// Null when out of range. Locked cells count as well, so a result does not imply an open slot. The
// grid owns the button; the pointer should not be kept across a rebind.
FormationEditElement::SlotButtonElement* FormationEditElement::slotAt(int index) const {
    return index >= 0 && index < count() ? at(index).get() : nullptr;
}

// The test also sees locked buttons, and a false result switches a highlight off, so a test that
// is always false clears the grid.
void FormationEditElement::setHighlights(const std::function<bool(const SlotButtonElement&)>& test) {
    forEach([&](const Ptr& button) { button->setHighlightIndicator(test(*button)); });
}

std::shared_ptr<FormationEditElement::SlotButtonElement>
FormationEditElement::createElement(int index, const CharacterItemPtr& characterItem, FormationEditCache& cache) {
    auto button = std::make_shared<SlotButtonElement>();
    SlotButtonElement& self = *button;
    const ErrorCallback errors = [this](const std::string& key) { showError(key); };
    // The grid outlives its rows and the copy outlives the grid's use of it, until `setFormation` rebinds them.
    FormationEditCache* copy = &cache;

    self.setCharacter(characterItem);
    if (characterItem) {
        self.setCurrentState(ActiveInactiveLockState::active);
        self.setInteractable(true);
        const std::string id = characterItem->templateId();
        // The handler is looked up at the click and not now, so the owner may set or change it
        // after the buttons exist.
        self.detailButton.setLeftClick([this, id] {
            if (onCharacterDetailButtonClicked)
                onCharacterDetailButtonClicked(id);
        });
        self.setCallback(BinderProperty::beginDragCallback, [this, index] {
            if (beginDragCallback)
                beginDragCallback(index);
        });
        self.setCallback(BinderProperty::endDragCallback, [this] {
            if (endDragCallback)
                endDragCallback();
        });
    } else {
        self.setCurrentState(ActiveInactiveLockState::inactive);
        self.setInteractable(false);
        self.detailButton.setLeftClick({});
        self.setCallback(BinderProperty::beginDragCallback, Action());
        self.setCallback(BinderProperty::endDragCallback, Action());
    }
    self.detailButton.setEnabled(characterItem != nullptr);
    self.removeButton.setEnabled(characterItem != nullptr);
    // Set for filled and empty slots alike, because an empty slot is a valid target for a drop
    // even though it cannot be tapped or dragged.
    self.setCallback(BinderProperty::dropCallback, [this, index] {
        if (onSlotDropped)
            onSlotDropped(index);
    });
    self.removeButton.setLeftClick([copy, index, errors] { copy->removeCharacter(index, errors); });
    // During a leader choice a tap names the leader and selects nothing. The copy changes before
    // the promise resolves, so whoever waits finds the new leader in place. The button is captured
    // by plain reference: a shared pointer in its own handler would keep it alive for good.
    self.setLeftClick([this, copy, index, errors, &self] {
        if (selectLeaderPromise) {
            copy->setLeader(index, errors);
            return resolveLeader(true);
        }
        if (onInteractionStart)
            onInteractionStart();
        selector.select(self);
    });
    return button;
}

std::shared_ptr<FormationEditElement::SlotButtonElement> FormationEditElement::createLockedElement() {
    auto button = std::make_shared<SlotButtonElement>();
    button->setCharacter(nullptr);
    button->setCurrentState(ActiveInactiveLockState::locked);
    // Stays interactable, unlike an empty slot, so that a tap can explain that the slot is locked.
    button->setInteractable(true);
    button->detailButton.setEnabled(false);
    button->removeButton.setEnabled(false);
    button->setCallback(BinderProperty::beginDragCallback, Action());
    button->setCallback(BinderProperty::endDragCallback, Action());
    button->setLeftClick([] { toast(lockedSlotMessage); });
    button->setCallback(BinderProperty::dropCallback, [] { toast(lockedSlotMessage); });
    return button;
}

void FormationEditElement::releaseFormation() {
    characterCountReg.unregister();
    heroCountReg.unregister();
    leaderReg.unregister();
    selector.clear();
    // Whoever waits for a leader gets false here instead of waiting on a grid that is gone.
    resolveLeader(false);
    slotSeq = nullptr;
    release();
}

// An earlier choice still open is answered with false before its promise is replaced, so at most
// one is pending.
Future<bool> FormationEditElement::startLeaderSelection() {
    selector.clear();
    resolveLeader(false);
    selectLeaderPromise = std::make_unique<Promise<bool>>();
    return selectLeaderPromise->future();
}

void FormationEditElement::cancelLeaderSelection() {
    resolveLeader(false);
}

void FormationEditElement::resolveLeader(bool chosen) {
    // The promise is taken out of the member before it resolves, so a continuation that starts or
    // cancels a choice meets an empty member and cannot resolve the same promise twice. With
    // nothing pending the call does nothing.
    if (const std::unique_ptr<Promise<bool>> pending = std::exchange(selectLeaderPromise, nullptr))
        pending->resolve(chosen);
}

} // namespace Kelvo::Marchfall::UI
