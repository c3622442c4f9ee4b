/*
 * Keeps bonuses to reward drops, filed by item pattern, by online or offline side and by skill id,
 * and sums those that fit an item. Requests with a duration also get a record per side and skill,
 * whose timer removes the bonus from each pattern it was applied to. Requests without one stay
 * until they are removed or overwritten. A restart ends the timed ones early through the same path
 * as the timers. `RewardDropModifierUtils` reads such requests from command text.
 */
#include "game/stats/reward_drop_modifier.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "framework/game_states/game_state_machine.h"
#include "game/stats/reward_drop_request.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"

#include <map>
#include <regex>
#include <set>

namespace Kelvo::Marchfall::Dungeon {

namespace {

/// One template pattern and the bonuses filed under it.
class Pattern {
public:
    using Bonuses = std::map<std::string, float>; // by skill id

    // Only `*` is translated; other characters keep their meaning in a regular expression.
    // `Item_*` becomes `Item_.*`. Throws `std::regex_error` for a malformed pattern, which
    // `addRewardDropModifier` catches.
    explicit Pattern(const std::string& pattern) : expression(replaceAll(pattern, "*", ".*")) {}

    /// Every kill asks about the same few items, so the answers are kept.
    bool matches(const std::string& templateId) {
        const auto [answer, isNew] = answers.try_emplace(templateId);
        if (isNew)
            answer->second = std::regex_match(templateId, expression);
        return answer->second;
    }

    Bonuses& bonuses(bool isOnlineReward) { return isOnlineReward ? online : offline; }

private:
    std::regex expression;
    std::map<std::string, bool> answers;
    Bonuses online;
    Bonuses offline;
};

// One expiry time serves all patterns of a skill on one side. Adding 60 seconds for one pattern
// and at once 30 for another makes both end after 90.
struct TimedModifierRecord {
    std::set<std::string> templateIds; // every pattern that it was applied to
    DateTime expiryTime;
    Registration expiryTask;
};

struct Registry : Singleton<Registry> {
    void expireAll() {
        while (!timedRecords.empty()) {
            // Copies the key, because `expireRecord` takes the entry out of the map. That removal
            // is also what brings the loop to its end.
            const auto [isOnlineReward, skillId] = timedRecords.begin()->first;
            RewardDropModifier::expireRecord(isOnlineReward, skillId);
        }
    }

    std::map<std::string, Pattern> patterns;
    std::map<std::pair<bool, std::string>, TimedModifierRecord> timedRecords; // by side and skill id
    Registration restartWatch = GameStateMachine::instance().onBeforeRestart([this] { expireAll(); });
};

void apply(const RewardDropModifier::Request& request, bool extendsRunning) {
    // A zero duration means no time limit, so no record or timer is made.
    if (request.duration != TimeSpan::zero()) {
        TimedModifierRecord& record = Registry::instance().timedRecords[{request.isOnlineReward, request.skillId}];
        const DateTime now = SynchronizedTime::now();
        record.templateIds.insert(request.templateId);
        // Extending counts from the later of the old end and now, so a time already past isn't
        // carried over. With 40 seconds left and 60 requested, adding gives 100 and setting gives
        // 60.
        record.expiryTime = (extendsRunning ? std::max(record.expiryTime, now) : now) + request.duration;
        // Replacing the registration cancels the earlier timer. The request is captured by value
        // because it must outlive this call.
        record.expiryTask = cancelWhenDropped(SynchronizedScheduler::Shared().addTask(record.expiryTime, [request] {
            RewardDropModifier::expireRecord(request.isOnlineReward, request.skillId);
        }));
    }
    RewardDropModifier::addRewardDropModifier(request.isOnlineReward, request.templateId, request.skillId,
                                              request.value);
}

} // namespace

void RewardDropModifier::addRewardDropModifier(const Request& request) {
    apply(request, true);
}

void RewardDropModifier::setRewardDropModifier(const Request& request) {
    apply(request, false);
}

void RewardDropModifier::addRewardDropModifier(bool isOnlineReward, const std::string& templateId,
                                               const std::string& skillId, float value) {
    try {
        // Compiles the expression only when the pattern is new. If that throws, nothing is
        // inserted.
        Pattern& pattern = Registry::instance().patterns.try_emplace(templateId, templateId).first->second;
        // Overwrites the skill's earlier value, so applying a bonus again doesn't stack it;
        // different skills add up.
        pattern.bonuses(isOnlineReward)[skillId] = value;
    } catch (const std::regex_error&) {
        LogUtil::logError("Invalid reward drop pattern: " + templateId);
    }
}

// The pattern itself stays, with its compiled expression and its answers, ready for the next
// bonus.
void RewardDropModifier::removeRewardDropModifier(bool isOnlineReward, const std::string& templateId,
                                                  const std::string& skillId) {
    auto& patterns = Registry::instance().patterns;
    if (const auto pattern = patterns.find(templateId); pattern != patterns.end())
        pattern->second.bonuses(isOnlineReward).erase(skillId);
}

void RewardDropModifier::expireRecord(bool isOnlineReward, const std::string& skillId) {
    // Extracting leaves nothing behind for a second call to find, while the handle keeps the ids
    // alive through the loop. Its destruction then drops the timer.
    if (const auto record = Registry::instance().timedRecords.extract({isOnlineReward, skillId})) {
        for (const std::string& templateId : record.mapped().templateIds)
            removeRewardDropModifier(isOnlineReward, templateId, record.key().second);
    }
}

// Adds up the bonuses from every matching pattern, starting at 0: 0.5 and 0.25 give 0.75. Empty
// means that no pattern matches, while 0 can also mean that one matches but holds nothing for this
// side.
std::optional<float> RewardDropModifier::tryGetRewardBonusMultiplier(bool isOnlineReward,
                                                                     const std::string& templateId) {
    std::optional<float> multiplier;
    for (auto& [text, pattern] : Registry::instance().patterns) {
        if (!pattern.matches(templateId))
            continue;
        multiplier = multiplier.value_or(0);
        for (const auto& [skillId, value] : pattern.bonuses(isOnlineReward))
            *multiplier += value;
    }
    return multiplier;
}

bool RewardDropModifierUtils::isRewardDropAction(std::string_view actionType) {
    using namespace RewardDropModifier::Type;
    return actionType == AddOnlineRewardDrop || actionType == AddOfflineRewardDrop;
}

// Expects the pattern, the skill id and the value, then optionally the seconds. Missing or
// unreadable seconds count as 0, which `apply` takes as no time limit; an unreadable value rejects
// the whole command.
std::optional<RewardDropModifier::Request> RewardDropModifierUtils::tryGetCommand(std::string_view command) {
    const auto [name, args] = InfoUtil::parseCommand(command);
    const auto value = isRewardDropAction(name) && args.size() > 2 ? tryParseFloat(args[2]) : std::nullopt;
    if (!value)
        return std::nullopt;
    const double seconds = args.size() > 3 ? tryParseDouble(args[3]).value_or(0) : 0;
    return RewardDropModifier::Request{name == RewardDropModifier::Type::AddOnlineRewardDrop, args[0], args[1], *value,
                                       TimeSpan::fromSeconds(seconds)};
}

} // namespace Kelvo::Marchfall::Dungeon
