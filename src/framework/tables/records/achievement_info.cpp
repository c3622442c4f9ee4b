/*
 * Indexes the loaded achievements by group and by category, and finds a group's next one. Both
 * indexes point into the records that values() returns, so onLoadComplete must rebuild them
 * whenever those records are replaced.
 */
#include "framework/tables/records/achievement_info.h"

#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/throw_error.h"

namespace ZuGameEngine {

namespace {

AchievementInfo::Manager::Index groupSorted(const std::vector<AchievementInfo>& achievements,
                                            std::string AchievementInfo::*group, int AchievementInfo::*order) {
    AchievementInfo::Manager::Index index;
    for (const AchievementInfo& achievement : achievements) {
        index[achievement.*group].push_back(&achievement);
    }
    for (auto& [key, list] : index) {
        // Stable, so achievements with equal order keep their table order.
        std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) { return a->*order < b->*order; });
    }
    return index;
}

} // namespace

AchievementInfoKey AchievementInfoKey::parse(std::string_view text) {
    const std::vector<std::string> pieces = InfoUtil::splitKey(text);
    // Pieces past the second are ignored.
    if (pieces.size() < 2) {
        throwError<FormatException>("Invalid achievement key: " + std::string(text));
    }
    return {pieces[0], parseInt(pieces[1])};
}

std::string AchievementInfoKey::toString() const {
    return groupId + "_" + std::to_string(index);
}

const AchievementInfo* AchievementInfo::Manager::getNextAchievement(const std::string& groupId,
                                                                    int completedIndex) const {
    const InfoList<AchievementInfo>* chain = sortedGroups_.find(groupId);
    if (!chain) {
        return nullptr;
    }
    // The binary search relies on the ascending order that onLoadComplete sets up. With indexes 0,
    // 1, 2 and a completedIndex of 1, it skips 0 and 1 and lands on 2; with -1 it lands on 0.
    const auto next = std::partition_point(chain->begin(), chain->end(),
                                           [&](auto* achievement) { return achievement->index <= completedIndex; });
    return next == chain->end() ? nullptr : *next;
}

void AchievementInfo::Manager::onLoadComplete() {
    sortedGroups_ = groupSorted(values(), &AchievementInfo::groupId, &AchievementInfo::index);
    categories_ = groupSorted(values(), &AchievementInfo::category, &AchievementInfo::displayOrder);
}

} // namespace ZuGameEngine
