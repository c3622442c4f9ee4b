#pragma once

#include "framework/tables/config_info.h"
#include "framework/tutorial/tutorial_state_id.h"

namespace ZuGameEngine {

/// Names one step of one tutorial. Its text form is "MainTutorial_Start".
struct TutorialInfoKey {
    std::string type;
    std::string id;

    /// Reads the text form back, splitting it at the first "_"; throws a `FormatException` when there is none.
    static TutorialInfoKey parse(std::string_view text);
    std::string toString() const { return type + "_" + id; }
    std::size_t hash() const;
    bool operator==(const TutorialInfoKey&) const = default;
};

/// The rewards of a tutorial step, and whether an interrupted tutorial may resume there.
struct TutorialInfo : ConfigInfo<TutorialInfoKey, TutorialInfo> {
    std::string type;
    std::string id; ///< The name of a `TutorialStateID`.
    std::vector<std::string> rewards;
    bool isRestore = false;
    bool isSkippable = false;

    class Manager;
    Key _key() const { return {type, id}; }
    static const RecordLayout& layout();
};

class TutorialInfo::Manager final : public ConfigInfoManager<TutorialInfoKey, TutorialInfo> {
public:
    using ConfigInfoManager::containsKey;
    using ConfigInfoManager::get;
    using ConfigInfoManager::tryGetValue;

    const TutorialInfo* get(const std::string& type, TutorialStateID state) const;
    const TutorialInfo* tryGetValue(const std::string& type, TutorialStateID state) const;
    bool containsKey(const std::string& type, TutorialStateID state) const;
};

} // namespace ZuGameEngine
