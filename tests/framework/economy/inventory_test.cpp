/*
 * Drives the inventory, the cost checks and the reward dispatcher through one fixture, which the
 * aliases Inventory, Costs and Rewards name for three groups of tests. Tests set up stacks with
 * gain and spend, act, then read the outcome from owned, from the stored records or after a
 * restart. CostHelper only checks a price; taking it is a separate call on the inventory. Many
 * refusals come back as failed validations, while overspending and misuse throw.
 */
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/numbers/big_int.h"
#include "core/observable/map.h"
#include "core/random.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_item.h"
#include "framework/economy/not_enough_cost_exception.h"
#include "framework/economy/prediction.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/reward_mail.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/economy_test.h"
#include "framework/support/tables.h"

namespace ZuGameEngine {
namespace {

using Texts = std::vector<std::string>;
using Inventory = EconomyTest;

TEST_F(Inventory, KeepsHugeAmountsAndForgetsSpentStacks) {
    // 10^400 is beyond the range of a double, so the single gold added next survives only if
    // amounts are kept and stored exactly.
    gain("gold", BigInt::pow10(400));
    gain("gold", 1);
    gain("gem", 5);
    EXPECT_EQ(failureOf([] { spend("gem", 6); }), "Deducting from insufficient item stack!");
    // The refused request for 6 took nothing, since all 5 gems can still be spent. That removes
    // the stack, so asking for 0 more passes while asking for 1 meets the other message.
    spend("gem", 5);
    spend("gem", 0);
    EXPECT_EQ(failureOf([] { spend("gem", 1); }), "Deducting from non-exist item stack!");
    saveAndRestart();
    EXPECT_EQ(owned("gold"), BigInt::pow10(400) + 1);
    EXPECT_EQ(inventory().currencyMap()->keyList(), Texts{"gold"});
}

TEST_F(Inventory, SkipsAndKeepsWhatItDoesNotKnow) {
    const std::string unknown =
        R"({"stackables":{"energies":{},"currencies":{"energy-x":1,"odd":2,"currency-old":99999999999,"currency-ticketA":-3)";
    // The text is left open so that closing braces, or one more entry, can be appended. Its four
    // currency entries cause four errors, yet they are written back unchanged beside the new gem
    // stack when the inventory is next stored.
    logIn(unknown + "}}}");
    EXPECT_EQ(log.errors.size(), 4u);
    EXPECT_FALSE(inventory().currencyMap()->containsKey("ticketA"));
    log.clear();
    gain("gem", 1);
    EXPECT_EQ(records().at("stackables"), Json::parse(unknown + R"(,"currency-gem":1}}})").at("stackables"));

    logIn(R"({"stackables":{}})");
    EXPECT_TRUE(inventory().currencyMap()->empty());
}

TEST_F(Inventory, DamagedStacksLoadOrGiveAnError) {
    const std::string sound = R"({"stackables":{"energies":{"energy-e":{"max":5,"nextTick":0}},"currencies":)"
                              R"({"currency-gold":1)" +
                              std::string(40, '0') + R"(,"currency-gem":5}},"inventory":[]})";
    const std::vector<std::string> junk{"null",
                                        "[]",
                                        "{}",
                                        "\"x\"",
                                        "-1",
                                        "-1e999",
                                        "0.5",
                                        "true",
                                        "\"currency-\"",
                                        std::string(60, '9'),
                                        std::string(3000, '[') + std::string(3000, ']')};
    Random random(11);
    int refused = 0;
    constexpr int rounds = 150;
    for (int round = 0; round < rounds; ++round) {
        std::string text = sound;
        // Finds the nearest colon at or before a random position and steps past it. The first
        // colon is at index 13, so drawing from 14 guarantees a match; otherwise npos + 1 would
        // wrap to 0 and hit the opening brace.
        const std::size_t value = text.rfind(':', static_cast<std::size_t>(random.range(14, int(text.size())))) + 1;
        const std::string& insert = junk[static_cast<std::size_t>(random.next(int(junk.size())))];
        // Every third round overwrites a few characters, which can break the syntax. The others
        // move the old value to a new key, so 5 after currency-gem becomes
        // null,"currency-displaced":5 and the loader meets the junk as a value.
        if (round % 3 == 0)
            text.replace(value, static_cast<std::size_t>(random.next(6)), insert);
        else
            text.insert(value, insert + ",\"currency-displaced\":");
        // A damaged login must load without negative currency stacks or throw an Exception with a
        // message. Both outcomes have to occur within the 150 rounds, or one branch would go
        // untested.
        try {
            logIn(text);
            for (const StackableItemPtr& stack : inventory().getStackableMap(ItemTypes::Currency)->valueList())
                EXPECT_GE(stack->bigAmount().sign(), 0) << stack->uniqueKey();
        } catch (const Exception& error) {
            EXPECT_NE(error.message(), "") << text;
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, rounds);
    log.clear();
}

TEST_F(Inventory, StoresTheLastWordWhenAListenerChangesTheSameStack) {
    // The listener runs inside the outer gain of 1, and only once, because its own gain finds the
    // stack already there. The outer call must then store the current 11, not the 1 it started
    // with.
    const Registration watch = inventory().currencyMap()->registerAddedOnly([](auto&, auto&) { gain("gem", 10); });
    gain("gem", 1);
    EXPECT_EQ(records().at("stackables").at("currencies").getInt("currency-gem"), 11);
}

TEST_F(Inventory, ResetsDaily) {
    addSettings({{"dailyResetStackables", "currency(ticketA,1)\ncurrency(ticketA,2)"},
                 {"dailyResetStackablesIfLess", "currency(ticketB,3)\ncurrency(gem,3)"}});
    gain("ticketA", 9);
    gain("ticketB", 9);
    // The two ticketA lines add up to 3, which replaces the 9. The second reset only raises:
    // ticketB keeps 9, while gem goes from nothing to 3.
    inventory().dailyResetStackables();
    inventory().dailyResetStackablesIfLess();
    EXPECT_EQ(owned("ticketA"), 3);
    EXPECT_EQ(owned("ticketB"), 9);
    EXPECT_EQ(owned("gem"), 3);
}

TEST_F(Inventory, ReportsWhenAListOfCostsBecomesAffordable) {
    gain("gold", 1);
    std::vector<bool> reports;
    const Registration watch = GameItemExtension::monitorEnough({money("gold", 1), money("gem", 100)},
                                                                [&](bool enough) { reports.push_back(enough); });
    // Only changes of the overall answer are reported. 90 gems fall short, 110 give true and 95
    // give false. After that the missing gold keeps the answer at false, even with 115 gems.
    gain("gem", 90);
    gain("gem", 20);
    spend("gem", 15);
    spend("gold", 1);
    gain("gem", 20);
    EXPECT_EQ(reports, (std::vector{true, false}));
}

struct Sword final : ItemKind<Sword, InventoryItem> {
    static constexpr const char* ITEM_TYPE = "sword";
    using ItemKind::ItemKind;
    bool predictable() const override { return false; }
    GameItemPtr sellPrice() const override { return ICurrencyItem::create("gem", 4); }
};

TEST_F(Inventory, LocksAndSellsUniqueItems) {
    // Has to be registered before the restart, where the stored sword is rebuilt from its JSON.
    GameItemFactory::registerConverter("sword", [](const Json& json) { return std::make_shared<Sword>(json); });
    const InventoryItemPtr kept = std::make_shared<Sword>("iron", Guid::newGuid());
    const InventoryItemPtr sold = std::make_shared<Sword>("iron", Guid::newGuid());
    inventory().addInventoryItems({kept, sold});
    EXPECT_EQ(refusalOf(inventory().lockItems({{kept, true}})), "");
    EXPECT_EQ(refusalOf(inventory().sellItems({sold})), "");
    saveAndRestart();
    EXPECT_EQ(owned("gem"), 4);
    // Only the kept sword is left after the restart, and the refusal shows that its lock was
    // stored with it.
    EXPECT_EQ(refusalOf(inventory().sellItems(inventory().getInventoryMap("sword")->valueList())), "LOCKED_ITEM_FOUND");
    EXPECT_EQ(refusalOf(inventory().sellItems({kept, kept})), "DUPLICATED_ITEM_DETECTED");
    EXPECT_EQ(refusalOf(inventory().assertItemExists(sold->itemId())), "ITEM_NOT_FOUND");
}

using Costs = EconomyTest;

TEST_F(Costs, AreCheckedAsOneSum) {
    const Texts price{"currency(gold,50)", "currency(gold,60)"};
    gain("gold", 100);
    // Each price alone is within 100 gold, but together they ask for 110. The exception carries
    // that sum, and the check itself deducts nothing.
    const auto refused = CostHelper::validateEnoughCosts(price);
    ASSERT_TRUE(refused.exception().is<NotEnoughCostException>());
    EXPECT_EQ(refused.exception().as<NotEnoughCostException>()->currencyItem->bigAmount(), 110);
    EXPECT_EQ(owned("gold"), 100);

    gain("gold", 10);
    inventory().deductStackableItems(CostHelper::validateEnoughCosts(price).value());
    EXPECT_EQ(owned("gold"), 0);
}

TEST_F(Costs, TheFirstAffordableAlternativeIsChosen) {
    gain("gem", 5);
    EXPECT_EQ(CostHelper::validateEnoughCosts("currency(gold,1)", "currency(gem,5)", "junk").value()->templateId(),
              "gem");
    // The blank alternative ends the list: 5 gems would cover the last price, but it is not
    // reached, and the refusal names the first one.
    const auto refused = CostHelper::validateEnoughCosts("currency(gold,1)", " ", "currency(gem,5)");
    EXPECT_EQ(refused.exception().as<NotEnoughCostException>()->currencyItem->templateId(), "gold");
}

TEST_F(Costs, AreAffordedAsManyTimesAsTheScarcestCoversItsSum) {
    gain("gold", 250);
    gain("gem", 7);
    const auto times = [](const Texts& price, int most) {
        return CostHelper::timesAffordable(GameItemFactory::decodeListAs<StackableItem>(price), most);
    };
    using Case = std::tuple<Texts, int, int>;
    // Prices are summed per currency, the scarcest decides, and the second number caps the result.
    // 250 gold pays 50 five times and 7 gems pay 2 three times, so both together give 3. A price
    // of nothing yields the cap, and a negative cap yields 0.
    for (const auto& [price, most, expected] : {
             Case{{"currency(gold,50)"}, 100, 5},
             Case{{"currency(gold,50)"}, 3, 3},
             Case{{"currency(gold,50)", "currency(gold,50)"}, 100, 2}, // one sum
             Case{{"currency(gold,50)", "currency(gem,2)"}, 100, 3},
             Case{{"currency(gold,0)", "currency(gem,2)"}, 100, 3}, // nothing asked limits nothing
             Case{{"currency(gem,8)"}, 100, 0},
             Case{{"currency(gold,0)"}, 9, 9},
             Case{{"currency(gold,1)"}, -1, 0},
         })
        EXPECT_EQ(times(price, most), expected) << price.front() << " " << most;
}

using Rewards = EconomyTest;

TEST_F(Rewards, ReachTheirOwnersAndCountWhatWasReceived) {
    // Subscriptions go to this function, which reports two ticketA as received, so the statistics
    // list the ticket and no subscription.
    RewardDispatcher::registerCustomDispatcher(ItemTypes::Subscription, [](const GameItemPtr&, GameItemList& received) {
        received.push_back(money("ticketA", 2));
    });
    int announced = 0;
    const Registration watch =
        RewardDispatcher::onDispatchedRewards().subscribe([&](const RewardData& data) { announced = data.count(); });
    // No gold is owned, so the condition fails and its 50 gems are left out: three of the four
    // rewards are counted.
    RewardDispatcher::dispatch(RewardData::predictReward({"currency(gem,5)", "display(icon,3)", "subscription(vip,1)",
                                                          "Conditional(Currency(gold,1),currency(gem,50))"}));
    EXPECT_EQ(announced, 3);
    EXPECT_EQ(owned("gem"), 5);
    EXPECT_EQ(StatisticsController::instance().getStatisticsMap(StatisticsType::Statistics_ReceiveRewards)->keyList(),
              (Texts{"currency-gem", "currency-ticketA"}));
}

TEST_F(Rewards, AreComparedBySummedAmount) {
    const RewardData predicted(Texts{"currency(gem,50)", "currency(gem,50)", "subscription(vip,1)"});
    EXPECT_TRUE(predicted.validate(RewardData(Texts{"subscription(vip,1)", "currency(gem,100)"})));
    EXPECT_FALSE(predicted.validate(RewardData(Texts{"currency(gem,100)"})));
    EXPECT_TRUE(predicted.validate(RewardData::fromJson(predicted.toJson())));
    // Matched item by item: a stack that comes after its key is used up was not predicted, even one of nothing.
    EXPECT_FALSE(predicted.validate(RewardData(Texts{"currency(gem,100)", "subscription(vip,1)", "currency(gem,0)"})));
    EXPECT_THROW(RewardData(money("gold", 5)).validate(RewardData(std::make_shared<CurrencyItem>("gold", 5))),
                 ArgumentException);
}

TEST_F(Rewards, ANoticeOrAMailWhileNoneIsInstalledIsAFault) {
    const RewardData gift(money("gem", 5));
    // With nothing installed to show or take the gift, both calls throw and neither falls back on
    // giving the gems directly.
    EXPECT_THROW(RewardDispatcher::showNotice(gift), InvalidOperationException);
    EXPECT_THROW(RewardDispatcher::sendToMailbox(gift, "A gift"), InvalidOperationException);
    EXPECT_EQ(owned("gem"), 0);
}

/// Keeps the last mail.
struct LastMail final : RewardDispatcher::Mailbox {
    // Keeps a copy, because the test reads the mail after this call has returned.
    void receive(const RewardMail& mail) override { last = mail; }

    RewardMail last;
};

TEST_F(Rewards, InTheMailAreNotGiven) {
    const auto mailbox = std::make_shared<LastMail>();
    RewardDispatcher::setMailbox(mailbox);
    RewardDispatcher::sendToMailbox(RewardData(money("gem", 5)), "A gift");
    EXPECT_EQ(mailbox->last.rewards, Texts{"currency(gem,5)"});
    EXPECT_EQ(mailbox->last.title, "A gift");
    EXPECT_EQ(owned("gem"), 0);
}

} // namespace
} // namespace ZuGameEngine
