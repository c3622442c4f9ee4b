/*
 * Implements the shared base for tests that deal in currencies. The constructor prepares tables,
 * settings and controllers and then logs in, so a test can gain, spend and count money at once
 * through the inventory. Two further helpers turn exceptions into text and feed random input to a
 * parser.
 */
#include "framework/support/economy_test.h"

#include "core/exception.h"
#include "core/numbers/big_int.h"
#include "core/random.h"
#include "core/text/strings.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/tables.h"
#include "framework/tables/records/currency_info.h"

namespace ZuGameEngine {

EconomyTest::EconomyTest() {
    // Only gold is marked for big numbers; the other three currencies cover plain amounts.
    installYaml<CurrencyInfo>("[{templateId: gold, useBigInt: true, displayName: Gold}, {templateId: gem},"
                              " {templateId: ticketA}, {templateId: ticketB}]");
    addSettings({{"amountMaxLength", "5"}});
    useControllers<StatisticsController, InventoryController>();
    logIn();
}

StackableItemPtr EconomyTest::money(const std::string& currencyId, const BigInt& amount) {
    return GameItemFactory::createStackableItem(ItemTypes::Currency, currencyId, amount);
}

void EconomyTest::gain(const std::string& currencyId, const BigInt& amount) {
    inventory().addStackableItem(money(currencyId, amount));
}

void EconomyTest::spend(const std::string& currencyId, const BigInt& amount) {
    inventory().deductStackableItem(money(currencyId, amount));
}

BigInt EconomyTest::owned(const std::string& currencyId) {
    return inventory().getStackableItemAmount(ItemTypes::Currency, currencyId);
}

// An empty result means that nothing was thrown. Exceptions of types outside Exception pass
// through and fail the test.
std::string EconomyTest::failureOf(const std::function<void()>& action) {
    try {
        action();
        return "";
    } catch (const Exception& error) {
        return error.message();
    }
}

void EconomyTest::feedGarbage(const std::vector<std::string>& pieces, const std::string& opening,
                              const std::function<void(const std::string&)>& read) {
    // The fixed seed makes each run produce the same texts, so a failure can be repeated.
    Random random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int count = random.range(1, 8); count > 0; --count)
            text += pieces[random.next(static_cast<int>(pieces.size()))];
        // Closes what the pieces left open, so that "a(b(" becomes "a(b())" and more texts get
        // past the bracket check. Surplus closing brackets stay as they are.
        text.append(std::max(0, containsCount(text, "(") - containsCount(text, ")")), ')');
        // The message is ignored, since refusing garbage is fine; a crash or a foreign exception
        // is not.
        failureOf([&] { read(text); });
    }
    constexpr int depth = 3000;
    std::string nested;
    for (int level = 0; level < depth; ++level)
        nested += opening;
    // One closing bracket is added for each level, so opening must contain exactly one "(". The
    // text is then balanced, and its depth is the reason for the refusal.
    EXPECT_TRUE(failureOf([&] { read(nested + "1" + std::string(depth, ')')); }).ends_with("nested too deeply"));
    log.clear();
}

} // namespace ZuGameEngine
