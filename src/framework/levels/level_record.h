#pragma once

#include "framework/namespaces.h"

#include <boost/describe/class.hpp>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ZuGameEngine {

struct LevelTableInfo;
struct LevelUpgradeInfo;

/// How far something has climbed its level table. A plain value: change a copy and store that.
struct LevelRecord {
    std::string levelTableId;
    int levelIndex = 0; ///< The row's position, which need not be its level number.
    std::int64_t exp = 0;

    LevelRecord() = default;
    explicit LevelRecord(std::string levelTableId) : levelTableId(std::move(levelTableId)) {}
    /// At the first row with that level number, or else at the first row.
    LevelRecord(std::string levelTableId, int level);

    /// All that read the table throw when it, or the row, does not exist.
    const LevelTableInfo& levelTable() const;
    const LevelUpgradeInfo& levelInfo() const { return getLevelInfoAtIndex(levelIndex); }
    int level() const;
    int maxLevelIndex() const;
    int maxLevel() const;
    bool isMaxLevel() const { return levelIndex >= maxLevelIndex(); }
    const LevelUpgradeInfo& getLevelInfoAtIndex(int index) const;
    /// Null when no row has that level number.
    const LevelUpgradeInfo* getLevelInfoAtLevel(int level) const;
    /// The level number of the record's row; none, rather than a throw, when the table or the row does not exist.
    std::optional<int> tryGetLevel() const;

    void incrementExp(std::int64_t amount);
    /// Staying inside the table is the caller's duty.
    void incrementLevelIndex(int levelInc = 1);
    void resetExp() { exp = 0; }

    bool operator==(const LevelRecord&) const = default;
    /// By index, then experience. Throws NotSupportedException for records of different tables.
    std::strong_ordering operator<=>(const LevelRecord& other) const;
    std::size_t hash() const;
};
BOOST_DESCRIBE_STRUCT(LevelRecord, (), (levelTableId, levelIndex, exp))

} // namespace ZuGameEngine
