/*
 * Turns a stage's drop entries into rewards, for single kills and for time spent offline. Each
 * stage's entries are parsed once into a cached getter, whose get multiplies the certain drops,
 * rolls the optional ones, merges the stacks and then applies the drop bonuses. Offline rewards
 * take the same path, with the minutes converted to a number of kills. The cached items are shared
 * between calls, so amounts are changed on copies only.
 */
#include "game/features/stages/stage_reward_getter.h"

#include "core/log.h"
#include "core/numbers/big_int_float.h"
#include "core/numbers/math.h"
#include "core/random.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/time/date_time.h"
#include "framework/economy/arguments.h"
#include "framework/economy/stackable_item.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/info/stage_info.h"
#include "game/stats/reward_drop_modifier.h"

#include <cmath>
#include <fmt/core.h>
#include <map>

namespace Kelvo::Marchfall {

namespace Dungeon {
namespace {

// The references that getRewardGetter hands out rely on std::map, which does not move its elements
// when others are inserted.
struct RewardGetters : Singleton<RewardGetters> {
    std::map<std::pair<std::string, int>, StageRewardGetter> byStage;
};

/// Null, with an error in the log, for an item that does not stack.
StackableItemPtr decodeDrop(const std::string& text, const StageInfo& stage) {
    const GameItemPtr item = GameItemFactory::decode(text);
    StackableItemPtr stack = tryItemAs<StackableItem>(item);
    if (item && !stack)
        LogUtil::logError(fmt::format("Stage Reward is not stackable: {}({}), stage: {} - {}", item->itemType(),
                                      item->templateId(), stage.worldId, stage.stage));
    return stack;
}

// Each try has a draw of its own, so the work grows with the number of kills for every optional
// reward.
int countHits(Random& random, float chance, int tries) {
    int hits = 0;
    for (int attempt = 0; attempt < tries; ++attempt)
        hits += random.value() < chance;
    return hits;
}

} // namespace

const StageRewardGetter& StageRewardGetter::getRewardGetter(const std::string& worldId, int stage) {
    // Looked up first, so an unknown stage throws before anything is put in the cache.
    const StageInfo& info = StageInfo::manager().at({worldId, stage});
    return RewardGetters::instance().byStage.try_emplace({worldId, stage}, info).first->second;
}

StageRewardGetter::StageRewardGetter(const StageInfo& stageInfo) {
    for (const std::string& entry : stageInfo.dropRewards) {
        const auto [name, args] = InfoUtil::parseCommand(entry);
        const bool isOptional = name == "Optional";
        // An optional entry has the chance as its first argument and the item's text as its
        // second; in other entries the whole text is the item.
        StackableItemPtr item = decodeDrop(isOptional ? argumentAt(args, 1) : entry, stageInfo);
        if (item && isOptional)
            optionalRewards.push_back({parseFloat(args[0]), std::move(item)});
        else if (item)
            confirmRewards.push_back(std::move(item));
    }
}

RewardData StageRewardGetter::get(int duplicates, bool isOnlineReward, Random& random) const {
    if (duplicates < 1)
        return {};
    StackableList rewards;
    const auto add = [&](const StackableItemPtr& item, int times) {
        // A single drop puts the getter's own item in the list, while more are scaled on a copy.
        // No hits add nothing, rather than a stack of zero.
        if (times > 0)
            rewards.push_back(times == 1 ? item : item->cloneWithScaleUp(times));
    };
    // Certain drops need no roll: 3 kills with a stack of 10 give 30.
    for (const StackableItemPtr& item : confirmRewards)
        add(item, duplicates);
    for (const auto& [chance, item] : optionalRewards)
        add(item, countHits(random, chance, duplicates));
    // Merging comes before the bonus, so that the bonus works on one total per item instead of on
    // several partial stacks.
    GameItemExtension::collapseSelf(rewards);
    applyRewardBonus(rewards, isOnlineReward);
    return RewardData(rewards);
}

void StageRewardGetter::applyRewardBonus(StackableList& rewards, bool isOnlineReward) {
    for (StackableItemPtr& item : rewards) {
        const float bonus =
            RewardDropModifier::tryGetRewardBonusMultiplier(isOnlineReward, item->templateId()).value_or(0);
        if (bonus == 0)
            continue;
        // The list may hold an item that belongs to the getter, so the bonus goes on a clone;
        // raising it in place would raise every later drop too.
        const auto raised = item->clone();
        // The bonus is the part added on top: 0.5 scales the stack by 1.5.
        raised->scaleUp(1 + bonus);
        item = raised;
    }
}

} // namespace Dungeon

// 120 minutes at 10 kills per minute are rolled as 1200 kills, with the bonuses for offline
// rewards. A product too large for int stays at the limit instead of wrapping round to a negative
// count, for which get would return nothing.
RewardData OfflineRewardUtil::getRewards(const StageInfo& stageInfo, int totalMinutes) {
    const int killsPerMinute = GameSettingInfo::manager().getAsInt("offlineEnemyKillPerMinute");
    return Dungeon::StageRewardGetter::getRewardGetter(stageInfo.worldId, stageInfo.stage)
        .get(saturatingMultiply(totalMinutes, killsPerMinute), false);
}

} // namespace Kelvo::Marchfall

namespace Kelvo::Marchfall::OfflineRewardUtil {

Settings readSettings() {
    const GameSettingInfo::Manager& manager = GameSettingInfo::manager();
    return {
        .maxTimeMinutes = manager.getAsInt("offlineMaxTimeMinutes"),
        .advertisementId = manager.getAsString("offlineAdvertisementId"),
        .advertisementMultiplier = manager.getAsFloat("offlineAdvertisementMultiplier"),
        .thresholdMinute = static_cast<double>(manager.getAsInt("offlineThresholdMinute")),
    };
}

bool isPaidFor(TimeSpan offlineTime) {
    return offlineTime.totalMinutes() > GameSettingInfo::manager().getAsInt("offlineThresholdMinute");
}

int getRewardedMinutes(TimeSpan offlineTime, bool* capped) {
    const int maxMinutes = GameSettingInfo::manager().getAsInt("offlineMaxTimeMinutes");
    const double minutes = offlineTime.totalMinutes();
    // Being capped means exceeding the maximum: with a maximum of 480, a time of 480.5 minutes
    // sets the flag, while exactly 480 does not, though both pay 480.
    const bool overCap = minutes > maxMinutes;
    if (capped)
        *capped = overCap;
    if (overCap)
        return maxMinutes;
    // A hair below a whole minute counts as that minute.
    const double whole = std::floor(minutes + 1e-10);
    return static_cast<int>(whole);
}

// The result holds the multiplied totals, not the difference from the input: a multiplier of 2
// turns 10 into 20. The input's items are left as they are.
RewardData getExtraRewards(const RewardData& rewardData) {
    const float multiplier = GameSettingInfo::manager().getAsFloat("offlineAdvertisementMultiplier");
    GameItemList items;
    items.reserve(rewardData.rewards().size());
    for (const GameItemPtr& item : rewardData.rewards()) {
        if (const auto small = tryItemAs<IntStackableItem>(item)) {
            // Rounded down, so 7 at a multiplier of 1.5 gives 10.
            const float product = multiplier * static_cast<float>(small->amount());
            items.push_back(small->cloneWithAmount(static_cast<int>(std::floor(product))));
        } else if (const auto big = tryItemAs<BigIntStackableItem>(item)) {
            items.push_back(big->cloneWithAmount((BigIntFloat(big->amount()) * BigIntFloat(multiplier)).toBigInt()));
        } else {
            items.push_back(item);
        }
    }
    return RewardData(std::move(items));
}

} // namespace Kelvo::Marchfall::OfflineRewardUtil
