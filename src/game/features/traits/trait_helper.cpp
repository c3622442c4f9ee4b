/*
 * Adds up what a trait's levels grant and words it for the screens. The accumulated side goes
 * through sumsAt, which builds each level's totals from those of the level below and keeps them in
 * a shared Cache; the two accumulate getters return references into it. The display side does not
 * use the cache: it reads the first action of each given level through firstActionOf and can merge
 * those of one kind. Both sides merge with addUp, but each brings its own rule for which entries
 * are alike.
 */
#include "game/features/traits/trait_helper.h"

#include "core/log.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/format.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/currency_texts.h"
#include "game/info/trait_info.h"
#include "game/stats/reward_drop_request.h"

#include <map>

namespace Kelvo::Marchfall::TraitHelper {

using Dungeon::GlobalModifier;
namespace Drops = Dungeon::RewardDropModifier;
namespace DropUtils = Dungeon::RewardDropModifierUtils;

namespace {

struct Sums {
    std::vector<GlobalModifier::ConditionModifierData> buffs;
    std::vector<Drops::Request> dropBonuses;
};

// Nothing here empties it, so a level's sums stay as they were first worked out. References into a
// std::map survive later insertions, so those handed out remain valid while more levels are added.
struct Cache : Singleton<Cache> {
    std::map<std::string, std::map<int, Sums>> sumsByTrait;
    Sums none;
};

// Merges entry into the first one alike, or appends it. The total is put into the new entry, which
// then takes the old one's place: 5 followed by 3 leaves one entry of 8 at the earlier position,
// with every other field taken from the later entry.
template <class Entry, class IsAlike>
void addUp(std::vector<Entry>& entries, Entry entry, float Entry::*value, IsAlike isAlike) {
    const auto alike = std::ranges::find_if(entries, [&](const Entry& other) { return isAlike(entry, other); });
    if (alike == entries.end()) {
        entries.push_back(std::move(entry));
    } else {
        entry.*value += (*alike).*value;
        *alike = std::move(entry);
    }
}

void addAction(Sums& sums, const std::string& command, const std::string& condition) {
    using Buff = GlobalModifier::ConditionModifierData;
    const auto [type, arguments] = InfoUtil::parseCommand(command);
    if (GlobalModifier::isUnitGlobalModifier(type)) {
        if (const auto buff = GlobalModifier::tryCreateActionAndCondition(command, condition))
            addUp<Buff>(sums.buffs, *buff, &Buff::skillValue, std::equal_to<>());
    } else if (!DropUtils::isRewardDropAction(type)) {
        LogUtil::logError("TraitHelper: Error: " + command);
    } else if (auto bonus = DropUtils::tryGetCommand(command)) {
        // Duration plays no part in the comparison below, so it is zeroed to keep the merged bonus
        // from carrying that of whichever command came last.
        bonus->duration = TimeSpan::zero();
        addUp(sums.dropBonuses, *bonus, &Drops::Request::value, [](const auto& a, const auto& b) {
            return a.isOnlineReward == b.isOnlineReward && a.skillId == b.skillId && a.templateId == b.templateId;
        });
    }
}

const Sums& sumsAt(const std::string& traitId, int level) {
    // Level 0 and below, and levels the table lacks, share the one empty Sums, which also ends the
    // recursion.
    const TraitLevelInfo* info = level > 0 ? TraitInfo::manager().tryGetTraitLevelInfo(traitId, level) : nullptr;
    if (!info)
        return Cache::instance().none;
    std::map<int, Sums>& known = Cache::instance().sumsByTrait[traitId];
    if (!known.contains(level)) {
        // Copies the lower level's sums, so adding this level's actions leaves the cached ones
        // untouched. Asking for level 3 first also fills in levels 1 and 2, if the trait has them.
        Sums sums = sumsAt(traitId, level - 1);
        for (const auto& [command, condition] : info->actions)
            addAction(sums, command, condition);
        known.emplace(level, std::move(sums));
    }
    return known.at(level);
}

std::optional<TraitActionData> firstActionOf(const TraitLevelInfo& level) {
    if (level.actions.empty())
        return std::nullopt;
    const auto& [command, condition] = level.actions.front();
    // Drop bonuses are tried first since only they carry a templateId, which becomes the id; for a
    // modifier the id stays empty. A command that neither reader accepts gives no action, though
    // the level may have others after it.
    if (const auto bonus = DropUtils::tryGetCommand(command)) {
        const auto type = bonus->isOnlineReward ? Drops::Type::AddOnlineRewardDrop : Drops::Type::AddOfflineRewardDrop;
        return TraitActionData{std::string(type), bonus->templateId, bonus->value, level.displayName};
    }
    if (const auto action = GlobalModifier::tryGetAction(command))
        return TraitActionData{action->skillActionType, {}, action->skillValue, level.displayName};
    return std::nullopt;
}

bool isShownAsNumber(GlobalModifier::ActionType type) {
    using enum GlobalModifier::Stat;
    // These four stats are shares, so even a flat addition to them is worded as a percentage.
    const bool isShare = type.stat == VulnerableHitChance || type.stat == VulnerableHitDamageMultiplier ||
                         type.stat == DamageReductionChance || type.stat == DamageReductionMultiplier;
    return type.operation == GlobalModifier::Operation::BaseAdd && !isShare;
}

} // namespace

const std::vector<GlobalModifier::ConditionModifierData>& getTraitAccumulateBuff(const std::string& traitId,
                                                                                 int level) {
    return sumsAt(traitId, level).buffs;
}

const std::vector<Drops::Request>& getTraitRewardDropBonus(const std::string& traitId, int level) {
    return sumsAt(traitId, level).dropBonuses;
}

InfoList<TraitLevelInfo> getTraitLevelInfos(const TraitInfo& trait, int startLevel, int endLevel) {
    InfoList<TraitLevelInfo> levels;
    for (const auto& [level, info] : trait.levelInfos) {
        if (level >= startLevel && level <= endLevel)
            levels.push_back(&info);
    }
    // Puts the result in level order whatever order levelInfos is walked in. The pointers lead
    // into trait's own levelInfos, so they must not outlive it.
    std::ranges::sort(levels, {}, &TraitLevelInfo::level);
    return levels;
}

std::vector<TraitActionData> collapseAction(const InfoList<TraitLevelInfo>& levelInfos) {
    std::vector<TraitActionData> actions;
    for (const TraitLevelInfo* level : levelInfos) {
        // Two levels granting 5 and 3 of the same type and id give one entry of 8 that bears the
        // later level's displayName.
        if (const auto action = firstActionOf(*level))
            addUp(actions, *action, &TraitActionData::value,
                  [](const auto& a, const auto& b) { return a.type == b.type && a.id == b.id; });
    }
    return actions;
}

std::string getDescription(const TraitLevelInfo& levelInfo) {
    // A level without a readable first action fills the pattern with 0.
    return formatText(levelInfo.description.toString(), firstActionOf(levelInfo).value_or(TraitActionData()).value);
}

std::string getRewardBonusName(std::string_view actionType, const std::string& templateId) {
    if (!DropUtils::isRewardDropAction(actionType))
        return {};
    const LocalizationKey pattern =
        actionType == Drops::Type::AddOnlineRewardDrop ? "Trait_Bonus_Online" : "Trait_Bonus_Offline";
    // An id that is no currency leaves the name in the pattern empty and does not fail.
    const CurrencyInfo* currency = CurrencyInfo::manager().tryGetValue(templateId);
    return formatText(pattern.toString(), currency ? currency->texts->displayName.toString() : std::string());
}

std::string getValueToString(std::string_view actionType, float value) {
    const auto type = GlobalModifier::ActionType::tryParse(actionType);
    if (!type && !DropUtils::isRewardDropAction(actionType))
        return {};
    // A drop bonus that does not parse as an ActionType falls to the percent form, where 0.1 reads
    // "+10.00%"; a flat modifier of 5 reads "+5".
    return formatText(type && isShownAsNumber(*type) ? "+{0}" : "+{0:P}", value);
}

} // namespace Kelvo::Marchfall::TraitHelper
