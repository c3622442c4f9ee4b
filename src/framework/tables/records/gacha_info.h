#pragma once

#include "core/containers/ordered_map.h"
#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "framework/tables/texture_prefetch.h"

namespace ZuGameEngine {

/// One roll button of a gacha page. Its costs are alternatives: the first affordable one is paid.
struct GachaRollInfo {
    std::string primaryCost;
    std::string secondaryCost;
    std::string tertiaryCost;
    int rollCount = 0;

    static const RecordLayout& layout();
};

/// The pool that a page rolls at one level of its group.
struct GachaDropPoolInfo {
    int level = 0;
    std::string dropPoolId;

    int index() const { return level; }
    static const RecordLayout& layout();
};

/// One gacha page.
struct GachaInfo : ConfigInfo<std::string, GachaInfo> {
    std::string pageId;
    std::vector<std::string> conditions;
    std::vector<GachaRollInfo> rollInfos;
    OrderedMap<int, GachaDropPoolInfo> dropPoolInfos;
    std::string groupId;
    std::string achievementCategory;
    int displayOrder = 0;
    bool hidden = false; ///< A hidden page shows only while one of its timed windows is open.
    std::string banner;
    std::string templatePath;

    /// Its name and description, in `framework/tables/records/gacha_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    class Manager;
    const Key& _key() const { return pageId; }
    static const RecordLayout& layout();
};

class GachaInfo::Manager final : public ConfigInfoManager<std::string, GachaInfo>, public ITexturePrefetchInfoManager {
public:
    void addPrefetchTextures(std::set<std::string>& textures) const override;
};

/// A tab of the gacha screen, with a level that grows as the player rolls its pages.
struct GachaGroupInfo : ConfigInfo<std::string, GachaGroupInfo> {
    std::string groupId;
    std::string levelTableId;
    std::string achievementCategory;
    std::string condition;

    /// Its titles and the message of its unlocking, in `framework/tables/records/gacha_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    const Key& _key() const { return groupId; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
