#pragma once

#include "game/info/namespaces.h"
#include "game/stats/global_modifier.h"

namespace ZuEngine {
template <typename... Args>
class Event;
}

/// What the owned relics do at their present levels.
namespace Kelvo::Marchfall::Info {
struct RelicInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::RelicHelper {

/// The actions of one level that can be read, each with the heroes it reaches.
std::vector<Dungeon::GlobalModifier::ConditionModifierData> getRelicActions(const RelicInfo& relic, int level);
/// Those of all owned relics that reach one kind of hero.
std::vector<Dungeon::GlobalModifier::Action> getRelicActionsByCondition(Dungeon::GlobalModifier::ConditionKey kind);
/// Gives the relic's id, once its new actions can be asked for.
const Event<std::string>& onRelicUpdated();

/// The effect's text, with the level's values filled in.
std::string getDescription(const RelicInfo& relic, int level);

} // namespace Kelvo::Marchfall::RelicHelper
