/*
 * Turns owned relics into combat actions and effect texts. A singleton follows the relic map and
 * keeps the parsed actions of each relic, replacing them when its record changes. The query by
 * condition reads that cache, while getRelicActions and getDescription parse the level row they
 * are asked for.
 */
#include "game/features/relics/relic_helper.h"

#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/observable/follow_entries.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "game/features/relics/relic_controller.h"
#include "game/info/relic_info.h"
#include "game/info/relic_texts.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::RelicHelper {

using Dungeon::GlobalModifier;

namespace {

/// Combat power is asked for often, so each relic's actions are read once per level.
struct OwnedActions : Singleton<OwnedActions> {
    void follow(const std::string& id, const RelicPtr& relic) {
        if (relic)
            byRelic[id] = getRelicActions(relic->relicInfo(), relic->levelRecord.level());
        else
            byRelic.erase(id);
        // Fired after the cache is written, so a listener that asks for the actions gets the new
        // ones. The erasing of a relic is announced too.
        updated.fire(id);
    }

    std::map<std::string, std::vector<GlobalModifier::ConditionModifierData>> byRelic;
    SmartEvent<std::string> updated;
    // Declared last, so that the map and the event exist before follow can be called and outlive
    // the registration.
    Registration watch = followEntries(RelicController::instance().relicRecordMap(),
                                       [this](const std::string& id, const RelicPtr& relic) { follow(id, relic); });
};

} // namespace

std::vector<GlobalModifier::ConditionModifierData> getRelicActions(const RelicInfo& relic, int level) {
    std::vector<GlobalModifier::ConditionModifierData> actions;
    if (const RelicInfoSkillStatInfo* row = relic.statInfos.find(level)) {
        for (const auto& [command, condition] : row->actions) {
            if (const auto action = GlobalModifier::tryGetAction(command))
                actions.push_back({*action, GlobalModifier::getConditions(condition)});
        }
    }
    return actions;
}

std::vector<GlobalModifier::Action> getRelicActionsByCondition(GlobalModifier::ConditionKey kind) {
    std::vector<GlobalModifier::Action> reaching;
    for (const auto& [id, actions] : OwnedActions::instance().byRelic) {
        for (const auto& action : actions) {
            // Tested by count, so an action that names the condition twice is still added once.
            // The result keeps the action without its conditions.
            if (std::ranges::count(action.conditions, kind) > 0)
                reaching.push_back(action);
        }
    }
    return reaching;
}

const Event<std::string>& onRelicUpdated() {
    return OwnedActions::instance().updated;
}

std::string getDescription(const RelicInfo& relic, int level) {
    const RelicInfoSkillStatInfo* row = relic.statInfos.find(level);
    if (!row)
        return relic.texts->effectDescription.toString();
    std::vector<FormatArg> values;
    for (const auto& [command, condition] : row->actions) {
        if (const auto action = GlobalModifier::tryGetAction(command)) {
            values.emplace_back(action->skillValue);
        } else {
            LogUtil::logError(
                fmt::format("Failed to get action value: template: {0}, index: {1}, level: {2}, action: {3}",
                            relic.relicId, values.size(), level, command));
            // Holds the place of an unreadable action: if the second of three fails, the values
            // are first, blank, third, and the third still meets its own placeholder.
            // getRelicActions simply leaves such an action out.
            values.emplace_back("");
        }
    }
    return formatTextList(relic.texts->effectDescription.toString(), values);
}

} // namespace Kelvo::Marchfall::RelicHelper
