/*
 * Sorts the pairs of original and copy by the original's address, so that redirect can find a
 * handle's entity by binary search; seal must therefore come before any redirect.
 */
#include "engine/scene/fields.h"

#include <algorithm>

namespace Engine {

void CloneMap::seal() {
    std::sort(pairs.begin(), pairs.end());
}

void CloneMap::redirect(HandleBase& handle) const {
    const Entity* original = handle.entity();
    if (!original)
        return;
    const auto found = std::lower_bound(pairs.begin(), pairs.end(), original,
                                        [](const auto& pair, const Entity* entity) { return pair.first < entity; });
    if (found != pairs.end() && found->first == original)
        handle = handle.redirectedTo(*found->second);
}

} // namespace Engine
