/*
 * Finds the row for a level, rarity or star by scanning the record's rows in file order, so the
 * rows needn't be sorted or free of gaps.
 */
#include "game/info/character_stat_info.h"

namespace Kelvo::Marchfall::Info {

namespace {

template <class Row>
const Row* firstWith(const std::vector<Row>& rows, int Row::*number, int wanted) {
    const auto found = std::ranges::find(rows, wanted, number);
    // Points into the record's own vector, so the result is valid only while that vector stays
    // unchanged.
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

const CharacterStatLevelInfo* CharacterStatInfo::findLevel(int level) const {
    return firstWith(levelInfos, &CharacterStatLevelInfo::level, level);
}

const CharacterRarityInfo* CharacterRarityStatInfo::findRarity(int rarity) const {
    return firstWith(rarityInfos, &CharacterRarityInfo::rarity, rarity);
}

const CharacterStarInfo* CharacterStarStatInfo::findStar(int star) const {
    return firstWith(starInfos, &CharacterStarInfo::star, star);
}

} // namespace Kelvo::Marchfall::Info
