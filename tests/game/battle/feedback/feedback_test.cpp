/*
 * Feeds combat results, rewards and health losses into a battle world and checks what comes back:
 * floating texts, flying currency drops and potions drunk automatically. One fixture helper turns
 * a combat result into the strings on show. Two of the potion tests swap the dispenser of the
 * auto-use system for lambdas that record each use, while the last one drinks through the
 * consumable controller itself. The text, drop, option, inventory and potion managers are shared
 * instances, so a test sets the switches and stock it depends on before it lands the blow.
 */
#include "game/battle/support/battle_test.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/support/log_capture.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/options/options_controller.h"
#include "framework/support/tables.h"
#include "game/battle/feedback/combat_drop.h"
#include "game/battle/feedback/combat_text_manager.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/auto_use_potion_system.h"
#include "game/features/consumables/consumable_controller.h"
#include "game/info/consumable_info.h"
#include "game/stats/unit_stat_component.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using CombatEffectSystem::ResultType;
using CombatText::Style;
using Texts = std::vector<std::string>;

class FeedbackTest : public BattleTest {
protected:
    // Clears the manager first, so the returned strings come from this one result and not from an
    // earlier call. One result can give several strings, kept in the manager's order, or none.
    Texts textsOf(ResultType type, int amount) {
        CombatTextManager& manager = *CombatTextManager::instance();
        manager.clear();
        const CombatEffectSystem::CombatResultLog logs[] = {
            {.type = type, .target = characters()[0], .bigValue = amount}};
        CombatText::emit(logs);
        Texts texts;
        for (const auto& text : manager.texts())
            texts.push_back(text->displayValue());
        return texts;
    }
};

TEST_F(FeedbackTest, EachResultHasItsTextUntilTheyAreSwitchedOff) {
    addTexts({{"CombatText_Guard", "Blocked"}, {"CombatText_Reduction", "Absorbed"}, {"CombatText_Miss", "Miss"}});
    startStage();
    // The word stands in for a missing number: a blocked hit of 0 reads "Blocked", while one of 12
    // reads just "12". A hit on a health shield shows both, as two separate texts with the word
    // first.
    EXPECT_EQ(textsOf(ResultType::Hit | ResultType::IsBlocked, 0), Texts{"Blocked"});
    EXPECT_EQ(textsOf(ResultType::Hit | ResultType::IsBlocked, 12), Texts{"12"});
    EXPECT_EQ(textsOf(ResultType::Hit | ResultType::HitHealthShield, 1), (Texts{"Absorbed", "1"}));
    EXPECT_EQ(textsOf(ResultType::Miss, 0), Texts{"Miss"});
    EXPECT_EQ(textsOf(ResultType::ApplyEffect, 0), Texts{});
    EXPECT_EQ(textsOf(ResultType::Heal, 123456), Texts{"123k"});

    // The heal of the last call is still in the manager here, so the empty list below shows that
    // turning the option off removes texts already on show, not only later ones.
    choose([](auto& choices) { choices.showCombatText = false; });
    EXPECT_TRUE(CombatTextManager::instance()->texts().empty());
    EXPECT_EQ(textsOf(ResultType::Hit, 5), Texts{});
}

TEST_F(FeedbackTest, BlowsThatLandTogetherReadOneAboveTheOther) {
    startStage();
    CombatTextManager& manager = *CombatTextManager::instance();
    // No time runs between the blows, so they compete for the same place in the same frame. The
    // amounts 1000, 2000 and so on differ, which lets a failure message tell which two texts met.
    const auto strike = [&](int blows) {
        for (int blow = 1; blow <= blows; ++blow) {
            const CombatEffectSystem::CombatResultLog logs[] = {
                {.type = ResultType::Hit, .target = characters()[0], .bigValue = 1000 * blow}};
            CombatText::emit(logs);
        }
    };
    // Compares every pair once. Labels less than 4 apart in x count as one column and must then be
    // at least 2.4 apart in y: x of 1 and 3.5 is one column, x of 0 and 5 is not. Texts that are
    // ending are skipped, since they may be overrun while they leave.
    const auto expectApart = [&] {
        const auto& texts = manager.texts();
        for (std::size_t first = 0; first < texts.size(); ++first) {
            for (std::size_t second = first + 1; second < texts.size(); ++second) {
                if (texts[first]->isEnding() || texts[second]->isEnding())
                    continue;
                const Engine::Vec2 a = texts[first]->labelPosition(), b = texts[second]->labelPosition();
                if (std::abs(a.x - b.x) < 4) {
                    EXPECT_GE(std::abs(a.y - b.y), 2.4f)
                        << texts[first]->displayValue() << " over " << texts[second]->displayValue();
                }
            }
        }
    };

    manager.clear();
    strike(3);
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 15)
            strike(2); // while the first ones still show
        // Stepping a single frame at a time also catches an overlap that lasts only a moment while
        // labels move. The second volley comes a quarter of a second in, at frame 15 of 60 per
        // second.
        runSeconds(1.0 / 60);
        expectApart();
    }

    // A column holds a few; the oldest of a longer one gives way.
    manager.clear();
    strike(8);
    runSeconds(1.0 / 60);
    expectApart();
    // Of the eight texts, four may stay active. The others are either marked as ending or already
    // gone from the list, and both pass this count.
    EXPECT_EQ(std::ranges::count_if(manager.texts(), [](const auto& text) { return !text->isEnding(); }), 4);
}

TEST(CombatTextLooks, ALookFitsWhenItHasNoFlagThatTheTextLacks) {
    const CombatTextConfigSO looks{{{Style::Damage}, {Style::Target | Style::Damage}, {Style::Self | Style::Damage}}};
    // The looks at 0 and 1 both fit, as each has only flags that the text has, and the one at 1 is
    // expected. Critical is in no look and does not prevent a match. The result is compared by
    // address, so it must point into the list itself.
    EXPECT_EQ(looks.tryGetConfig(Style::Target | Style::Damage | Style::Critical), &looks.configs[1]);
    EXPECT_EQ(looks.tryGetConfig(Style::Damage), &looks.configs[0]);
    // Each look asks for Damage, which this text lacks, so none fits and the result is null.
    EXPECT_EQ(looks.tryGetConfig(Style::Self | Style::Heal), nullptr);
}

TEST_F(FeedbackTest, ACurrencyWithAnIconFliesToTheLeader) {
    startStage();
    CombatDrop::emit(
        RewardData(Texts{"currency(softCurrency,500)", "currency(hardCurrency,1)", "characterShard(knight,1)"}),
        *characters()[0]);
    // Three rewards make one drop: the amount of 500 does not multiply it, and two of the rewards
    // add nothing.
    EXPECT_EQ(CombatDropManager::instance()->dropCount(), 1);
    runSeconds(1.1);
    EXPECT_EQ(CombatDropManager::instance()->dropCount(), 0);
}

TEST_F(FeedbackTest, PotionsAreUsedAtTheThresholdAndReplacedWhenTheyRunOut) {
    // A lower rarity number is the higher grade: the refill to the highest grade picks "fine" with
    // 1 over "plain" with 3. There is just one "fine", so a single use empties its stack.
    installRows<ConsumableInfo>({{.templateId = "fine", .rarity = 1}, {.templateId = "plain", .rarity = 3}});
    give({"consumable(plain,5)", "consumable(fine,1)"});
    OptionsController& options = OptionsController::instance();
    choose([](auto& choices) { choices.autoUsePotion = true; });
    Texts used;
    AutoUsePotionSystem::instance().systemEnabled = true;
    // The first function tells whether a potion is cooling down, the second uses one. Taking the
    // potion from the inventory inside the use matters, because the stack running out is what
    // makes the refill choose again.
    AutoUsePotionSystem::instance().setDispenser({[] { return false; },
                                                  [&](const std::string& id) {
                                                      used.push_back(id);
                                                      InventoryController::instance().deductStackableItems(
                                                          CostHelper::asStackableCosts({"consumable(" + id + ",1)"}));
                                                      return Validation<>::success();
                                                  }});
    LogCapture log;
    options.setRefillPotionSetting(static_cast<int>(RefillType::HighestGrade));
    EXPECT_EQ(options.usingPotionId(), "fine");
    EXPECT_THAT(log.warnings, testing::IsEmpty()) << "the refill chooses after the preferences announce the rule";

    startStage();
    log.clear(); // the test's own sound output says it is one
    UnitStatComponent& stat = characters().back()->stat();
    // Leaves the hero one point above half: with 1000 health, a loss of 499 leaves 501 and nothing
    // is drunk. The next single point brings it to 500, and reaching half is enough.
    stat.decreaseCurrentHealth(stat.MaxHealth.finalValue() / 2 - 1);
    EXPECT_EQ(used, Texts{});
    stat.decreaseCurrentHealth(1);
    EXPECT_EQ(used, Texts{"fine"});
    EXPECT_EQ(options.usingPotionId(), "plain");
    EXPECT_THAT(log.warnings, testing::IsEmpty())
        << "the refill watches the new potion while the pack announces the last one";

    // Health is still under the threshold, five "plain" are in stock and the dispenser never cools
    // down, so the new option alone keeps the count at 1.
    choose([](auto& choices) { choices.onlyUsePotionInBossBattle = true; });
    stat.decreaseCurrentHealth(1);
    EXPECT_EQ(used.size(), 1u);
}

TEST_F(FeedbackTest, APotionsHealOfTheWholeTeamDrinksNoSecondOne) {
    installRows<ConsumableInfo>({{.templateId = "plain", .rarity = 3}});
    give({"consumable(plain,5)"});
    OptionsController::instance().setUsingPotionId("plain");
    choose([](auto& choices) { choices.autoUsePotion = true; });
    bool cooling = true;
    int used = 0;
    // As a potion's actions run: the heal of every hero first, then the cooldown.
    AutoUsePotionSystem::instance().systemEnabled = true;
    AutoUsePotionSystem::instance().setDispenser({[&] { return cooling; },
                                                  [&](const std::string&) {
                                                      // Each heal here is a health change of a hero who is
                                                      // still low, made while the cooldown has not begun.
                                                      // It could set off another potion from within this
                                                      // one, which the count would show.
                                                      ++used;
                                                      for (CharacterController* character : characters())
                                                          character->stat().increaseCurrentHealth(BigInt(1));
                                                      cooling = true;
                                                      return Validation<>::success();
                                                  }});
    startStage();
    ASSERT_GT(characters().size(), 1U);
    for (CharacterController* character : characters()) // all of them low, while the last potion cools down
        character->stat().decreaseCurrentHealth(character->stat().MaxHealth.finalValue() / 4 * 3);

    // Changing this flag announces nothing, so the heroes stay low and undosed until the next
    // health change, which is the blow below.
    cooling = false;
    LogCapture log;
    UnitStatComponent& first = characters().front()->stat();
    std::vector<BigInt> heard;
    const Registration hearing =
        first.CurrentHealth().explicitHandle([&](const BigInt& health) { heard.push_back(health); });
    // Taken before the blow: from 250 health, the handler should hear 249 and then 250. The value
    // held at registration is not among those heard.
    const BigInt low = first.CurrentHealth().getValue() - BigInt(1);
    first.decreaseCurrentHealth(BigInt(1));
    EXPECT_EQ(used, 1);
    EXPECT_EQ(heard, (std::vector<BigInt>{low, low + BigInt(1)})) << "the blow, then the potion's heal";
    EXPECT_THAT(log.warnings, testing::IsEmpty()) << "the heal is not announced inside the blow's announcement";
}

TEST_F(FeedbackTest, APotionDrunkByHandDrinksNoOtherWhileItsHealComesBeforeItsCooldown) {
    addSettings({{"maxConsumeAmount", "9"}});
    // The order of the actions makes the case: the heals come while no cooldown is running yet, so
    // the automatic use has a moment in which it could drink again.
    installRows<ConsumableInfo>({{.templateId = "plain", .actions = {"HealHP(0.1)", "Cooldown(potion,10)"}}});
    give({"consumable(plain,5)"});
    OptionsController::instance().setUsingPotionId("plain");
    AutoUsePotionSystem::instance().systemEnabled = true;
    startStage();
    ASSERT_GT(characters().size(), 1U);
    for (CharacterController* character : characters()) // a quarter of their health each, which drinks nothing yet
        character->stat().decreaseCurrentHealth(character->stat().MaxHealth.finalValue() / 4 * 3);
    choose([](auto& choices) { choices.autoUsePotion = true; });

    // Each heal leaves its hero below half, and the potion's cooldown begins only after the heals.
    LogCapture log;
    ASSERT_FALSE(ConsumableController::instance().useConsumable({"plain", 1}).hasException());
    // Five minus the one drunk by hand. A potion set off by one of the heals would leave fewer.
    EXPECT_EQ(InventoryController::instance().getStackableItemAmount<int>(ItemTypes::Consumable, "plain"), 4);
    EXPECT_THAT(log.warnings, testing::IsEmpty());
}

} // namespace

} // namespace Kelvo::Marchfall::Dungeon
