/*
 * Builds the conditions and objectives that follow the player's progress and registers a factory
 * function for each with ConditionFactory. A builder reads its arguments from the Param, then
 * pairs a function that reads the current value with a watch that calls onChange when that value
 * may have moved; the event itself carries no progress. The forward login objective also stores a
 * starting point, and the tutorial objective keeps a count of its own. Several closures hold raw
 * pointers to controllers, so they must not outlive those singletons.
 */
#include "game/features/objectives/objectives.h"

#include "core/containers/lists.h"
#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/events/smart_event.h"
#include "core/observable/collections.h"
#include "framework/conditions/condition_factory.h"
#include "framework/conditions/watched_conditions.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/highest_score/highest_score_controller.h"
#include "framework/mission/mission_controller.h"
#include "framework/quest/quest_controller.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/features/stages/stage_util.h"
#include "game/info/stage_info.h"

namespace Kelvo::Marchfall {

namespace {

using Param = const ConditionDecodeParam&;
using OnChange = std::function<void()>;

// The closure copies both the map pointer and the id, so the condition does not depend on the
// Param after it is built. Only changes under this one key are watched.
template <class Record>
ConditionPtr cleared(MapPtr<std::string, Record> records, const std::string& id) {
    return std::make_shared<WatchedCondition>([=] { return records->valueOr(id).isCleared; }, watchKey(records, id));
}

/// Progress alone also stores a quest anew, and so only a changed count is passed on.
ObjectivePtr activeQuests(Param param, bool (*matches)(const ActiveQuestRecord&, const std::string&)) {
    // Takes the id from argument 0 and the target count from argument 1. The matcher is a plain
    // function pointer, so the lambdas passed in cannot capture anything and receive the id as a
    // parameter.
    const auto quests = QuestController::instance().activeQuestMap();
    const auto count = [quests, matches, id = param.text(0)] {
        return std::ranges::count_if(quests->valueList(), [&](const auto& quest) { return matches(quest, id); });
    };
    // The count is taken when watching starts and kept behind a shared pointer, so that copies of
    // the handler compare against the same number. With two matching quests, a progress update
    // gives 2 again and stays silent; a third match swaps 2 for 3 and calls onChange.
    const Watch watch = [=](OnChange onChange) {
        return quests->onAnyChange([=, last = std::make_shared<std::ptrdiff_t>(count())] {
            if (const auto now = count(); std::exchange(*last, now) != now)
                onChange();
        });
    };
    return std::make_shared<WatchedObjective>(count, watch, param.integer(1));
}

void registerQuestConditions() {
    using namespace ConditionFactory;
    using Quest = const ActiveQuestRecord&;
    using Id = const std::string&;
    // The cleared conditions answer yes or no from the stored records, while the three objectives
    // below count entries in the map of active quests. ClearedQuest and ActiveQuestCompleted
    // therefore read different maps and are not interchangeable.
    registerCondition(ConditionTypes::ClearedMission,
                      [](Param param) { return cleared(MissionController::instance().missionMap(), param.text(0)); });
    registerCondition(ConditionTypes::ClearedQuest,
                      [](Param param) { return cleared(QuestController::instance().questMap(), param.text(0)); });
    registerObjective(ConditionTypes::ActiveQuest, [](Param param) {
        return activeQuests(param, [](Quest quest, Id id) { return quest.questId == id; });
    });
    registerObjective(ConditionTypes::ActiveQuestCompleted, [](Param param) {
        return activeQuests(param, [](Quest quest, Id id) { return quest.questId == id && quest.isCompleted; });
    });
    // Matches on the quest's group, so different quests of one group add up.
    registerObjective(ConditionTypes::ActiveGroupedQuest, [](Param param) {
        return activeQuests(param, [](Quest quest, Id id) { return quest.groupId() == id; });
    });
}

int loginCount() {
    return DailyLoginController::instance().loginCount()->content();
}

// Progress is the player's total login count, so logins made before the objective existed count as
// well.
class DailyLoginObjective : public WatchedObjective {
public:
    explicit DailyLoginObjective(Param param)
        : WatchedObjective(loginCount, watchAll(DailyLoginController::instance().loginCount()), param.integer(0)) {}
};

/// The day on which it starts counts as its first.
class ForwardDailyLoginObjective final : public DailyLoginObjective {
public:
    // Restores the start that createStartMarker stored. Both must use the same marker key, or a
    // reloaded objective would lose its starting day. Truncation keeps the start a whole number of
    // logins.
    explicit ForwardDailyLoginObjective(Param param) : DailyLoginObjective(param) {
        countFrom(std::trunc(param.startValue({ConditionTypes::ForwardDailyLogin})));
    }

    // Starting at login 10 stores 9, so that day gives 10 - 9 = 1 and login 12 gives 3. The start
    // is applied to this object as well as to the marker, so the running objective and one rebuilt
    // later agree.
    void createStartMarker(ObjectiveStartMarker& marker) override {
        const double start = loginCount() - 1.0;
        countFrom(start);
        marker.add({ConditionTypes::ForwardDailyLogin}, start);
    }
};

// The comparison includes the limit: with 3600 as the argument, an absence of exactly one hour
// already meets it. The handler ignores the value it is given, because the condition reads the
// variable itself.
ConditionPtr timeSincePreviousDailyLogin(Param param) {
    const IVariable<TimeSpan>* absence = &DailyLoginController::instance().timeSinceLastDailyLogin();
    return std::make_shared<WatchedCondition>(
        [absence, target = TimeSpan::fromSeconds(param.integer(0))] { return absence->getValue() >= target; },
        [absence](OnChange onChange) { return absence->explicitHandle([onChange](TimeSpan) { onChange(); }); });
}

ObjectivePtr highestScore(Param param) {
    HighestScoreController* scores = &HighestScoreController::instance();
    // Although id is a reference, the [=] captures below copy the string itself, so the closures
    // may outlive the Param.
    const std::string& id = param.text(0);
    return std::make_shared<WatchedObjective>(
        [=] { return scores->getHighestScore(id); },
        [=](OnChange onChange) { return scores->monitorHighestScore(id, onChange); }, param.number(1),
        ObjectiveRule::RepeatWhenCompleted);
}

// Reads a best score kept per subscriber instead of the global one. The last two closures open and
// close that subscription, and all four must use the same pair of id and subscriber, or the
// objective would watch a score that it never subscribed to.
ObjectivePtr subscribedHighestScore(Param param) {
    HighestScoreController* scores = &HighestScoreController::instance();
    const std::string& id = param.text(0);
    const std::string& subscriber = param.subscriberId();
    return std::make_shared<SubscribedObjective>(
        [=] { return scores->getSubscribedHighestScore(id, subscriber); },
        [=](OnChange onChange) { return scores->monitorSubscriber(id, subscriber, onChange); }, param.number(1),
        [=] { scores->trySubscribeHighestScore(id, subscriber); },
        [=] { scores->tryUnsubscribeHighestScore(id, subscriber); });
}

/// One that is met when it is made still follows the hero until its next change, which a level reset may bring down.
ObjectivePtr heroStat(Param param, int (StarredItem::*stat)() const) {
    const auto heroes = CharacterGalleryController::instance().characterMap();
    const std::string& id = param.text(0);
    // The hero is looked up on every read, because the map may hold another item after a change. A
    // hero that is not owned counts as 0, so the objective can be made before the hero is
    // obtained.
    const auto progress = [=] {
        const CharacterItemPtr hero = heroes->valueOr(id);
        return hero ? (*hero.*stat)() : 0;
    };
    return std::make_shared<WatchedObjective>(progress, watchKey(heroes, id), param.integer(1),
                                              ObjectiveRule::StopWhenUpdatedCompleted);
}

ObjectivePtr ownedHeroes(Param param) {
    const auto heroes = CharacterGalleryController::instance().characterMap();
    const auto ids = ListExtension::toList(ListExtension::toSet(param.variables));
    const auto count = [=] {
        return std::ranges::count_if(ids, [&](const auto& id) { return heroes->containsKey(id); });
    };
    // Sets one monitor on each listed hero and returns them as a single group, so other heroes
    // joining the gallery cause no recount.
    const Watch watch = [=](OnChange onChange) {
        RegistrationGroup watches;
        for (const std::string& id : ids)
            watches += heroes->monitor(id, onChange);
        return watches;
    };
    return std::make_shared<WatchedObjective>(count, watch, static_cast<double>(param.variables.size()),
                                              ObjectiveRule::StopWhenCompleted);
}

ObjectivePtr unlockStage(Param param) {
    // Before there is a latest stage the progress is 0. The listener below uses the added key only
    // as a signal; the stage number always comes from StageUtil.
    const auto latestStage = [] {
        const StageInfo* stage = Dungeon::StageUtil::getLatestStage();
        return stage ? stage->stage : 0;
    };
    // A stage's counter of wins comes into being with its first clear, so the frequent updates need no listener.
    const Watch watch = [](OnChange onChange) {
        return StatisticsController::instance()
            .getStatisticsMap(StatisticsType::Statistics_UseFeature)
            ->onAdded()
            .subscribe([onChange](const std::string& key, double) {
                if (StatisticKeys::isStageComplete(key))
                    onChange();
            });
    };
    return std::make_shared<WatchedObjective>(latestStage, watch, param.integer(0), ObjectiveRule::StopWhenCompleted);
}

/// Counts from when it is built; nothing is stored.
ObjectivePtr tutorialEvent(Param param) {
    // The reader and the event handler share this counter, which is why it lives behind a shared
    // pointer. It must be raised before onChange runs, or the objective would read the old count.
    const auto count = std::make_shared<double>(0);
    const Watch watch = [count, id = param.text(0)](OnChange onChange) {
        return TutorialEventManager::instance().registerEvent(id, [count, onChange] {
            ++*count;
            onChange();
        });
    };
    return std::make_shared<WatchedObjective>([count] { return *count; }, watch, param.integer(1));
}

// The state name is parsed once, when the condition is built. The handler drops both states of the
// transition, since the condition asks the machine for its current one.
ConditionPtr currentState(Param param) {
    GameStateMachine* game = &GameStateMachine::instance();
    return std::make_shared<WatchedCondition>(
        [game, state = parseAsEnum<GameStateID>(param.text(0), true)] { return game->currentState() == state; },
        [game](OnChange onChange) {
            return game->onChangedStateFromTo().subscribe([onChange](GameStateID, GameStateID) { onChange(); });
        });
}

} // namespace

// Names without a target go through registerCondition, those with a count or score to reach
// through registerObjective. A name must be registered here before the factory can build it from
// data.
void registerProgressConditions() {
    using namespace ConditionFactory;
    registerQuestConditions();
    registerCondition(ConditionTypes::TimeSincePreviousDailyLogin, timeSincePreviousDailyLogin);
    registerCondition(ConditionTypes::CurrentState, currentState);
    registerObjective(ConditionTypes::DailyLogin,
                      [](Param param) { return std::make_shared<DailyLoginObjective>(param); });
    registerObjective(ConditionTypes::ForwardDailyLogin,
                      [](Param param) { return std::make_shared<ForwardDailyLoginObjective>(param); });
    registerObjective(ConditionTypes::HighestScore, highestScore);
    registerObjective(ConditionTypes::SubscribedHighestScore, subscribedHighestScore);
    // Level and star share heroStat and differ only in the getter passed to it; the wrapping
    // lambdas exist to bind that getter.
    registerObjective(ConditionTypes::CharacterLevel, [](Param param) { return heroStat(param, &StarredItem::level); });
    registerObjective(ConditionTypes::CharacterAdvance,
                      [](Param param) { return heroStat(param, &StarredItem::starLevel); });
    registerObjective(ConditionTypes::Character, ownedHeroes);
    registerObjective(ConditionTypes::UnlockStage, unlockStage);
    registerObjective(ConditionTypes::TutorialEvent, tutorialEvent);
}

} // namespace Kelvo::Marchfall
