/*
 * Builds conditions, objectives and triggers from rule strings and checks what they report as
 * currencies, statistics, time and game states change. A test makes a rule, attaches listeners,
 * changes the world and then compares the letters the listeners gathered in one shared string,
 * which shows how often events fired and in which order. Listeners must be attached before the
 * change they are to hear. Where both are watched, u marks an update and c a change of completion.
 */
#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/numbers/big_int.h"
#include "core/observable/change_scope.h"
#include "core/observable/collections.h"
#include "core/time/date_time.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "framework/conditions/objectives.h"
#include "framework/conditions/pattern_progress.h"
#include "framework/conditions/trigger_factory.h"
#include "framework/economy/game_item_factory.h"
#include "framework/panels/view_behaviours.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/economy_test.h"
#include "runtime/time/synchronized_time.h"

#include <fmt/core.h>
#include <regex>

namespace ZuGameEngine {
namespace {

using ConditionFactory::makeCondition;
using ConditionFactory::makeObjective;

struct Conditions : EconomyTest {
    static void use(const std::string& feature, int count = 1) {
        StatisticsController::instance().useFeature(feature, count);
    }
    // The subscription is kept in the fixture's group, so it outlasts the statement that made it.
    // Marks are added in the order of the calls: "uc" means that the update came before the
    // completion.
    void note(const Event<>& event, char mark) {
        watches += event.subscribe([this, mark] { heard += mark; });
    }

    RegistrationGroup watches;
    std::string heard;
};

TEST_F(Conditions, CombinationsFollowTheirChildrenBothWays) {
    // The star sums all matching currencies: 2 of ticketA and 3 of ticketB make the 5 required.
    // One gem then fulfils the OR, and the NOT around it breaks the rule.
    const ConditionPtr rule = makeCondition("AND(Currency(ticket*,5),NOT(OR(Currency(gem,1),DayOfWeek(0,6))))");
    note(rule->onCompletionChanged(), 'c');
    gain("ticketA", 2);
    EXPECT_FALSE(rule->isCompleted());
    gain("ticketB", 3);
    EXPECT_TRUE(rule->isCompleted());
    gain("gem", 1);
    EXPECT_FALSE(rule->isCompleted());
    // Spending the gem would complete the rule again; the missing third c shows that a disposed
    // rule no longer reports.
    rule->dispose();
    spend("gem", 1);
    EXPECT_EQ(heard, "cc");
    EXPECT_TRUE(log.warnings.empty());
}

TEST_F(Conditions, AConditionalObjectShowsWhileAnEnableRuleHoldsAndNoDisableRule) {
    registry().add<ConditionalBehaviour>();
    Engine::SceneObject& badge = instantiate(R"yaml(
ConditionalBehaviour: {enableConditions: ["Currency(gem,2)"], disableConditions: ["Currency(ticket,1)"]}
)yaml");
    runFrames();
    EXPECT_FALSE(badge.activeSelf());
    gain("gem", 2);
    EXPECT_TRUE(badge.activeSelf());
    // A disable rule wins over a fulfilled enable rule: the 2 gems are still there, yet one ticket
    // hides the badge.
    gain("ticket", 1);
    EXPECT_FALSE(badge.activeSelf());
    // The disable rule is made afresh at the next enable, and its old watch is gone.
    badge.setActive(true);
    // Switching the object on by hand does not override the rules. The ticket is still held, so
    // the badge is inactive again at once.
    EXPECT_FALSE(badge.activeSelf());
    spend("ticket", 1);
    EXPECT_TRUE(badge.activeSelf());
    spend("gem", 1);
    EXPECT_FALSE(badge.activeSelf());
}

/// Notes the code of each item whose tooltip is asked for.
struct ShownTooltips final : ShowTooltipOnButtonClick::Presenter {
    void show(const GameItemPtr& item) override { shown.push_back(GameItemFactory::encode(*item)); }

    std::vector<std::string> shown;
};

TEST_F(Conditions, ATooltipButtonShowsItsItemAndIsAFaultWhileNoTooltipIsInstalled) {
    registry().add<ShowTooltipOnButtonClick>();
    auto& button = *instantiate(R"yaml(
Button: {}
ShowTooltipOnButtonClick: {itemString: "currency(gem,5)"}
)yaml")
                        .getComponent<Engine::Button>();
    EXPECT_ANY_THROW(button.click());
    EXPECT_EQ(log.problems(), std::vector<std::string>{"the item tooltip is not installed"});
    log.clear();

    const auto tooltips = std::make_shared<ShownTooltips>();
    // The presenter is set on the class, not on one button, so the existing button finds it at its
    // next click. The test keeps its own pointer to read what was shown.
    ShowTooltipOnButtonClick::setPresenter(tooltips);
    button.click();
    EXPECT_EQ(tooltips->shown, std::vector<std::string>{"currency(gem,5)"});
}

TEST_F(Conditions, ASuccessHoldsForGoodAndANegatedObjectiveCountsWhatIsLeft) {
    const SuccessCondition success;
    EXPECT_TRUE(success.isCompleted());
    EXPECT_EQ(success.conditionId(), 0) << "it takes no id";

    // The negation counts down: progress is 3 minus the uses, and it is completed while something
    // is left. Two uses in one call leave 1 and tell one u; the third leaves 0 and tells u and c.
    auto negated = std::make_shared<NotObjective>(makeObjective("Statistics_UseFeature(x,3)"));
    note(negated->onUpdated(), 'u');
    note(negated->onCompletionChanged(), 'c');
    EXPECT_TRUE(negated->isCompleted());
    EXPECT_EQ(negated->progress(), 3);
    EXPECT_EQ(negated->target(), 0);
    use("x", 2);
    EXPECT_EQ(negated->progress(), 1);
    EXPECT_TRUE(negated->isCompleted());
    use("x");
    EXPECT_EQ(negated->progress(), 0);
    EXPECT_FALSE(negated->isCompleted());
    EXPECT_EQ(heard, "uuc");
    negated->dispose();
    use("x");
    EXPECT_EQ(heard, "uuc");
}

TEST_F(Conditions, AnEventFiredByAListenerWaitsItsTurn) {
    const ConditionPtr first = makeCondition("Currency(gem,1)");
    const ConditionPtr second = makeCondition("Statistics_UseFeature(x,1)");
    // This listener runs first and completes the second rule in the middle of the first rule's
    // event. Fired at once, that would give "21"; the new event waits until the remaining listener
    // has noted its 1.
    watches += first->onCompletionChanged().subscribe([] { use("x"); });
    note(second->onCompletionChanged(), '2');
    note(first->onCompletionChanged(), '1');
    gain("gem", 1);
    EXPECT_EQ(heard, "12");
}

TEST_F(Conditions, AListenerMayDestroyTheCondition) {
    for (const char* text : {"Statistics_UseFeature(x,1)", "AND(NOT(NOT(Statistics_UseFeature(x,1))))"}) {
        ConditionPtr rule = makeCondition(text);
        // The update event comes before the completion event. The rule is dropped during the
        // update, so no c may follow, also when the objective sits inside nested wrappers.
        watches += rule->onUpdated().subscribe([&] { rule = nullptr; });
        note(rule->onCompletionChanged(), 'c');
        use("x");
        EXPECT_FALSE(rule);
    }
    EXPECT_EQ(heard, "");
}

TEST_F(Conditions, StatisticsAreSummedByPattern) {
    // Uses made before the rule exists count too: 2 of Stage-1 and 1 of Stage-2 reach the target
    // of 3. Other matches neither pattern, so its later use adds no u.
    use("Stage-1", 2);
    use("Other");
    const ObjectivePtr daily = makeObjective("DailyStatistics_UseFeature(Stage.*,3)");
    const ObjectivePtr endless = makeObjective("InfiniteStatistics_UseFeature(Stage-*,3)");
    note(daily->onUpdated(), 'u');
    note(daily->onCompletionChanged(), 'c');
    use("Stage-2");
    use("Other");
    EXPECT_EQ(heard, "uc");
    // The refresh takes the daily progress back to 0. The endless objective keeps its 3 and is
    // still not completed, although 3 is the number in its rule.
    StatisticsController::instance().dailyRefresh();
    EXPECT_EQ(daily->progress(), 0);
    EXPECT_FALSE(daily->isCompleted());
    EXPECT_EQ(endless->progress(), 3);
    EXPECT_FALSE(endless->isCompleted());
}

TEST_F(Conditions, KeyPatternsMatchWhatTheirExpressionMatches) {
    // Plain text with stars is matched without the expression library, and the rest only past their literal start:
    // both must answer as the expression does, line breaks, quantifiers and alternatives included.
    const std::vector<std::string> patterns = {"Stage-*",    "Stage.*",     "*",
                                               "",           "**",          "a**b",
                                               "a*b*c",      "*-hero_1002", "AdvanceCharacterStar-*",
                                               "ab?c",       "ab+c",        "a{2}b",
                                               "(ab)*c",     "x|Stage-1",   "[SO]ther",
                                               "Stage-\\d+", "Stage-1",     "*1",
                                               "a*"};
    const std::vector<std::string> keys = {
        "",      "Stage-1", "Stage-12", "Other",     "StageX",
        "abc",   "ac",      "abbc",     "aab",       "ababc",
        "axbyc", "a\nb",    "a\rb",     "Stage-\n1", "AdvanceCharacterStar-hero_1002",
        "x",     "c",       "a",        "ab",        "b",
        "abab",  "aXbXcXc", "Stage-1\n"};
    for (const std::string& pattern : patterns) {
        // The reference turns each star into .* and leaves the rest to the expression. Stage.*
        // becomes ^Stage..*$, which wants at least one character after Stage. In x|Stage-1 the bar
        // splits the anchors as well: a key need only start with x or end with Stage-1.
        std::string expression = "^";
        for (const char character : pattern)
            expression += character == '*' ? std::string(".*") : std::string(1, character);
        const std::regex reference(expression + "$");
        const KeyPattern tested(pattern);
        for (const std::string& key : keys)
            EXPECT_EQ(tested.matches(key), std::regex_search(key, reference)) << pattern << " on " << key;
    }
}

TEST_F(Conditions, ForwardObjectivesCountFromTheirMarker) {
    const std::string text = "ForwardStatistics_UseFeature(Stage-*,3)";
    use("Stage-1", 4);
    ObjectiveStartMarker marker;
    const ConditionPtr fresh = makeCondition("AND(" + text + ")");
    // The call passes through the AND and stores the 4 uses made so far under type and pattern.
    // Counting starts there, so the rule is not completed although 4 is above its target of 3.
    fresh->createStartMarker(marker);
    EXPECT_FALSE(fresh->isCompleted());
    EXPECT_EQ(marker.toJson().dump(), R"({"ForwardStatistics_UseFeature#Stage-*":"4"})");

    use("Stage-2");
    // The marker survives its way through JSON: 5 uses in all minus the stored 4 give 1.
    const auto saved = ObjectiveStartMarker::fromJson(marker.toJson());
    EXPECT_EQ(makeObjective(text, "quest#1", &saved)->progress(), 1);
    // Only the first two # split a key, so the third part may contain # itself, as the id quest#1
    // does.
    EXPECT_EQ(ConditionKey::parse("a#b#c#d"), (ConditionKey{"a", "b", "c#d"}));
}

TEST_F(Conditions, RulesDecideWhatFollowsCompletion) {
    // (rule, the score it is built at, the scores that follow, what it tells), towards a score of 2
    using Case = std::tuple<ObjectiveRule, int, std::vector<int>, const char*>;
    // From 0, the scores 2, 3, 1 show the differences. Follow tells completion when it changes, at
    // 2 and again at 1. Both stopping rules fall silent after 2. RepeatWhenCompleted tells it at
    // every update that reaches the target, so at 2 and 3, while the fall to 1 is a plain update.
    const Case cases[] = {
        {ObjectiveRule::Follow, 0, {2, 3, 1}, "ucuuc"},
        {ObjectiveRule::StopWhenCompleted, 0, {2, 3, 1}, "uc"},
        {ObjectiveRule::RepeatWhenCompleted, 0, {2, 3, 1}, "ucucu"},
        {ObjectiveRule::StopWhenUpdatedCompleted, 0, {2, 3, 1}, "uc"},
        // Built completed: only the last rule still hears the first fall, and then stops at the next completion.
        {ObjectiveRule::Follow, 3, {1, 2, 1}, "ucucuc"},
        {ObjectiveRule::StopWhenCompleted, 3, {1, 2, 1}, ""},
        {ObjectiveRule::RepeatWhenCompleted, 3, {1, 2, 1}, ""},
        {ObjectiveRule::StopWhenUpdatedCompleted, 3, {1, 2, 1}, "ucuc"},
        {ObjectiveRule::StopWhenUpdatedCompleted, 3, {2, 1}, "u"},
    };
    // In the last case the score falls from 3 to 2 and is still completed. That is an update
    // without a change of completion, so only u is told, and the objective has stopped before the
    // 1 arrives.
    for (const auto& [rule, start, scores, expected] : cases) {
        const auto score = MutableSingleSeq<int>::create(start);
        const WatchedObjective objective([score] { return score->content(); }, watchAll(score), 2, rule);
        note(objective.onUpdated(), 'u');
        note(objective.onCompletionChanged(), 'c');
        for (const int value : scores)
            score->setContent(value);
        EXPECT_EQ(std::exchange(heard, ""), expected) << static_cast<int>(rule) << " from " << start;
    }
}

TEST_F(Conditions, AnOperationUpdatesAnObjectiveOnceWithWhereItEndsUnlessEachUpdateCounts) {
    // Passing 1 and ending at 3 is a single update for the first two rules. RepeatWhenCompleted
    // counts each one: u for 1, then u and c for 3.
    const std::pair<ObjectiveRule, const char*> cases[] = {{ObjectiveRule::Follow, "uc"},
                                                           {ObjectiveRule::StopWhenCompleted, "uc"},
                                                           {ObjectiveRule::RepeatWhenCompleted, "uuc"}};
    for (const auto& [rule, expected] : cases) {
        const auto score = MutableSingleSeq<int>::create(0);
        const WatchedObjective objective([score] { return score->content(); }, watchAll(score), 2, rule);
        note(objective.onUpdated(), 'u');
        note(objective.onCompletionChanged(), 'c');
        {
            const ChangeScope operation;
            for (const int value : {1, 3})
                score->setContent(value);
        }
        EXPECT_EQ(std::exchange(heard, ""), expected);
        EXPECT_EQ(objective.progress(), 3);
    }

    const auto score = MutableSingleSeq<int>::create(0);
    WatchedObjective disposed([score] { return score->content(); }, watchAll(score), 2);
    note(disposed.onUpdated(), 'u');
    {
        const ChangeScope operation;
        score->setContent(1);
        // Disposing inside the operation drops the update that still waits for its end, so
        // progress stays at 0 although the score is already 1.
        disposed.dispose();
    }
    EXPECT_EQ(heard, "");
    EXPECT_EQ(disposed.progress(), 0);
}

TEST_F(Conditions, TimedOnesWakeThemselves) {
    DeviceClock::instance().set(startTime());
    SynchronizedTime::synchronize(startTime());
    const std::int64_t now = startTime().toUnixTimeMilliseconds();
    // Both ends lie outside the window: it is not completed at now, is completed 1 ms later, and
    // no longer is at now + 2000. These two changes are the "ww".
    const ConditionPtr window = makeCondition(fmt::format("DateTime({},{})", now, now + 2000));
    // The watched currencies do not change here, so the condition must wake by time alone: 1 ms,
    // 1999 ms and 58 s add up to its 60 s.
    const TimeSinceCondition cooldown([] { return startTime(); }, watchAll(inventory().currencyMap()), 60);
    note(window->onCompletionChanged(), 'w');
    note(cooldown.onCompletionChanged(), 'c');
    runFrames(); // the clock stands on the very start
    EXPECT_FALSE(window->isCompleted());
    skipTime(TimeSpan::fromMilliseconds(1));
    EXPECT_TRUE(window->isCompleted());
    skipTime(TimeSpan::fromMilliseconds(1999));
    EXPECT_EQ(heard, "ww");
    skipTime(TimeSpan::fromSeconds(58));
    EXPECT_EQ(heard, "wwc");
}

TEST_F(Conditions, BadStringsSayWhatIsWrong) {
    EXPECT_EQ(failureOf([] { makeCondition("Vip(3)"); }), "Unknown Condition: Vip(3)");
    EXPECT_EQ(failureOf([] { makeCondition("AND()"); }), "Condition String is NULL");
    EXPECT_EQ(failureOf([] { makeObjective("NOT(x)"); }), "Unknown Objective: NOT(x)");
    EXPECT_EQ(ConditionHelper::getObjectiveTarget("DailyLogin(7)"), "7");
    // The pieces are unclosed calls, pattern characters, stray separators, the largest signed
    // 64-bit number and a byte that is not valid UTF-8.
    feedGarbage({"AND(", "NOT(", "Currency(", "DateTime(", "DayOfWeek(", "Statistics_UseFeature(", "*", "[", "\\", "+",
                 ",", ",1", ")", "9223372036854775807", "\xff"},
                "NOT(", [](const std::string& text) { makeCondition(text); });
}

TEST_F(Conditions, TriggersFireOnTheirMoment) {
    const TriggerPtr leavingShop = TriggerFactory::makeTrigger("StateChangedFromTo(UI_Shop,DUNGEON_GAME)");
    const TriggerPtr rolling = TriggerFactory::makeTrigger("Statistics_UseFeature(Gacha-*)");
    note(leavingShop->onTrigger(), 's');
    note(rolling->onTrigger(), 'g');
    for (const GameStateID state : {GameStateID::UI_Home, GameStateID::UI_Shop, GameStateID::UI_Home})
        enterState(state);
    // The trigger fires at each matching use, even for the same feature twice running, which gives
    // the two g.
    use("Gacha-a");
    use("Gacha-a");
    EXPECT_EQ(heard, "sgg");
    // State names are matched with their case, and a wrong one fails when the trigger is made, not
    // when a state changes.
    EXPECT_EQ(failureOf([] { TriggerFactory::makeTrigger("StateChangedTo(ui_shop)"); }),
              "Game state not found: ui_shop");
}

} // namespace
} // namespace ZuGameEngine
