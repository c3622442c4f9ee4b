/*
 * Climbs level tables for a record, by costs or by experience, and caches typed views of table
 * rows. The cost path hands out rows only after both assertions have passed, while the experience
 * path checks the method alone and stops at the last row by itself.
 */
#include "framework/levels/level_helper.h"

#include "core/numbers/math.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "framework/errors/error_message.h"
#include "framework/tables/records/level_table_info.h"

#include <map>

namespace ZuGameEngine {
namespace {

struct LevelViews : Singleton<LevelViews> {
    // The transparent `std::less<>` lets a tuple of references be looked up without copying the
    // level id.
    std::map<std::tuple<int, std::string, std::type_index>, std::unique_ptr<CustomLevelUpgradeInfo>, std::less<>> views;
};

} // namespace

const CustomLevelUpgradeInfo& CustomLevelUpgradeInfoCache::getLevelInfo(const LevelUpgradeInfo& row,
                                                                        std::type_index type, MakeView make) {
    auto& views = LevelViews::instance().views;
    // Rows count as the same by level and level id, not by address. The type is part of the key
    // because several features may read one row.
    const auto key = std::tie(row.level, row.levelId, type);
    if (const auto known = views.find(key); known != views.end())
        return *known->second;
    auto view = make();
    // Bound before it is stored, so a `bind` that throws leaves no half-made view in the cache.
    view->bind(row);
    return *views.emplace(key, std::move(view)).first->second;
}

void LevelHelper::assertLevelingMethod(const LevelRecord& record, LevelingMethod method) {
    if (record.levelTable().levelingMethod != toStr(method))
        throwError<Exception>(ErrorMessage::INVALID_LEVELING_METHOD);
}

void LevelHelper::assertLevelIndex(const LevelRecord& record, int count) {
    // Saturating, so that a huge count cannot wrap to a negative sum and pass. At index 3 with 5
    // as the last, a count of 2 passes and 3 throws.
    if (saturatingAdd(record.levelIndex, count) > record.maxLevelIndex())
        throwError<Exception>(ErrorMessage::MAX_LEVEL_REACHED);
}

std::span<const LevelUpgradeInfo> LevelHelper::getUpgradeRows(const LevelRecord& record, int count,
                                                              LevelingMethod method) {
    assertLevelingMethod(record, method);
    assertLevelIndex(record, count);
    // A negative count would turn into an enormous size in the cast below.
    if (count <= 0)
        return {};
    return {&record.levelInfo(), static_cast<std::size_t>(count)};
}

std::vector<std::string> LevelHelper::getUpgradeCosts(const LevelRecord& record, int count) {
    return getUpgradeData(record, count, &LevelUpgradeInfo::costsToNextLevel, LevelingMethod::costs);
}

LevelRecord LevelHelper::upgradeWithExp(LevelRecord record, std::int64_t expGain, bool allowExpOverflow,
                                        std::int64_t* overflowedExp) {
    assertLevelingMethod(record, LevelingMethod::exp);
    record.incrementExp(expGain);
    // With rows asking 100 and 120, a gain of 250 from 0 climbs twice and leaves 30. The last
    // row's own requirement is never spent.
    while (!record.isMaxLevel() && record.exp >= record.levelInfo().expToNextLevel) {
        record.exp = saturatingSubtract(record.exp, record.levelInfo().expToNextLevel);
        record.incrementLevelIndex();
    }
    // Below the top nothing is cut off, so 0 is reported and the rest stays in the record.
    const std::int64_t cutOff = !allowExpOverflow && record.isMaxLevel() ? std::exchange(record.exp, 0) : 0;
    if (overflowedExp)
        *overflowedExp = cutOff;
    return record;
}

} // namespace ZuGameEngine
