#pragma once

#include "core/text/localization_key.h"
#include "framework/game_states/game_state_id.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// Screens that belong together as the tabs of one menu bar.
struct GameStateGroupInfo : ConfigInfo<std::string, GameStateGroupInfo> {
    std::string group; ///< Also the red-dot path of the tabs.
    LocalizationKey displayName;
    std::vector<std::string> states;

    class Manager;
    const Key& _key() const { return group; }
    static const RecordLayout& layout();
};

/// A state that several groups list belongs to the first.
class GameStateGroupInfo::Manager final : public ConfigInfoManager<std::string, GameStateGroupInfo> {
public:
    /// The states of the state's group. Those of one group get the same list object, and all others one empty list.
    const std::vector<GameStateID>& getGroupStates(GameStateID stateId) const;
    /// The key of the state's group, or the empty text.
    const std::string& getGroup(GameStateID stateId) const;

private:
    struct Group {
        std::string key;
        std::vector<GameStateID> states;
    };

    void onLoadComplete() override;
    const Group& groupOf(GameStateID stateId) const;

    std::vector<Group> groups;
    std::unordered_map<GameStateID, std::size_t> groupByState;
    Group noGroup;
};

/// The music of a game state. No table file is loaded for it.
struct BGMInfo : ConfigInfo<std::string, BGMInfo> {
    std::string stateId;
    std::string eventName;

    class Manager;
    const Key& _key() const { return stateId; }
    static const RecordLayout& layout();
};

class BGMInfo::Manager final : public ConfigInfoManager<std::string, BGMInfo> {
public:
    using ConfigInfoManager::get;
    /// The state's sound event, or the empty text.
    std::string get(GameStateID stateId) const;
};

} // namespace Kelvo::Marchfall::Info
