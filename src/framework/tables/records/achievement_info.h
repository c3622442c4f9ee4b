#pragma once

#include "core/containers/ordered_map.h"
#include "core/containers/property_block.h"
#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"

namespace ZuGameEngine {

/// Names one achievement of a chain. Its text form is "Stage_3", so group ids hold no "_".
struct AchievementInfoKey {
    std::string groupId;
    int index = 0;

    /// Reads the text form back; throws a `FormatException` on any other text.
    static AchievementInfoKey parse(std::string_view text);
    std::string toString() const;
    std::size_t hash() const { return hashOf(groupId, index); }
    bool operator==(const AchievementInfoKey&) const = default;
};

/// One achievement. Those of a group form a chain, claimed in ascending `index`.
struct AchievementInfo : ConfigInfo<AchievementInfoKey, AchievementInfo> {
    std::string groupId;
    int index = 0;
    LocalizationKey title;
    LocalizationKey description;
    std::string poster;
    std::string category;
    int displayOrder = 0;
    std::string action; ///< The shortcut on its button while it is incomplete.
    std::vector<std::string> rewards;
    std::string objective;

    class Manager;
    Key _key() const { return {groupId, index}; }
    static const RecordLayout& layout();
};

class AchievementInfo::Manager final : public ConfigInfoManager<AchievementInfoKey, AchievementInfo> {
public:
    using Index = OrderedMap<std::string, InfoList<AchievementInfo>>;

    /// Each group's achievements by ascending `index`.
    const Index& sortedGroups() const { return sortedGroups_; }
    /// Each category's achievements by ascending `displayOrder`.
    const Index& categories() const { return categories_; }
    /// The group's first achievement past `completedIndex` (-1 when none is claimed); null when there is no more.
    const AchievementInfo* getNextAchievement(const std::string& groupId, int completedIndex) const;

private:
    void onLoadComplete() override;

    Index sortedGroups_;
    Index categories_;
};

/// One category of the achievements screen.
struct AchievementCategoryInfo : ConfigInfo<std::string, AchievementCategoryInfo> {
    std::string category;
    bool hidden = false;
    LocalizationKey title;

    const Key& _key() const { return category; }
    static const RecordLayout& layout();
};

/// One step of a battle pass; `index` is its position in the pass.
struct BattlePassAchievementInfo {
    int index = 0;
    std::string objective;
    std::vector<std::string> rewards;
    PropertyBlock extraData;

    static const RecordLayout& layout();
};

/// A battle pass. No table file is loaded for it.
struct BattlePassInfo : ConfigInfo<std::string, BattlePassInfo> {
    std::string battlePassId;
    std::string unlockCondition;
    std::vector<BattlePassAchievementInfo> achievements;
    LocalizationKey displayName;
    std::string iconName;
    PropertyBlock extraData;

    const Key& _key() const { return battlePassId; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
