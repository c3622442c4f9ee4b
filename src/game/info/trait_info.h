#pragma once

#include "core/containers/ordered_map.h"
#include "core/text/localization_key.h"
#include "core/values/pair.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// One level of a trait, drawn as a node on row `row` of the tree.
struct TraitLevelInfo {
    int level = 0;
    int row = 0;
    std::string iconName;
    LocalizationKey displayName;
    LocalizationKey description;
    std::vector<StringPair> actions;

    int index() const { return level; }
    static const RecordLayout& layout();
};

/// An account-wide talent. At level L it has the actions of all its levels up to L.
struct TraitInfo : ConfigInfo<std::string, TraitInfo> {
    std::string traitId;
    int order = 0;
    LocalizationKey displayName;
    std::string levelTableId;
    OrderedMap<int, TraitLevelInfo> levelInfos;

    class Manager;
    const Key& _key() const { return traitId; }
    static const RecordLayout& layout();
};

class TraitInfo::Manager final : public ConfigInfoManager<std::string, TraitInfo> {
public:
    const TraitLevelInfo* tryGetTraitLevelInfo(const std::string& traitId, int level) const;
    const TraitLevelInfo* tryGetTraitLevelInfoByRow(const std::string& traitId, int row) const;
    /// The highest tree row of any trait.
    int maxRow() const { return maxRow_; }

private:
    void onLoadComplete() override;

    std::unordered_map<StringIntPair, const TraitLevelInfo*> levelByTraitAndRow;
    int maxRow_ = 0;
};

} // namespace Kelvo::Marchfall::Info
