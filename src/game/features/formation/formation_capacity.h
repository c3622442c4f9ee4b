#pragma once

#include "core/observable/fwd.h"
#include "game/info/namespaces.h"

#include <string>

namespace ZuGameEngine {
struct FormationRecord;
}

namespace Kelvo::Marchfall::FormationCapacity {

/// How many slots of a formation the player has unlocked. It follows its conditions until the cache is cleared, which
/// a soft restart does. A key without a row takes that of "default".
SingleSeqPtr<int> getSingleSeq(const std::string& formationKey);

/// The slots that a formation has, unlocked or not: its highest slot number. A key without a row takes that of
/// "default"; 0 without either.
int getMaxCapacity(const std::string& formationKey);
/// The stage that the table names as where slot number `capacity` is unlocked; 0 when it names none.
int getUnlockDisplayStage(const std::string& formationKey, int capacity);

/// What a formation of one key may hold at the player's present capacity.
struct Limits {
    int capacity = 0;  ///< Characters at most: the slots unlocked.
    int slotCount = 0; ///< The open slots, which come first; the others stay empty.
    int heroCount = 0; ///< Heroes at most; the rest are squads.
};

inline constexpr const char* ERROR_FORMATION_NOT_ENOUGH_SPACE = "ERROR_FORMATION_NOT_ENOUGH_SPACE";
inline constexpr const char* ERROR_FORMATION_NO_HERO_SPACE = "ERROR_FORMATION_NO_HERO_SPACE";

/// The grid's step for the capacity unlocked now: the last step of its size row at or below it. A key without a size
/// row takes that of "default"; without either, or below the lowest step, nothing is open.
Limits getLimits(const std::string& formationKey);
/// Why `formation` does not fit the key's limits: one of the errors above; empty when it fits. A character that the
/// gallery does not hold counts as a squad.
std::string refusalOf(const std::string& formationKey, const FormationRecord& formation);

void clearCache(const std::string& formationKey);
void clearCache();

} // namespace Kelvo::Marchfall::FormationCapacity
