/*
 * Checks how item texts become items and how those items merge, scale and print, then how drop
 * pools and text templates are evaluated. Decoding fills in $ variables from a table and ? calls
 * through a resolver, so both must be supplied where a text uses them. Drop pools come from YAML
 * rows installed by their own fixture and are either rolled for results or listed as displayable
 * ranges. Templates are first built into a solver, which is then evaluated with named values.
 */
#include "core/errors.h"
#include "core/numbers/big_int.h"
#include "core/random.h"
#include "framework/economy/command_text_builder.h"
#include "framework/economy/command_util.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/drop_pool_manager.h"
#include "framework/economy/game_item_documentation.h"
#include "framework/player_data/user_data.h"
#include "framework/support/economy_test.h"
#include "framework/support/tables.h"
#include "framework/tables/records/drop_pool_info.h"

#include <climits>
#include <set>

namespace ZuGameEngine {
namespace {

using Texts = std::vector<std::string>;
using GameItemFactory::decode;
using GameItemFactory::encode;
using GameItemResolverHelper::randomVariableResolver;
using Items = EconomyTest;

TEST_F(Items, SurviveTheirStringAndJsonForms) {
    // The gold amount has 401 digits, so it comes through the JSON form intact only if it is not
    // turned into a double.
    for (const std::string& text : Texts{"currency(gem,100)", "currency(gold,1" + std::string(400, '0') + ")",
                                         "subscription(vip,86400)", "dateSubscription(vip,0)"}) {
        EXPECT_EQ(encode(*GameItemFactory::convert(decode(text)->toJson())), text);
    }
    EXPECT_EQ(money("gem", 5)->toString(),
              "CurrencyItem: templateId=gem, uniqueKey=currency-gem, itemType=currency, amount=5");
    EXPECT_EQ(GameItemFactory::parseItemId("currency-a-b").templateId, "a-b");
}

TEST_F(Items, BadStringsSayWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"energy(stamina,5)", "Missing Decoder for ItemType: energy"},
        {"currency(gem)", "Missing argument 2"},
        {"currency(gem,?RandomInt(1,3))", "? Syntax Not Supported"},
        {"currency(gem,$amount)", "$ Syntax Not Supported - No LookUp Table is available"}};
    // Here decode gets an empty table and no resolver, so even a well-formed ? or $ argument is
    // refused. Of these cases only the missing amount also writes to the error log.
    for (const auto& bad : cases)
        EXPECT_EQ(failureOf([&] { decode(bad.first, {}); }), bad.second);
    EXPECT_EQ(log.errors, Texts{"Error Decoding GameItem: currency - gem"});
    log.clear();

    // The arguments are read in their order, each filled in or resolved before the next.
    EXPECT_EQ(failureOf([] { decode("currency(?Unknown(1),$amount)", {}, randomVariableResolver); }),
              "Unsupported item resolver type: Unknown");
    EXPECT_EQ(failureOf([] { decode("currency(?RandomInt(1,3),$amount)", {}, randomVariableResolver); }),
              "$ Syntax Not Supported - No LookUp Table is available");
}

TEST_F(Items, VariablesAreFilledInAndEachCopyIsRolled) {
    // The name am is a prefix of amount; replacing it first would leave 7ount, so the whole name
    // has to match.
    EXPECT_EQ(encode(*decode("currency(gem,$amount)", {{"amount", "5"}, {"am", "7"}})), "currency(gem,5)");
    Random::instance().seed(1);
    GameItemList items;
    // The text is resolved anew for each of the 60 copies. One shared roll would leave a single
    // amount in the set, and finding 1 and 3 shows that both bounds are included.
    decode("currency(gem,?RandomInt(1,3))", {}, randomVariableResolver, 60, items);
    std::set<std::string> amounts;
    for (const GameItemPtr& item : items)
        amounts.insert(item->as<StackableItem>()->getAmountString());
    EXPECT_EQ(amounts, (std::set<std::string>{"1", "2", "3"}));
}

TEST_F(Items, SmallStacksSaturateAndScaleDownwards) {
    // Small stacks stop at INT_MAX instead of wrapping: neither INT_MAX + 1 nor 2^30 * 4 = 2^32
    // fits an int.
    EXPECT_EQ(money("gem", INT_MAX)->cloneWithIncrement(*money("gem", 1))->bigAmount(), INT_MAX);
    EXPECT_EQ(money("gem", 1 << 30)->cloneWithScaleUp(4)->bigAmount(), INT_MAX);
    CurrencyItem debt("gem", -3);
    // -3 * 0.5 is -1.5, which is rounded down to -2 and not towards zero.
    debt.scaleUp(0.5f);
    EXPECT_EQ(debt.amount(), -2);
    EXPECT_THROW(debt.increment(*money("ticketA", 1)), ArgumentException);
    EXPECT_EQ(money("gold", BigInt::pow10(400))->getAmount(), std::numeric_limits<double>::max());
}

TEST_F(Items, MergingPutsStacksLastAndLeavesItsInputAlone) {
    const GameItemList items{money("gem", 50), decode("subscription(vip,1)"), nullptr, money("gem", 25)};
    // The null is dropped and the subscription moves ahead as the same object. The gems become a
    // new stack of 75, because adding 25 to the first stack in place would change the caller's
    // list.
    const GameItemList merged = GameItemExtension::collapse(items);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], items[1]);
    EXPECT_EQ(encode(*merged[1]), "currency(gem,75)");
    EXPECT_EQ(encode(*items[0]), "currency(gem,50)");
}

TEST_F(Items, DocumentationGroupsAreListedByOrderThenName) {
    using namespace GameItemDocumentationGroups;
    addGroups({{"beta", 10}, {"Alpha", 10}});
    addGroup("mid", 5);
    EXPECT_EQ(groups(), (Texts{"General", "mid", "Alpha", "beta"}));
    EXPECT_THROW(addGroup("beta", 1), ArgumentException);
    // The pairs before a known name stay added, and wait unsorted for the next addition.
    EXPECT_THROW(addGroups({{"early", 1}, {"mid", 1}, {"late", 1}}), ArgumentException);
    EXPECT_EQ(groups(), (Texts{"General", "mid", "Alpha", "beta", "early"}));
    addGroup("_", 10);
    // This addition also sorts early, whose order is 1, to its place. By plain byte value _ (95)
    // would fall between A (65) and b (98); coming after beta fits a comparison of upper-case
    // letters.
    EXPECT_EQ(groups(), (Texts{"General", "early", "mid", "Alpha", "beta", "_"}));
}

TEST_F(Items, GarbageIsRefused) {
    // The pieces are openings and separators of the real syntax, along with the largest int and
    // the byte 0xff, which does not occur in valid UTF-8.
    feedGarbage({"currency(", "Conditional(", "display(", "dropPool(", "dropPoolcurrency(", "dateSubscription(", "gem,",
                 "gold,", "?RandomInt(", "?RollDropPool", "$", ",", ")", "2147483647,", "-9", "NOT(", "\xff"},
                "Conditional(Currency(gem,0),",
                [](const std::string& text) { decode(text, {}, randomVariableResolver); });
}

TEST_F(Items, ActionsThatCannotRunOnlyLog) {
    // The result tells whether the command is known, not whether it worked: Foo gives false
    // without a log entry, while the next two give true and log why they could not run.
    EXPECT_FALSE(CommandUtil::doAction("Foo(1)"));
    EXPECT_TRUE(CommandUtil::doAction("OpenURL"));
    EXPECT_TRUE(CommandUtil::doAction("ChangeState(Nowhere)"));
    EXPECT_EQ(log.errors, (Texts{"Missing argument of command: OpenURL", "Cannot Find State: Nowhere"}));
    log.clear();
}

struct DropPools : EconomyTest {
    DropPools() {
        Random::instance().seed(1);
        // The pools cover a zero weight, several rolls, nesting, an entry without any content and
        // a pool that draws from itself. In outer the first entry has weight 0, so a roll can only
        // reach inner.
        installYaml<ClientDropPoolInfo>(R"yaml(
- {dropPoolId: weighted, dropInfo: [{portion: 3, value: a}, {portion: 0, value: never}, {portion: 1, value: b}]}
- {dropPoolId: inner, rollInfo: [{value: 3}], dropInfo: [{value: x, displayItem: "currency(gem,?RandomInt(5,5))"}]}
- dropPoolId: outer
  dropInfo:
    - {portion: 0, displayItem: "currency(gem,?RandomInt(10,20))"}
    - {value: RollDropPool(inner), displayItem: RollDropPool(inner)}
- {dropPoolId: blank, rollInfo: [{value: 2}], dropInfo: [{}]}
- {dropPoolId: loop, dropInfo: [{value: RollDropPool(loop), displayItem: RollDropPool(loop)}]}
)yaml");
    }
};

TEST_F(DropPools, DrawByWeight) {
    std::map<std::string, int> seen;
    for (int roll = 0; roll < 4000; ++roll)
        ++seen[DropPoolManager::rollDrops("weighted").results.at(0)];
    // The weights 3, 0 and 1 give b a quarter of 4000 rolls, about 1000. The size is checked
    // before seen["b"] is read, because operator[] would insert a missing key.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen["b"], 1000, 100);

    const auto rest = DropPoolManager::rollDropsWithIgnoreContents("weighted", {"a"});
    EXPECT_EQ(rest.results, Texts{"b"});
    // Counted from 0, b stands at position 2 of the pool but is reported as 1, so with ignored
    // contents the index cannot be used to look up the full list.
    EXPECT_EQ(rest.indices, std::vector{1});
    const auto nothing = DropPoolManager::rollDrops("blank");
    EXPECT_EQ(nothing.count, 2);
    EXPECT_TRUE(nothing.results.empty());
}

TEST_F(DropPools, TellTheShareOfEachEntry) {
    const auto shares = [](const std::string& dropPoolId) {
        std::string shown;
        // The optional needs a name: looping directly over value() of the returned temporary would
        // leave the loop with a destroyed list. For an unknown pool value() would throw, so that
        // case is tested apart.
        const auto listed = DropPoolManager::tryGetDropShares(dropPoolId);
        for (const DropPoolManager::DropShare& drop : listed.value())
            shown += drop.value + ":" + std::to_string(drop.share) + " ";
        return shown;
    };
    EXPECT_EQ(shares("weighted"), "a:0.750000 never:0.000000 b:0.250000 ");
    EXPECT_EQ(shares("blank"), ":1.000000 ") << "an entry without a weight has one";
    EXPECT_FALSE(DropPoolManager::tryGetDropShares("unknown").has_value());
}

TEST_F(DropPools, ANestedPoolGivesOneDropAndACycleFails) {
    // On its own inner rolls three times, but as an entry of outer it gives one x. For a cycle,
    // rolling throws while listing returns nothing.
    EXPECT_EQ(DropPoolManager::rollDrops("outer").results, Texts{"x"});
    EXPECT_THROW(DropPoolManager::rollDrops("loop"), InvalidOperationException);
    EXPECT_TRUE(DropPoolManager::getDropDisplayableItems("loop").empty());
    log.clear();
}

TEST_F(DropPools, AreShownAsRanges) {
    const GameItemList listed = DropPoolManager::getDropDisplayableItems("outer");
    GameItemList items = listed;
    items.push_back(DropPoolManager::decodeGameItemAsDropPool("pet(?RollDropPool(inner),2)"));
    DropPoolManager::collapseDropItemSelf(items);
    ASSERT_EQ(items.size(), 2u);
    // The gem ranges are added end by end: 10 - 20 and 5 - 5 give 15 - 25, the zero-weight entry
    // included. The pet's 6 is 2 for each of inner's three rolls. The copied list shares its items
    // with listed, so merging must not alter them in place.
    EXPECT_EQ(items[0]->as<IDisplayableItem>()->displayAmount(), "15 - 25");
    EXPECT_EQ(items[1]->as<IDisplayableItem>()->displayAmount(), "6");
    EXPECT_EQ(listed[0]->as<IDisplayableItem>()->displayAmount(), "10 - 20");
}

using TextTemplates = EconomyTest;

std::string solve(const std::string& text) {
    return CommandTextBuilder::buildSolver(text)->evaluate({{"n", 4.0}, {"a", "b"}, {"none", {}}});
}

TEST_F(TextTemplates, Evaluate) {
    LocalizationKey::setGetFunction([](const std::string&) { return "{0} x {1}"; });
    // Text after a closing parenthesis is dropped, so the first case is (1 + 2) * 4 = 12. An empty
    // variable counts as 0 in SUB. JOIN trims its plain argument b, whereas TEXT takes its content
    // whole, with the leading space and the comma.
    const std::pair<const char*, const char*> cases[] = {{"MUL(ADD(1,2),GETNUM(n))tail", "12"},
                                                         {"MUL(0.5,2)", "1"},
                                                         {"INV(4)", "0.25"},
                                                         {"SUB(5,GETNUM(none))", "5"},
                                                         {"  Hello ", "Hello "},
                                                         {"Hello()", "Hello"},
                                                         {"JOIN(a, b,TEXT( c,(d)))", "ab c,(d)"},
                                                         {"NUM(1.23456)", "1.235"},
                                                         {"PER1(0.125)", "12.5%"},
                                                         {"FORMAT(3,F2)", "3.00"},
                                                         {"FILL(key,GETTEXT(a),5)", "b x 5"},
                                                         {"a)(", "a)("}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(solve(text), expected) << text;

    // A custom solver takes precedence over the built-in one of the same name: this one returns
    // the second argument, 3, where multiplying gave 6.
    CommandTextBuilder::registerCustomSolver(
        "MUL", [](auto content) { return CommandTextBuilder::buildArguments(content)[1]; });
    EXPECT_EQ(solve("MUL(2,3)"), "3");
}

TEST_F(TextTemplates, SayWhatIsWrong) {
    // SUB reports the number given and the allowed minimum and maximum. Command names are
    // case-sensitive, and an empty argument is an error. GETNUM fails with the name of an absent
    // variable, unlike none, which is present but empty.
    const std::pair<const char*, const char*> cases[] = {{"SUB(1,2,3)", "MinusSolver ERROR VARS 3/(2, 2)"},
                                                         {"ADD(1,,2)", "Invalid Command: "},
                                                         {"MUL(2,3", "Invalid Command: MUL(2,3"},
                                                         {"mul(2,3)", "Unsupported Command: mul"},
                                                         {"a)((b)", "Unsupported Command: a)("},
                                                         {"(a)", "Invalid Command: (a)"},
                                                         {"a)", "Invalid Command: a)"},
                                                         {"GETNUM(x)", "x"}};
    for (const auto& bad : cases)
        EXPECT_EQ(failureOf([&] { solve(bad.first); }), bad.second);
    feedGarbage(
        {"MUL(", "FORMAT(", "FILL(", "INV(", "PER2(", "GETNUM(", "n", "0", "1e308,", ",", ")", " ", "{9", "D4", "\xff"},
        "INV(", solve);
}

} // namespace
} // namespace ZuGameEngine
