#pragma once

#include "core/events/fwd.h"
#include "core/events/registration_map.h"
#include "core/events/smart_event.h"
#include "core/observable/fwd.h"
#include "core/variable.h"
#include "framework/formation/formation_record.h"
#include "game/features/formation/formation_capacity.h"
#include "game/features/heroes/character_item.h"

#include <functional>
#include <optional>

namespace Kelvo::Marchfall::Info {
struct FormationSizeInfo;
}

namespace Kelvo::Marchfall::UI {

/// The working copy of one page of one formation while the editor is open. Every edit checks its rules first, then
/// either changes the copy and tells its listeners, or refuses by handing one error key to the caller. Nothing is
/// stored: the editor's save turns the copy into a record with `toRecord`.
///
/// The copy never holds more characters than the page's capacity, nor more heroes than its hero count; a slot always
/// holds the gallery's current item of its hero; the leader mark stays with its character.
class FormationEditCache {
public:
    using ErrorCallback = std::function<void(const std::string& errorKey)>;

    static constexpr const char* ERROR_FORMATION_NOT_ENOUGH_SPACE = FormationCapacity::ERROR_FORMATION_NOT_ENOUGH_SPACE;
    static constexpr const char* ERROR_FORMATION_NO_HERO_SPACE = FormationCapacity::ERROR_FORMATION_NO_HERO_SPACE;
    static constexpr const char* ERROR_FORMATION_REMOVE_LAST_CHARACTER = "ERROR_FORMATION_REMOVE_LAST_CHARACTER";
    static constexpr const char* ERROR_FORMATION_INVALID = "ERROR_FORMATION_INVALID";

    /// `record` is the saved page. Ids the gallery lacks, and entries beyond the open slots, are dropped and logged.
    FormationEditCache(std::string formationKey, int page, const FormationRecord& record);
    FormationEditCache(const FormationEditCache&) = delete;
    FormationEditCache& operator=(const FormationEditCache&) = delete;
    ~FormationEditCache();

    /// One entry per open slot, in slot order; null is an empty slot.
    SeqPtr<CharacterItemPtr> characters() const;
    const IVariable<int>& leaderIndex() const { return leaderIndex_; }
    bool isDirty() const { return isDirty_; }
    /// After every edit, once the dirty test has run again.
    const Event<>& dirtyEvent() const;
    const std::string& formationKey() const { return formationKey_; }
    int page() const { return page_; }
    int capacity() const { return capacity_; }
    int heroCount() const { return heroCount_; }
    int slotCount() const { return slotCount_; }
    /// Live counts of the occupied slots, and of those that hold heroes.
    SingleSeqPtr<int> characterCountSingleSeq() const { return characterCountSingleSeq_; }
    SingleSeqPtr<int> heroCountSingleSeq() const { return heroCountSingleSeq_; }
    /// Looked up on each call: the key's row, or else that of "default"; null without either.
    const FormationSizeInfo* sizeInfo() const;

    void addCharacter(const std::string& characterId, const ErrorCallback& onErrorCallback = {});
    void upsertCharacter(const std::string& characterId, int index, const ErrorCallback& onErrorCallback = {});
    void removeCharacter(const std::string& characterId, const ErrorCallback& onErrorCallback = {});
    void removeCharacter(int index, const ErrorCallback& onErrorCallback = {});
    /// Moves the character of `from` to `to`, and the one there, if any, to `from`.
    void swapCharacter(int from, int to, const ErrorCallback& onErrorCallback = {});
    void setLeader(int index, const ErrorCallback& onErrorCallback = {});
    /// Fills the page: the strongest tanks in front, the strongest of the others behind.
    void autoSet(const std::vector<CharacterItemPtr>& available);
    /// Keeps only the leader.
    void reset();

    FormationRecord toRecord() const;
    void resetDirty() { isDirty_ = false; }
    void unregister();

private:
    int occupiedCount() const;
    int heroesPlaced() const;
    int rowCount() const;
    bool isOccupied(int index) const;
    /// The index of the first empty slot from `from` on, or none.
    std::optional<int> firstEmptySlot(int from = 0) const;
    void setCharacter(int index, const CharacterItemPtr& character);
    void unsetCharacter(int index);
    void follow(int index, const std::string& characterId);
    void setLeaderIndex(int index);
    void setDirty();
    static void refuse(const ErrorCallback& onErrorCallback, const char* errorKey);

    std::string formationKey_;
    int page_;
    int capacity_ = 0;
    int heroCount_ = 0;
    int slotCount_ = 0;
    MutableSeqPtr<CharacterItemPtr> characters_;
    Variable<int> leaderIndex_{0};
    bool isDirty_ = false;
    mutable std::optional<SmartEvent<>> dirtyEvent_;
    RegistrationMap<std::string> characterRegs;
    SingleSeqPtr<int> characterCountSingleSeq_;
    SingleSeqPtr<int> heroCountSingleSeq_;
};

} // namespace Kelvo::Marchfall::UI
