#pragma once

#include "core/containers/property_block.h"
#include "framework/levels/level_record.h"
#include "framework/tables/records/level_table_info.h"

#include <memory>
#include <span>
#include <typeindex>

namespace ZuGameEngine {

class StackableItem;

/// The base of a feature's typed reading of a level row. A subclass works out its values once, in `bind`.
class CustomLevelUpgradeInfo {
public:
    virtual ~CustomLevelUpgradeInfo() = default;

    /// An override calls its base first.
    virtual void bind(const LevelUpgradeInfo& row) { info_ = row; }

    const LevelUpgradeInfo& info() const { return info_; }
    const PropertyBlock& extraData() const { return info_.extraData; }
    int level() const { return info_.level; }
    std::int64_t expToNextLevel() const { return info_.expToNextLevel; }
    const std::vector<std::string>& costsToNextLevel() const { return info_.costsToNextLevel; }

private:
    LevelUpgradeInfo info_;
};

/// A row whose costs are plain stacks.
class StackableCostLevelUpgradeInfo : public CustomLevelUpgradeInfo {
public:
    void bind(const LevelUpgradeInfo& row) override;

    const std::vector<std::shared_ptr<const StackableItem>>& costsToNextLevel() const { return costs; }

private:
    std::vector<std::shared_ptr<const StackableItem>> costs;
};

/// Keeps one view of each type per row, for as long as the game runs.
namespace CustomLevelUpgradeInfoCache {

using MakeView = std::unique_ptr<CustomLevelUpgradeInfo> (*)();
const CustomLevelUpgradeInfo& getLevelInfo(const LevelUpgradeInfo& row, std::type_index type, MakeView make);

} // namespace CustomLevelUpgradeInfoCache

namespace LevelHelper {

/// Throws an `Exception` "INVALID_LEVELING_METHOD" unless the record's table is climbed that way.
void assertLevelingMethod(const LevelRecord& record, LevelingMethod method);
/// Throws an `Exception` "MAX_LEVEL_REACHED" when so many steps lead past the last row.
void assertLevelIndex(const LevelRecord& record, int count);

/// The rows that the next `count` steps start from, once both assertions have passed.
std::span<const LevelUpgradeInfo> getUpgradeRows(const LevelRecord& record, int count, LevelingMethod method);

/// The lists that `selector(row)` gives for those rows, one after the other.
template <class Selector>
auto getUpgradeData(const LevelRecord& record, int count, Selector selector, LevelingMethod method) {
    std::vector<typename std::decay_t<std::invoke_result_t<Selector&, const LevelUpgradeInfo&>>::value_type> data;
    for (const LevelUpgradeInfo& row : getUpgradeRows(record, count, method)) {
        const auto& ofRow = std::invoke(selector, row);
        data.insert(data.end(), ofRow.begin(), ofRow.end());
    }
    return data;
}

/// The item strings that the next `count` steps cost, not merged.
std::vector<std::string> getUpgradeCosts(const LevelRecord& record, int count);

/// Climbs as far as the experience reaches. Unless it may overflow, what is left at the top is cut off, and reported.
LevelRecord upgradeWithExp(LevelRecord record, std::int64_t expGain, bool allowExpOverflow,
                           std::int64_t* overflowedExp = nullptr);

template <std::derived_from<CustomLevelUpgradeInfo> T>
const T& wrapAs(const LevelUpgradeInfo& row) {
    const auto make = []() -> std::unique_ptr<CustomLevelUpgradeInfo> { return std::make_unique<T>(); };
    return static_cast<const T&>(CustomLevelUpgradeInfoCache::getLevelInfo(row, typeid(T), make));
}

} // namespace LevelHelper
} // namespace ZuGameEngine
