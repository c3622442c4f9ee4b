/*
 * Sorts relics into alphabetical lists by rarity at load time and records the lowest and highest
 * rarity.
 */
#include "game/info/relic_info.h"

#include "core/text/strings.h"

namespace Kelvo::Marchfall::Info {

namespace {

/// Alphabetical order. Letter case only breaks ties, small letters first.
bool isListedBefore(const RelicInfo& a, const RelicInfo& b) {
    const int order = toLower(a.relicId).compare(toLower(b.relicId));
    // Small letters have higher character codes than capitals, so the reversed comparison puts
    // "ring" before "Ring".
    return order != 0 ? order < 0 : a.relicId > b.relicId;
}

} // namespace

const InfoList<RelicInfo>& RelicInfo::Manager::getInfosByRarity(int rarity) const {
    return relicInfoByRarity[rarity];
}

void RelicInfo::Manager::onLoadComplete() {
    relicInfoByRarity.rebuild(values(), &RelicInfo::rarity);
    relicInfoByRarity.sortEach(isListedBefore);

    // Starting from the opposite extremes lets the first relic set both bounds, and leaves nothing
    // from an earlier run.
    minRarity_ = std::numeric_limits<int>::max();
    maxRarity_ = std::numeric_limits<int>::min();
    for (const RelicInfo& relic : values()) {
        minRarity_ = std::min(minRarity_, relic.rarity);
        maxRarity_ = std::max(maxRarity_, relic.rarity);
    }
}

} // namespace Kelvo::Marchfall::Info
