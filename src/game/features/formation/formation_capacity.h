#pragma once

#include "core/observable/fwd.h"
#include "game/info/namespaces.h"

#include <string>

namespace Kelvo::Marchfall::FormationCapacity {

/// How many slots of a formation the player has unlocked. It follows its conditions until the cache is cleared, which
/// a soft restart does. A key without a row takes that of "default".
SingleSeqPtr<int> getSingleSeq(const std::string& formationKey);

/// The slots that a formation has, unlocked or not: its highest slot number. A key without a row takes that of
/// "default"; 0 without either.
int getMaxCapacity(const std::string& formationKey);
/// The stage that the table names as where slot number `capacity` is unlocked; 0 when it names none.
int getUnlockDisplayStage(const std::string& formationKey, int capacity);

void clearCache(const std::string& formationKey);
void clearCache();

} // namespace Kelvo::Marchfall::FormationCapacity
