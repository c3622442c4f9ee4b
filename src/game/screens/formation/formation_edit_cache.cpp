/*
 * Holds the edited copy of a formation page and applies edits to it in memory. The constructor
 * fills the slots from a saved record and the hero gallery; the edit methods then check their
 * rules, change slots through `setCharacter` and `unsetCharacter`, and end in `setDirty`, which
 * compares the copy with the saved page and fires the dirty event. Space checks read two live
 * counts derived from the slot sequence, so a slot change is what moves them. A registration per
 * character id keeps a filled slot on the gallery's newest item, and it remembers the slot's
 * index, so a character that moves has to be registered again.
 */
#include "game/screens/formation/formation_edit_cache.h"

#include "core/log.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/formation/formation_controller.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/formation/formation_capacity.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_helper.h"
#include "game/info/formation_info.h"

#include <algorithm>
#include <fmt/format.h>

namespace Kelvo::Marchfall::UI {

namespace {

CharacterItemPtr galleryItem(const std::string& characterId) {
    return CharacterGalleryController::instance().characterMap()->valueOr(characterId, nullptr);
}

// The result is a reference, so the empty id has to be a static that outlives the call. For a real
// character the reference points into the item; a caller that clears the slot before using the id
// needs its own copy.
const std::string& idOf(const CharacterItemPtr& character) {
    static const std::string none;
    return character ? character->templateId() : none;
}

void tutorialEvent(const std::string& eventId) {
    TutorialEventManager::instance().triggerEvent(eventId);
}

} // namespace

// The dirty test is not run here, so a new copy counts as clean even when ids were dropped while
// loading. Such an id shows up as a difference at the first edit, when `setDirty` compares with
// the saved page.
FormationEditCache::FormationEditCache(std::string formationKey, int page, const FormationRecord& record)
    : formationKey_(std::move(formationKey)), page_(page), characters_(MutableSeq<CharacterItemPtr>::create()) {
    characterCountSingleSeq_ = characters_->countBy([](const CharacterItemPtr& item) { return item != nullptr; });
    heroCountSingleSeq_ = characters_->countBy(
        [](const CharacterItemPtr& item) { return item && item->characterType() == CharacterType::Hero; });

    const FormationCapacity::Limits limits = FormationCapacity::getLimits(formationKey_);
    capacity_ = limits.capacity;
    heroCount_ = limits.heroCount;
    slotCount_ = limits.slotCount;
    leaderIndex_.setValueNoTrigger(record.leaderIndex);

    const std::string where = "formationKey: " + formationKey_ + ", page: " + std::to_string(page_);
    // Positions carry meaning, so the record is cut at the open slots and never compacted. With 3
    // saved entries and 5 open slots, `kept` is 3 and two nulls are added below; with 7 entries,
    // the last two are merely logged if they name someone.
    const int kept = std::min(static_cast<int>(record.characters.size()), slotCount_);
    for (int index = 0; index < kept; ++index) {
        const std::string& id = record.characters[index];
        CharacterItemPtr character = isBlank(id) ? nullptr : galleryItem(id);
        if (!isBlank(id) && !character)
            LogUtil::logError(fmt::format("character item not found in edit - {}, characterId: {}", where, id));
        // An unknown id still adds a null, or the characters after it would slide one slot
        // forward.
        characters_->add(character);
        if (character)
            follow(index, id);
    }
    // From here on the sequence has at least `slotCount_` entries, which lets the edit methods
    // check an index against `slotCount_` and then read the slot directly.
    while (characters_->count() < slotCount_)
        characters_->add(nullptr);
    for (int index = slotCount_; index < static_cast<int>(record.characters.size()); ++index) {
        if (const std::string& id = record.characters[index]; !isBlank(id))
            LogUtil::logError(
                fmt::format("character item is set to locked slot - {}, characterId: {}, index: {}, allowed: {}", where,
                            id, index, slotCount_));
    }
}

FormationEditCache::~FormationEditCache() {
    unregister();
}

SeqPtr<CharacterItemPtr> FormationEditCache::characters() const {
    return characters_;
}

// The event is created on first request, hence the mutable member; until someone asks for it,
// `setDirty` has nothing to fire.
const Event<>& FormationEditCache::dirtyEvent() const {
    if (!dirtyEvent_)
        dirtyEvent_.emplace();
    return *dirtyEvent_;
}

const FormationSizeInfo* FormationEditCache::sizeInfo() const {
    return FormationSizeInfo::manager().get(formationKey_);
}

int FormationEditCache::occupiedCount() const {
    return characterCountSingleSeq_->contentOr(0);
}

int FormationEditCache::heroesPlaced() const {
    return heroCountSingleSeq_->contentOr(0);
}

// The number of slots in the front line, which are the indexes from 0 up to this value. Without
// size info it is 0, so no index counts as front and `addCharacter` takes the first empty slot for
// any class.
int FormationEditCache::rowCount() const {
    const FormationSizeInfo* size = sizeInfo();
    return size ? size->row : 0;
}

bool FormationEditCache::isOccupied(int index) const {
    return index >= 0 && index < characters_->count() && characters_->at(index) != nullptr;
}

std::optional<int> FormationEditCache::firstEmptySlot(int from) const {
    for (int index = std::max(from, 0); index < characters_->count(); ++index) {
        if (!characters_->at(index))
            return index;
    }
    return std::nullopt;
}

// Returns void so that a caller can refuse and leave in one statement. Without a callback the
// refusal is silent.
void FormationEditCache::refuse(const ErrorCallback& onErrorCallback, const char* errorKey) {
    if (onErrorCallback)
        onErrorCallback(errorKey);
}

// Checks run from the general to the particular, and the first that fails decides the error: a
// full page reports missing space even for an unknown id. Nothing has changed by the time a check
// refuses.
void FormationEditCache::addCharacter(const std::string& characterId, const ErrorCallback& onErrorCallback) {
    if (occupiedCount() >= capacity_)
        return refuse(onErrorCallback, ERROR_FORMATION_NOT_ENOUGH_SPACE);
    const CharacterItemPtr character = galleryItem(characterId);
    if (!character)
        return refuse(onErrorCallback, ERROR_FORMATION_INVALID);
    if (character->characterType() == CharacterType::Hero && heroesPlaced() >= heroCount_)
        return refuse(onErrorCallback, ERROR_FORMATION_NO_HERO_SPACE);
    std::optional<int> index = firstEmptySlot();
    if (!index) {
        LogUtil::logError("Formation Edit Cache failed to add character within capacity");
        return refuse(onErrorCallback, ERROR_FORMATION_NOT_ENOUGH_SPACE);
    }

    // Tanks take the front line first; the others the lines behind it, and the front only when those are full.
    const int row = rowCount();
    // With a front line of 3 and slots 0 to 8 empty, an archer is offered 0 but goes to 3. If 3 to
    // 8 are taken, the search finds nothing and the archer keeps 0.
    if (*index < row && character->characterClass() != CharacterClass::Tank) {
        if (const std::optional<int> behind = firstEmptySlot(row))
            index = behind;
    }
    setCharacter(*index, character);
    setDirty();
    tutorialEvent("AssignCharacter-" + characterId);
}

// Puts a character on a given slot, replacing whoever stands there. A replacement leaves the total
// unchanged, so capacity is tested for an empty slot alone, while the hero limit matters in both
// cases.
void FormationEditCache::upsertCharacter(const std::string& characterId, int index,
                                         const ErrorCallback& onErrorCallback) {
    const CharacterItemPtr character = galleryItem(characterId);
    if (!character || index < 0 || index >= slotCount_)
        return refuse(onErrorCallback, ERROR_FORMATION_INVALID);
    const bool isHero = character->characterType() == CharacterType::Hero;
    const bool heroesFull = isHero && heroesPlaced() >= heroCount_;
    if (const CharacterItemPtr& occupant = characters_->at(index)) {
        // A hero that leaves makes room for the newcomer; a squad does not.
        if (occupant->characterType() != CharacterType::Hero && heroesFull)
            return refuse(onErrorCallback, ERROR_FORMATION_NO_HERO_SPACE);
    } else {
        if (occupiedCount() >= capacity_)
            return refuse(onErrorCallback, ERROR_FORMATION_NOT_ENOUGH_SPACE);
        if (heroesFull)
            return refuse(onErrorCallback, ERROR_FORMATION_NO_HERO_SPACE);
    }
    if (isOccupied(index))
        unsetCharacter(index);
    setCharacter(index, character);
    setDirty();
    tutorialEvent("AssignCharacter-" + characterId);
}

void FormationEditCache::removeCharacter(const std::string& characterId, const ErrorCallback& onErrorCallback) {
    for (int index = 0; index < characters_->count(); ++index) {
        // An empty slot has the empty id, so without the second test an empty argument would match
        // the first empty slot.
        if (idOf(characters_->at(index)) == characterId && !characterId.empty())
            return removeCharacter(index, onErrorCallback);
    }
    refuse(onErrorCallback, ERROR_FORMATION_INVALID);
}

void FormationEditCache::removeCharacter(int index, const ErrorCallback& onErrorCallback) {
    // Tested before the index, so the last character cannot be taken off and the page does not
    // become empty this way.
    if (occupiedCount() < 2)
        return refuse(onErrorCallback, ERROR_FORMATION_REMOVE_LAST_CHARACTER);
    if (!isOccupied(index))
        return refuse(onErrorCallback, ERROR_FORMATION_INVALID);
    // A copy, because the id is still needed for the tutorial event after the slot has let go of
    // its item.
    const std::string removedId = idOf(characters_->at(index));
    // The mark passes to the lowest other occupied slot before this one is cleared, so leader
    // listeners are pointed at a filled slot. With 0, 4 and 5 occupied and 0 leading, removing 0
    // makes 4 the leader.
    if (leaderIndex_.getValue() == index) {
        for (int other = 0; other < characters_->count(); ++other) {
            if (other != index && isOccupied(other)) {
                setLeaderIndex(other);
                break;
            }
        }
    }
    unsetCharacter(index);
    setDirty();
    tutorialEvent("RemoveCharacter-" + removedId);
}

void FormationEditCache::swapCharacter(int from, int to, const ErrorCallback& onErrorCallback) {
    if (from == to)
        return;
    if (from < 0 || to < 0 || from >= slotCount_ || to >= slotCount_ || !isOccupied(from))
        return refuse(onErrorCallback, ERROR_FORMATION_INVALID);
    const CharacterItemPtr moving = characters_->at(from);
    const CharacterItemPtr displaced = characters_->at(to);
    // Both slots are emptied before either is filled, which ends the registrations tied to the old
    // indexes; `setCharacter` then starts new ones. The two locals keep the items meanwhile.
    // Sequence listeners see the steps in between, with the counts dipping briefly.
    unsetCharacter(from);
    if (displaced)
        unsetCharacter(to);
    setCharacter(to, moving);
    if (displaced)
        setCharacter(from, displaced);
    // The two cases exclude each other: swapping 2 and 5 with leader 2 gives 5, and a second
    // independent test would turn it straight back to 2.
    if (leaderIndex_.getValue() == from)
        setLeaderIndex(to);
    else if (leaderIndex_.getValue() == to)
        setLeaderIndex(from);
    setDirty();
}

void FormationEditCache::setLeader(int index, const ErrorCallback& onErrorCallback) {
    if (index < 0 || index >= slotCount_ || !isOccupied(index))
        return refuse(onErrorCallback, ERROR_FORMATION_INVALID);
    setLeaderIndex(index);
    setDirty();
}

void FormationEditCache::autoSet(const std::vector<CharacterItemPtr>& available) {
    struct Candidate {
        CharacterItemPtr character;
        BigInt power;
    };
    std::vector<Candidate> ordered;
    for (const CharacterItemPtr& character : available) {
        // Power is worked out once per candidate and stored, since the sort compares the same
        // candidate many times.
        if (character)
            ordered.push_back({character, CharacterHelper::calculateCombatPower(*character, true)});
    }
    // Strongest first; equal power falls back to class order and then to the id, so the same
    // characters give the same line-up whatever order they arrive in.
    std::ranges::stable_sort(ordered, [](const Candidate& a, const Candidate& b) {
        if (a.power != b.power)
            return a.power > b.power;
        if (a.character->characterClass() != b.character->characterClass())
            return a.character->characterClass() < b.character->characterClass();
        return a.character->templateId() < b.character->templateId();
    });

    // All registrations go at once, so the slots can be nulled directly without `unsetCharacter`.
    characterRegs.unregister();
    for (int index = 0; index < characters_->count(); ++index) {
        if (characters_->at(index))
            characters_->update(index, nullptr);
    }

    const int row = rowCount();
    const int slots = slotCount_;
    int front = 0;
    // `front` counts the places handed out in the front line, and `placed - front` those behind
    // it. With a front of 3, 9 slots and capacity 5, the order tank, archer, tank, archer, archer
    // lands on 0, 3, 1, 4 and 5. Tanks beyond the front line go behind, and others move to the
    // front once the back is full.
    for (const Candidate& candidate : ordered) {
        const int placed = occupiedCount();
        if (placed >= capacity_ || placed >= slots)
            break;
        const CharacterItemPtr& character = candidate.character;
        // Skips rather than stops: a hero over the limit is passed by, and weaker squads can still
        // fill the page.
        if (character->characterType() == CharacterType::Hero && heroesPlaced() >= heroCount_)
            continue;
        int index = 0;
        if (front < row && character->characterClass() == CharacterClass::Tank) {
            index = front++;
        } else if (placed - front < slots - row) {
            index = row + (placed - front);
        } else {
            index = front++;
        }
        // The data may give fewer open slots than the capacity; never place on a taken or missing slot.
        if (index >= slots || isOccupied(index)) {
            const std::optional<int> free = firstEmptySlot();
            if (!free)
                break;
            index = *free;
        }
        setCharacter(index, character);
        tutorialEvent("AssignCharacter-" + character->templateId());
    }
    setLeaderIndex(front > 0 ? 0 : row);
    setDirty();
}

void FormationEditCache::reset() {
    for (int index = 0; index < characters_->count(); ++index) {
        if (index != leaderIndex_.getValue() && isOccupied(index))
            unsetCharacter(index);
    }
    setDirty();
}

// Empty slots are written as empty ids, so each position in the record is a slot index and the
// constructor can read it back.
FormationRecord FormationEditCache::toRecord() const {
    FormationRecord record;
    for (const CharacterItemPtr& character : *characters_)
        record.characters.push_back(idOf(character));
    record.leaderIndex = leaderIndex_.getValue();
    return record;
}

void FormationEditCache::unregister() {
    characterRegs.unregister();
}

// Prefers the gallery's current item to the one passed in, as `autoSet` hands over items from its
// caller's list; the passed item is the fallback when the gallery has none.
void FormationEditCache::setCharacter(int index, const CharacterItemPtr& character) {
    const std::string id = idOf(character);
    characterRegs.unregister(id);
    characters_->update(index, galleryItem(id) ? galleryItem(id) : character);
    follow(index, id);
}

void FormationEditCache::unsetCharacter(int index) {
    const CharacterItemPtr occupant = characters_->at(index);
    if (!occupant) {
        LogUtil::logWarning("Formation Edit: Unset Character at index " + std::to_string(index) +
                            " that is already null");
        return;
    }
    characterRegs.unregister(occupant->templateId());
    characters_->update(index, nullptr);
}

// One registration per id, replaced on each call, because the callback captures the index: a
// leftover one would write the item into the slot its character has left. The callback skips the
// dirty test, since records hold ids and a new item for the same id changes none.
void FormationEditCache::follow(int index, const std::string& characterId) {
    characterRegs.unregister(characterId);
    // A level or a star makes a new item: the slot takes it, so that its views refresh.
    characterRegs.addRegistration(characterId, CharacterGalleryController::instance().characterMap()->monitorNewValue(
                                                   characterId, [this, index](const CharacterItemPtr& item) {
                                                       if (index < characters_->count())
                                                           characters_->update(index, item);
                                                   }));
}

void FormationEditCache::setLeaderIndex(int index) {
    leaderIndex_.setValue(index);
}

// Recomputes the flag rather than raising it, so undoing an edit by hand makes the page clean
// again. The shorter side is read as empty ids: a saved a, b equals a copy holding a, b and two
// empty slots. Case is ignored. The event fires even when the flag keeps its value.
void FormationEditCache::setDirty() {
    const MapPtr<int, FormationRecord> group = FormationController::instance().getFormationGroup(formationKey_);
    const FormationRecord saved = group->valueOr(page_);
    bool dirty = leaderIndex_.getValue() != saved.leaderIndex;
    const int length = std::max(characters_->count(), static_cast<int>(saved.characters.size()));
    for (int index = 0; index < length && !dirty; ++index) {
        const std::string mine = index < characters_->count() ? idOf(characters_->at(index)) : std::string();
        const std::string theirs = index < static_cast<int>(saved.characters.size()) ? saved.characters[index] : "";
        dirty = !equalsIgnoreCase(mine, theirs);
    }
    isDirty_ = dirty;
    if (dirtyEvent_)
        dirtyEvent_->fire();
}

} // namespace Kelvo::Marchfall::UI
