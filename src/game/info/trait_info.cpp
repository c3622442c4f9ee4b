/*
 * Finds a trait's level by its number, or by its tree row through an index of pointers into the
 * loaded records, which is rebuilt on each load.
 */
#include "game/info/trait_info.h"

#include "core/throw_error.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Info {

const TraitLevelInfo* TraitInfo::Manager::tryGetTraitLevelInfo(const std::string& traitId, int level) const {
    const TraitInfo* trait = tryGetValue(traitId);
    return trait ? trait->levelInfos.find(level) : nullptr;
}

const TraitLevelInfo* TraitInfo::Manager::tryGetTraitLevelInfoByRow(const std::string& traitId, int row) const {
    const auto found = levelByTraitAndRow.find({traitId, row});
    return found == levelByTraitAndRow.end() ? nullptr : found->second;
}

void TraitInfo::Manager::onLoadComplete() {
    levelByTraitAndRow.clear();
    maxRow_ = 0;
    for (const TraitInfo& trait : values()) {
        for (const auto& [level, node] : trait.levelInfos) {
            maxRow_ = std::max(maxRow_, node.row);
            // The trait id is part of the key, so different traits may share a row. Levels 1 and 2
            // of one trait both on row 3 make the load throw.
            if (!levelByTraitAndRow.try_emplace({trait.traitId, node.row}, &node).second) {
                throwError<ArgumentException>(
                    fmt::format("Trait {} has two levels on row {}", trait.traitId, node.row));
            }
        }
    }
}

} // namespace Kelvo::Marchfall::Info
