/*
 * Resolves a record's table id and row index against the level tables on each call, so the record
 * itself holds no pointer to a row. Reads that need a row throw when it does not exist, while
 * `tryGetLevel` makes the same checks and returns nothing instead.
 */
#include "framework/levels/level_record.h"

#include "core/hash.h"
#include "core/numbers/math.h"
#include "core/throw_error.h"
#include "framework/tables/records/level_table_info.h"

#include <fmt/core.h>

namespace ZuGameEngine {

LevelRecord::LevelRecord(std::string levelTableId, int level) : levelTableId(std::move(levelTableId)) {
    if (const LevelUpgradeInfo* row = getLevelInfoAtLevel(level))
        levelIndex = static_cast<int>(row - levelTable().levelInfos.data());
}

const LevelTableInfo& LevelRecord::levelTable() const {
    return LevelTableInfo::manager().at(levelTableId);
}

int LevelRecord::level() const {
    return levelInfo().level;
}

int LevelRecord::maxLevelIndex() const {
    return levelTable().maxLevelIndex();
}

int LevelRecord::maxLevel() const {
    return getLevelInfoAtIndex(maxLevelIndex()).level;
}

const LevelUpgradeInfo& LevelRecord::getLevelInfoAtIndex(int index) const {
    const LevelTableInfo& table = levelTable();
    // Checked before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index > table.maxLevelIndex())
        throwError<ArgumentOutOfRangeException>(fmt::format("The level table {} has no row {}", levelTableId, index));
    return table.levelInfos[static_cast<std::size_t>(index)];
}

std::optional<int> LevelRecord::tryGetLevel() const {
    const LevelTableInfo* table = LevelTableInfo::manager().tryGetValue(levelTableId);
    if (!table || levelIndex < 0 || levelIndex > table->maxLevelIndex())
        return std::nullopt;
    return table->levelInfos[static_cast<std::size_t>(levelIndex)].level;
}

const LevelUpgradeInfo* LevelRecord::getLevelInfoAtLevel(int level) const {
    const auto& rows = levelTable().levelInfos;
    // A linear search, so the rows need not be sorted by level.
    const auto row = std::ranges::find(rows, level, &LevelUpgradeInfo::level);
    return row == rows.end() ? nullptr : &*row;
}

void LevelRecord::incrementExp(std::int64_t amount) {
    exp = saturatingAdd(exp, amount);
}

void LevelRecord::incrementLevelIndex(int levelInc) {
    // Stepping past the last row goes unnoticed here; the next read of the row throws.
    levelIndex = saturatingAdd(levelIndex, levelInc);
}

std::strong_ordering LevelRecord::operator<=>(const LevelRecord& other) const {
    // Equality is a separate, defaulted operator, so `==` on records of different tables is false
    // rather than a throw.
    if (levelTableId != other.levelTableId)
        throwError<NotSupportedException>("Cannot compare different level tables");
    // Index 2 with 0 experience ranks above index 1 with 900.
    return std::pair(levelIndex, exp) <=> std::pair(other.levelIndex, other.exp);
}

std::size_t LevelRecord::hash() const {
    // Takes the same three fields that equality compares, so equal records hash alike.
    return hashOf(levelTableId, levelIndex, exp);
}

} // namespace ZuGameEngine
