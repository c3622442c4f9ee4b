#pragma once

#include "core/observable/fwd.h"
#include "core/values/pair.h"
#include "game/info/namespaces.h"

#include <vector>

namespace Kelvo::Marchfall {

/// From now on, influence, relics, traits, pets, the codex and month cards feed the account-wide bonuses of the
/// battle and the combat power, each change arriving before the operation that made it returns.
void registerModifierSources();

namespace PetModifiers {

/// What owning the pet grants, as pairs of an action and its condition. Null, and an error in the log, without a row.
const std::vector<StringPair>* tryGetCollectionEffect(const std::string& petId, int level, int starLevel);
/// The sum over all owned pets, by action type.
MapPtr<std::string, float> cumulatedPetModifiers();

} // namespace PetModifiers
} // namespace Kelvo::Marchfall
