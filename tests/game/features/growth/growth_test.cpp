/*
 * Plays pets, traits, relics, influence, the codex, dishes and consumables through their
 * controllers, and checks the attack, bonuses, purse, notices and saved records that result. The
 * fixture installs one small set of tables, and a test that needs other rows adds them before it
 * logs in. A typical test then gives items, calls a controller and reads the outcome, often next
 * to the quote for the same action, so quotes and refusals have to keep agreeing. Many tests save
 * and restart midway and go on with the same controller references, so what they check afterwards
 * has come through the save. The last test reads the shipped tables instead.
 */
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/observable/collections.h"
#include "core/text/command.h"
#include "core/time/date_time.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/stackable_item.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/persisted_records.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/codex/codex_controller.h"
#include "game/features/consumables/consumable_controller.h"
#include "game/features/dishes/daily_dish_controller.h"
#include "game/features/features.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/heroes/character_item.h"
#include "game/features/influence/influence_controller.h"
#include "game/features/modifiers/modifier_sources.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/features/relics/relic_controller.h"
#include "game/features/support/features_test.h"
#include "game/features/traits/trait_controller.h"
#include "game/info/character_info.h"
#include "game/info/codex_info.h"
#include "game/info/consumable_info.h"
#include "game/info/relic_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/stats/reward_drop_modifier.h"
#include "runtime/time/synchronized_time.h"

#include <gmock/gmock.h>

#include <utility>

namespace Kelvo::Marchfall {
namespace {

using namespace Dungeon;

// The numbers are chosen so that a wrong sum shows. A pet's level rows replace one another, so the
// owl at level 3 adds 1 and not 1.75, while a trait's rows add up, so might at level 3 adds 0.25 +
// 0.5. Both codex rewards have order 1 and differ by type, and the star's bonus of 9 would stand
// out at once if it were applied for the level's.
constexpr const char* tables = R"yaml(
PetInfo: [{petId: owl, levelTable: three, starLevelTable: accessory}]
PetCollectionEffectInfo:
  - petId: owl
    starLevel: 0
    levelInfos:
      - {level: 1, actions: [["PercentAddAttackDamage(owl,0.25)", ""]]}
      - {level: 2, actions: [["PercentAddAttackDamage(owl,0.5)", ""]]}
      - {level: 3, actions: [["PercentAddAttackDamage(owl,1)", ""]]}
TraitInfo:
  - traitId: might
    levelTableId: three
    levelInfos:
      - {level: 2, row: 1, actions: [["PercentAddAttackDamage(might,0.25)", ""]]}
      - level: 3
        row: 2
        actions: [["PercentAddAttackDamage(might,0.5)", ""], ["AddOnlineRewardDrop(softCurrency,might,0.5)", ""]]
RelicInfo:
  - {relicId: horn, rarity: 1, statInfos: [{level: 2, actions: [["PercentAddAttackDamage(horn,1)", "CharacterClass(Tank)"]]}]}
  - {relicId: crown, rarity: 2}
RelicRarityInfo:
  - {rarity: 1, summonLevel: 1, summonCosts: ["currency(hardCurrency,2)"], levelTableId: sure}
  - {rarity: 2, summonLevel: 2, summonCosts: ["currency(hardCurrency,3)"], levelTableId: hopeless}
InfluenceInfo:
  - {tier: 1, levelTableId: three, extraData: {attackValue: "10", attackIncrement: "5"}}
  - {tier: 2, levelTableId: three, extraData: {attackValue: "100"}}
CodexInfo: [{codexId: guard}]
CodexCharacterInfo:
  - codexId: guard
    characterId: knight
    rewards:
      - {type: star, order: 1, reward: "currency(hardCurrency,1)", objective: "CharacterAdvance(knight,3)",
         modifier: "PercentAddAttackDamage(star,9)"}
      - {type: level, order: 1, reward: "currency(hardCurrency,2)", objective: "CharacterLevel(knight,2)",
         modifier: "PercentAddAttackDamage(level,0.5)"}
DailyDishInfo:
  - dishId: stew
    durationSeconds: 600
    costs: ["currency(hardCurrency,4)"]
    actions: ["PercentAddAttackDamage(stew,1,600)", "AddOnlineRewardDrop(softCurrency,stew,0.25,600)"]
ConsumableInfo:
  - {templateId: chest, actions: ["SelectReward(currency(softCurrency,5),currency(hardCurrency,7))"]}
  - {templateId: tonic, actions: ["Cooldown(tonic,600)", "PercentAddAttackDamage(tonic,1,600)"]}
  - {templateId: dud, actions: ["Cooldown(potion,60)", "HealHP(much)"]}
)yaml";

// Holds the common setup and the readings that tests compare. Creating the fixture does not log
// in: a test may still add rows, or log in with a save of its own, before the player's data is
// loaded.
class GrowthTest : public FeaturesTest {
protected:
    GrowthTest() {
        installTables(tables);
        const std::vector<std::string> ten{"currency(softCurrency,10)"};
        const std::vector<std::string> shard{"relicShard(any,1)"};
        LevelUpgradeInfo sure{.level = 1, .costsToNextLevel = shard};
        sure.extraData.set("successRate", "1");
        // Two steps at 10 softCurrency each, so going from level 1 to the last level costs 20. The
        // last row has no cost because nothing follows it. Pets, traits and influence share this
        // table, and the sums in their tests rest on it.
        addLevels("three",
                  {{.level = 1, .costsToNextLevel = ten}, {.level = 2, .costsToNextLevel = ten}, {.level = 3}});
        // Relic levels take a chance: a row with successRate 1 succeeds, and the rows of
        // "hopeless" leave the rate out, which the tests rely on to fail each try. A relic's level
        // is paid with its own shards, although the cost names "any".
        addLevels("sure", {sure, {.level = 2}});
        addLevels("hopeless", {{.level = 1, .costsToNextLevel = shard}, {.level = 2}});
        addSettings({{"maxConsumeAmount", "9"}});
        useControllers<DailyDishController>();
    }

    static void addLevels(const std::string& id, const std::vector<LevelUpgradeInfo>& rows) {
        addRows<LevelTableInfo>({{.levelId = id, .levelingMethod = "costs", .levelInfos = rows}});
    }
    // The monitors are made after the login, and tests that read a notice count need them. A test
    // that looks at no notice can call logIn() alone.
    void start() {
        logIn();
        createNotificationMonitors();
    }
    // Jumps the clock and then lets a tenth of a second run, so that whatever fell due in the jump
    // has ended before the test looks. Two calls therefore pass a little more than the sum of
    // their seconds.
    void pass(double seconds) {
        skipTime(TimeSpan::fromSeconds(seconds));
        runSeconds(0.1);
    }

    /// In a battle, at level 1: 100 before any bonus, and 115 with a new player's influence.
    static int attackOf(const std::string& heroId, bool inSideDungeon = true) {
        // Level and star are fixed at 1, so the result moves with the global modifiers and not
        // with the hero's own growth, and the hero need not be owned. Passing false brings in
        // influence as well: at level 1 of tier 1 that is 10 + 5 * 1 = 15, hence 115.
        const CharacterInfo& hero = CharacterInfo::manager().at(heroId);
        const auto modifiers = GlobalModifier::getModifiers(hero.type, hero.class_, inSideDungeon)->toVector();
        return CharacterHelper::getBaseStat(hero, 1, 1, modifiers).attack.toInt();
    }
    static float goldBonus() {
        // No bonus reads as 0, so a test can compare with 0 after a bonus has ended or been
        // refunded.
        return RewardDropModifier::tryGetRewardBonusMultiplier(true, "softCurrency").value_or(0);
    }
    static bool isLit(const NoticePath& path) { return NotificationController::instance().getNoticeCount(path) > 0; }
};

TEST_F(GrowthTest, TheActivePetGrowsAndOutlastsARestart) {
    start();
    auto& pets = PetGalleryController::instance();
    int stageRestarts = 0;
    // The registration is kept in a local for the whole test, so removals are counted through the
    // restarts as well as at the explicit removal near the end.
    const Registration watch = pets.onActivePetRemoved().subscribe([&] { ++stageRestarts; });
    give({"petShard(owl,1)", "currency(softCurrency,25)"});
    EXPECT_TRUE(pets.equipActivePet("owl").value());
    // Equipping the pet that is already active succeeds but reports false, as nothing changed.
    EXPECT_FALSE(pets.equipActivePet("owl").value());

    const Json before = records();
    // A pet's raise is not cut down to what is left: from level 1 of 3 there are two steps, so
    // asking for three is refused. The records taken before are compared afterwards, because a
    // refusal must leave no trace in the save.
    EXPECT_EQ(refusalOf(pets.upgradePetLevel("owl", 3)), "MAX_LEVEL_REACHED");
    EXPECT_EQ(refusalOf(pets.advancePetStar("owl")), "NOT_ENOUGH_COSTS");
    EXPECT_EQ(records(), before);

    EXPECT_EQ(pets.getPetStarLevel("owl"), 1);
    EXPECT_EQ(pets.getPetStarLevel("bat"), -1) << "not owned";
    // Asking for a pet that is not owned logs an error besides returning -1. The exchange checks
    // that error and empties the list in one step, so it is not met again later.
    EXPECT_THAT(std::exchange(log.errors, {}), testing::ElementsAre("PET_NOT_OWNED"));
    const CharacterItem knight("knight");
    const BigInt powerBefore = CharacterHelper::calculateCombatPower(knight, false);
    pets.upgradePetLevel("owl", 2);
    // For all its name, it tells the level of the pet's level, not of its star.
    EXPECT_EQ(pets.getPetStarLevel("owl"), 3);
    EXPECT_NE(pets.activePetSeq()->content()->starLevel(), 3);
    EXPECT_EQ(CharacterHelper::calculateCombatPower(knight, false), powerBefore)
        << "a pet acts in battle but is no part of combat power";
    // The first pass checks the state as it was just changed and the second the state as it was
    // loaded. The attack is 100 * (1 + 1) = 200 both times; if loading applied the pet a second
    // time, the second pass would show it.
    for (int login = 0; login < 2; ++login) {
        EXPECT_EQ(pets.activePetSeq()->content()->level(), 3);
        EXPECT_EQ(attackOf("knight"), 200);
        EXPECT_EQ(PetModifiers::cumulatedPetModifiers()->at("PercentAddAttackDamage"), 1);
        saveAndRestart();
    }
    // Two restarts have gone by with the pet active. Loading it again must not count as a removal,
    // since listeners would then react to a change that the player never made.
    EXPECT_EQ(stageRestarts, 0);
    EXPECT_TRUE(pets.tryRemoveActivePet());
    EXPECT_EQ(stageRestarts, 1);
    saveAndRestart();
    EXPECT_FALSE(pets.activePetSeq()->hasContent());
}

TEST_F(GrowthTest, TraitsAddUpAndRefundWhatWasPaid) {
    start();
    auto& traits = TraitController::instance();
    const NoticePath dot = NotificationPath::getTraitNotificationPath("might");
    EXPECT_FALSE(isLit(dot));
    give({"currency(softCurrency,30)"});
    EXPECT_TRUE(isLit(dot));
    // Asks for five levels where two are left: the trait goes as far as it can and pays 20 of the
    // 30. The use count rises by the levels gained, 2, and not by the one call.
    traits.unlockTrait("might", 5);
    saveAndRestart();
    EXPECT_EQ(timesUsed("UpgradeTraitLevel-might"), 2);
    // 100 * (1 + 0.25 + 0.5) = 175: the actions of level 2 stay in force at level 3. The reward
    // bonus comes from level 3 alone.
    EXPECT_EQ(attackOf("knight"), 175);
    EXPECT_EQ(goldBonus(), 0.5f);
    // Ten softCurrency are left, enough for another step by price, but at the last level there is
    // none to buy, so the notice goes out.
    EXPECT_FALSE(isLit(dot));
    EXPECT_EQ(refusalOf(traits.unlockTrait("might", 1)), "MAX_LEVEL_REACHED");

    traits.resetAllTraits();
    EXPECT_EQ(owned("softCurrency"), 30);
    EXPECT_EQ(attackOf("knight"), 100);
    EXPECT_EQ(goldBonus(), 0);
}

TEST_F(GrowthTest, ATraitsQuoteIsWhatRaisingItWouldTakeOrWhyNot) {
    start();
    auto& traits = TraitController::instance();
    // The "To" form takes a target level and the other form a number of levels to add. A target of
    // 9 is cut to the last level, so the quote covers 2 levels and 2 * 10 softCurrency. Lacking
    // the money does not empty the quote: levels and costs are filled in beside the refusal.
    const TraitController::UnlockQuote beyond = traits.quoteUnlockTraitTo("might", 9);
    EXPECT_EQ(beyond.levels, 2);
    ASSERT_EQ(beyond.costs.size(), 1u);
    EXPECT_EQ(GameItemFactory::encode(*beyond.costs.front()), "currency(softCurrency,20)");
    EXPECT_TRUE(beyond.lacksOnlyCosts());
    EXPECT_EQ(refusalOf(traits.unlockTrait("might", 9)), beyond.refusal);

    give({"currency(softCurrency,15)"});
    // With 15 in hand, adding two levels would take 20 and is refused, while reaching level 2 is a
    // single step of 10 and is allowed. The raise then leaves 5, and the 5 given next make up
    // exactly the second step's price.
    EXPECT_FALSE(traits.quoteUnlockTrait("might", 2).isAllowed());
    const TraitController::UnlockQuote next = traits.quoteUnlockTraitTo("might", 2);
    EXPECT_TRUE(next.isAllowed());
    EXPECT_EQ(next.levels, 1);
    EXPECT_EQ(refusalOf(traits.unlockTrait("might", 1)), "");
    EXPECT_EQ(owned("softCurrency"), 5);

    give({"currency(softCurrency,5)"});
    EXPECT_EQ(refusalOf(traits.unlockTrait("might", 1)), "");
    // Refusals that money cannot cure: an unknown trait, a raise by nothing and a trait at its
    // last level. For these lacksOnlyCosts() has to be false, and the action must give the same
    // reason as its quote.
    const std::tuple<const char*, int, const char*> refused[] = {
        {"ghost", 1, "TRAIT_NOT_FOUND"}, {"might", 0, "TRAIT_INVALID_LEVEL_INC"}, {"might", 1, "MAX_LEVEL_REACHED"}};
    for (const auto& [traitId, levels, reason] : refused) {
        const TraitController::UnlockQuote quote = traits.quoteUnlockTrait(traitId, levels);
        EXPECT_EQ(quote.refusal, reason) << traitId << " " << levels;
        EXPECT_FALSE(quote.lacksOnlyCosts());
        EXPECT_EQ(refusalOf(traits.unlockTrait(traitId, levels)), reason);
    }
    EXPECT_EQ(timesUsed("UpgradeTraitLevel-might"), 2);
}

TEST_F(GrowthTest, AResetsQuoteIsTheRefundAndAllowsAResetOfNothing) {
    start();
    auto& traits = TraitController::instance();
    // Flattens a quote into one comparable value: the refund's items joined as text, whether a
    // trait was raised, and whether the reset is allowed. With nothing raised the refund is empty
    // and the reset is still allowed, so a caller that wants to hide a pointless reset must look
    // at anyRaised.
    const auto quoted = [&traits] {
        const TraitController::ResetQuote quote = traits.quoteResetAllTraits();
        std::string refund;
        for (const StackableItemPtr& item : quote.refund)
            refund += StackableItem::encode(*item);
        return std::tuple(refund, quote.anyRaised, quote.isAllowed());
    };
    EXPECT_EQ(quoted(), std::tuple("", false, true));
    EXPECT_EQ(refusalOf(traits.resetAllTraits()), "");
    give({"currency(softCurrency,30)"});
    traits.unlockTrait("might", 1);
    EXPECT_EQ(quoted(), std::tuple("currency(softCurrency,10)", true, true));
    EXPECT_EQ(traits.resetAllTraits().value().count(), 1);
    EXPECT_EQ(quoted(), std::tuple("", false, true));
    EXPECT_EQ(owned("softCurrency"), 30);
}

TEST_F(GrowthTest, FinishingARarityOfRelicsOpensTheNext) {
    start();
    auto& relics = RelicController::instance();
    give({"currency(hardCurrency,10)"});
    EXPECT_EQ(refusalOf(relics.summonRelic(-1)), "SANITY_CHECK_FAILED");
    // Each summon costs 2, so 10 hardCurrency pay for five and not for six. Horn is the one relic
    // of rarity 1, so the five draws are certain to be five horn shards, and the sums below hold
    // without fixing any random seed.
    EXPECT_TRUE(relics.quoteSummon(6).lacksOnlyCosts());
    EXPECT_TRUE(relics.quoteSummon(5).isAllowed());
    relics.summonRelic(5);
    EXPECT_EQ(relics.quoteLevelUp("ghost").refusal, "NOT_FOUND");
    EXPECT_TRUE(relics.quoteLevelUp("horn").isAllowed());
    // Recycling is for a relic at its last level; before that its shards are still needed to raise
    // it. The quote and the action refuse with the same reason.
    EXPECT_EQ(relics.quoteRecycle("horn").refusal, "RELIC_INVALID_RECYCLE_NOT_MAX_LEVEL");
    EXPECT_EQ(refusalOf(relics.recycle("horn")), "RELIC_INVALID_RECYCLE_NOT_MAX_LEVEL");
    EXPECT_EQ(relics.levelUpRelic("horn").value().total, 1);
    EXPECT_EQ(relics.quoteLevelUp("horn").refusal, "MAX_LEVEL_REACHED");
    const RelicController::RecycleQuote recycling = relics.quoteRecycle("horn");
    // One of the five shards paid for the level, which leaves four. Each returns the price of a
    // summon of its rarity, 2, so the refund is 4 * 2 = 8.
    EXPECT_EQ(recycling.shards, 4);
    ASSERT_EQ(recycling.refund.size(), 1u);
    EXPECT_EQ(GameItemFactory::encode(*recycling.refund.front()), "currency(hardCurrency,8)");
    relics.recycle("horn");
    EXPECT_EQ(relics.quoteRecycle("horn").refusal, "NOT_ENOUGH_COSTS");
    saveAndRestart();
    EXPECT_EQ(owned("hardCurrency"), 8);
    // Horn at its last level completes rarity 1, which moves the summons on to rarity 2. The
    // horn's bonus asks for the Tank class, so it doubles the knight's attack and leaves the
    // archer's at 100.
    EXPECT_EQ(relics.currentRarity().getValue(), 2);
    EXPECT_EQ(timesUsed("UpgradeRelicSummonLevel-2"), 1);
    EXPECT_EQ(attackOf("knight"), 200);
    EXPECT_EQ(attackOf("archer"), 100);

    give({"relicShard(crown,4)"});
    // A failed try still uses up its shard. One of the four goes here, and the repeated raise then
    // tries with the other three until none is left.
    EXPECT_FALSE(relics.levelUpRelicOnce("crown").value());
    EXPECT_EQ(relics.levelUpRelic("crown").value().total, 3);
    EXPECT_EQ(owned("crown", ItemTypes::RelicShard), 0);
}

TEST_F(GrowthTest, ASummonIsPaidForBeforeItLooksForARelicToDraw) {
    // Replaces the row of rarity 2 so that crown levels up for certain. With the table "hopeless"
    // it could never reach its last level, and the state this test needs would not come about.
    RelicRarityInfo last;
    last.rarity = 2;
    last.summonLevel = 2;
    last.summonCosts = {"currency(hardCurrency,3)"};
    last.levelTableId = "sure";
    addRows<RelicRarityInfo>({last});
    start();
    auto& relics = RelicController::instance();
    for (const char* relicId : {"horn", "crown"}) {
        give({std::string("relicShard(") + relicId + ",1)"});
        EXPECT_EQ(relics.levelUpRelic(relicId).value().successCount, 1) << relicId;
    }
    ASSERT_TRUE(relics.isAllMax(2));
    // With every relic finished, both reasons apply, and the price is checked first. Once the 3
    // hardCurrency are there, the other reason comes up, and that refusal leaves the money where
    // it was.
    EXPECT_EQ(refusalOf(relics.summonRelic(1)), "NOT_ENOUGH_COSTS");
    give({"currency(hardCurrency,3)"});
    EXPECT_EQ(refusalOf(relics.summonRelic(1)), "RELIC_ALL_RELIC_ARE_MAX_LEVEL");
    EXPECT_EQ(owned("hardCurrency"), 3);
}

TEST_F(GrowthTest, ASummonDrawsAlikeFromTheRelicsOfItsRarityNotYetAtTheirLastLevel) {
    start();
    auto& relics = RelicController::instance();
    // Joins relic and chance into one text, so a relic missing from the draw, or one too many,
    // fails the comparison. An empty text means that nothing can be drawn, be it because the
    // rarity is finished or because it does not exist.
    const auto rates = [&relics](int rarity) {
        std::string shown;
        for (const RelicController::DropRate& rate : relics.getDropRates(rarity))
            shown += rate.info->relicId + ":" + std::to_string(rate.chance) + " ";
        return shown;
    };
    EXPECT_EQ(rates(1), "horn:1.000000 ");
    EXPECT_EQ(rates(2), "crown:1.000000 ");
    EXPECT_EQ(rates(3), "");
    const RelicController::SummonProgress progress = relics.getSummonProgress(1);
    EXPECT_EQ(progress.goal, 2); // one relic, whose table ends at level 2
    EXPECT_FALSE(progress.isFinished(1));
    EXPECT_TRUE(progress.isFinished(2));
    EXPECT_TRUE(relics.getSummonProgress(3).isFinished(0)) << "a rarity without relics";
    EXPECT_EQ(relics.getAffordableSummonCount(100), 0);
    give({"currency(hardCurrency,10)", "relicShard(horn,4)"});
    // 10 hardCurrency at 2 a summon make 5, and the argument is an upper limit, so asking with 4
    // gives 4. After one summon and the move to rarity 2, the 8 that remain buy 8 / 3 = 2 whole
    // summons.
    EXPECT_EQ(relics.getAffordableSummonCount(100), 5);
    EXPECT_EQ(relics.getAffordableSummonCount(4), 4);
    relics.summonRelic(1);
    relics.levelUpRelic("horn");
    EXPECT_EQ(relics.currentRarity().getValue(), 2);
    EXPECT_EQ(rates(1), "");
    EXPECT_EQ(rates(2), "crown:1.000000 ");
    EXPECT_EQ(relics.getAffordableSummonCount(100), 2) << "at the next rarity's price";
}

TEST_F(GrowthTest, ARelicsShardsLevelItUpUntilItsLastLevelAndAreRecycledThen) {
    start();
    using Use = RelicController::ShardUse;
    // A record made without a level is at level 1, and 2 is horn's last level. A null stack and a
    // stack of zero both count as having no shards, whatever the relic's level.
    const RelicRecord fresh("horn");
    const RelicRecord finished("horn", 2);
    const StackableItemPtr some = GameItemFactory::decodeAs<StackableItem>("relicShard(horn,1)");
    const StackableItemPtr none = GameItemFactory::decodeAs<StackableItem>("relicShard(horn,0)");
    const std::tuple<const RelicRecord*, StackableItemPtr, Use> cases[] = {
        {&fresh, some, Use::LevelUp},    {&fresh, none, Use::None},    {&fresh, nullptr, Use::None},
        {&finished, some, Use::Recycle}, {&finished, none, Use::None},
    };
    for (const auto& [relic, shards, use] : cases)
        EXPECT_EQ(RelicController::getShardUse(*relic, shards), use) << relic->levelRecord.level();
}

TEST_F(GrowthTest, AFreeAndHopelessRelicLevelIsTriedOnce) {
    // With no cost, running out of shards can never end the repeated raise, and with no chance of
    // success neither can the last level. A single try has to be the limit, or the call would not
    // return.
    addLevels("hopeless", {{.level = 1}, {.level = 2}});
    start();
    give({"relicShard(crown,1)"});
    EXPECT_EQ(RelicController::instance().levelUpRelic("crown").value().total, 1);
}

TEST_F(GrowthTest, ARelicsRepeatedRaiseCountsItsLevelsEvenWhenNoneWasGained) {
    start();
    auto& relics = RelicController::instance();
    give({"relicShard(crown,1)"});
    // Fetched once and read after each raise, so the map has to follow later changes. The fallback
    // of -1 further down tells an entry that holds 0 from an entry that is missing.
    const auto levelUps = StatisticsController::instance().getStatisticsMap(StatisticsType::Statistics_UseFeature);
    EXPECT_FALSE(relics.levelUpRelicOnce("crown").value());
    EXPECT_FALSE(levelUps->containsKey("Relic-LevelUp-crown")) << "a single failed try counts nothing";
    give({"relicShard(crown,2)"});
    EXPECT_EQ(relics.levelUpRelic("crown").value().successCount, 0);
    EXPECT_EQ(levelUps->valueOr("Relic-LevelUp-crown", -1), 0);
}

TEST_F(GrowthTest, InfluenceMovesUpATierTogether) {
    start();
    auto& influence = InfluenceController::instance();
    const auto stepsFrom = [&](int tier) {
        const InfluenceController::TierSteps steps = influence.viewTier(tier);
        return std::vector<bool>{steps.hasPrevious, steps.hasNext, steps.isNextReached, steps.isCompleted};
    };
    EXPECT_EQ(InfluenceController::getTierRange().first, 1);
    EXPECT_EQ(InfluenceController::getTierRange().last, 2);
    EXPECT_EQ(stepsFrom(1), (std::vector<bool>{false, true, false, false})); // the next tier is not reached yet
    const InfluenceController::UpgradeQuote broke = influence.quoteUpgradeInfluenceLevel(InfluenceType::Attack, 9);
    // The raise is cut to the tier's last level, as with traits. Asking for none is refused with a
    // reason of its own.
    EXPECT_EQ(broke.levels, 2); // as far as the tier goes
    EXPECT_TRUE(broke.lacksOnlyCosts());
    EXPECT_EQ(refusalOf(influence.upgradeInfluenceLevel(InfluenceType::Attack, 9)), broke.refusal);
    EXPECT_EQ(influence.quoteUpgradeInfluenceLevel(InfluenceType::Attack, 0).refusal, "INFLUENCE_INVALID_LEVEL_INC");
    // 60 softCurrency are exactly what one tier takes: three kinds, two steps each, 10 a step.
    // Attack alone reaches 10 + 5 * 3 = 25, hence 125, and then has to wait: its next raise is
    // refused until defense and health have caught up.
    give({"currency(softCurrency,60)"});
    EXPECT_TRUE(influence.quoteUpgradeInfluenceLevel(InfluenceType::Attack, 9).isAllowed());
    influence.upgradeInfluenceLevel(InfluenceType::Attack, 9);
    EXPECT_EQ(attackOf("knight", false), 125);
    EXPECT_EQ(influence.quoteUpgradeInfluenceLevel(InfluenceType::Attack, 1).refusal, "MAX_LEVEL_REACHED");
    influence.upgradeInfluenceLevel(InfluenceType::Defense, 2);
    influence.upgradeInfluenceLevel(InfluenceType::Health, 2);
    saveAndRestart();
    EXPECT_EQ(influence.currentTier()->content(), 2);
    // Seen from tier 1, the next tier is now reached and this one completed; tier 2 has a tier
    // before it and none after. The attack is 100 + 100 = 200, so the second tier's value takes
    // the place of the first tier's 25.
    EXPECT_EQ(stepsFrom(1), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(stepsFrom(2), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(timesUsed("UpgradeInfluenceTier"), 1);
    EXPECT_EQ(attackOf("knight", false), 200);
    const CharacterItem knight("knight");
    // Both calls take the same hero and differ in the flag alone, so the 400 is what influence
    // adds to his combat power.
    EXPECT_EQ(CharacterHelper::calculateCombatPower(knight, true) -
                  CharacterHelper::calculateCombatPower(knight, false),
              BigInt(400));
}

TEST_F(GrowthTest, RecordsThatTheTablesHaveLostStayInTheSave) {
    // A save naming a pet, a trait, a relic, an influence tier and an influence kind that the
    // tables do not have. The tier 7 is read as the last level of the last tier there is, while
    // the unknown records must come through the login, a gift, a reset and a save.
    logIn(R"({"petGallery": {"pets": {"bat": {"templateId": "bat", "itemType": "pet"}}, "activePet": "bat"},
              "trait": [{"traitId": "luck"}], "relic": [{"relicId": "orb"}],
              "influence": [{"type": "Attack", "tier": 7}, {"type": "Luck", "tier": 1}]})");
    EXPECT_EQ(InfluenceController::instance().influenceMap()->at(InfluenceType::Attack)->levelRecord.level(), 3);
    EXPECT_EQ(InfluenceController::instance().influenceMap()->count(), 3); // the kinds that this version knows
    give({"pet(owl)"});
    EXPECT_EQ(refusalOf(TraitController::instance().resetAllTraits()), "");
    saveAndRestart();
    EXPECT_TRUE(records()["petGallery"]["pets"].contains("bat"));
    // Two records: the saved "luck" and one more for the trait that the tables do have.
    EXPECT_EQ(userData().getRecordCollection("trait").size(), 2u);
    EXPECT_TRUE(std::ranges::any_of(userData().getRecordCollection("influence"),
                                    [](const Json& record) { return record.getString("type") == "Luck"; }));
}

TEST_F(GrowthTest, ACodexRewardIsClaimedOnceAndGivesItsOwnTracksBonus) {
    start();
    auto& codex = CodexController::instance();
    const NoticePath dot = NotificationPath::getCodexPath("guard");
    EXPECT_EQ(refusalOf(codex.claimAllCodexSetRewards("guard").exception()), "NO_CLAIMABLE_ITEM");
    // At level 2 the knight meets the level objective but not the one that asks for star 3, so
    // claiming all yields a single reward.
    give({"character(knight,2)"});
    EXPECT_TRUE(isLit(dot));
    EXPECT_EQ(codex.claimAllCodexSetRewards("guard").value().count(), 1);
    saveAndRestart();
    EXPECT_FALSE(isLit(dot));
    // 100 * (1 + 0.5) = 150, read from the archer because a codex bonus reaches heroes other than
    // the one who earned it. The star's bonus would have given 1000.
    EXPECT_EQ(attackOf("archer"), 150);
    const auto& rewards = CodexCharacterInfo::manager().at("guard", "knight").rewards;
    EXPECT_EQ(refusalOf(codex.claimCodexReward("guard", "knight", rewards[0])), "CODEX_REWARD_CONDITION_NOT_COMPLETED");
    EXPECT_EQ(refusalOf(codex.claimCodexReward("guard", "knight", rewards[1])), "CODEX_REWARD_ALREADY_CLAIMED");
    EXPECT_EQ(owned("hardCurrency"), 2);
}

TEST_F(GrowthTest, ADishEndsOnTimeWhateverRestartsComeBetween) {
    start();
    auto& dishes = DailyDishController::instance();
    const NoticePath dot = NotificationPath::getDailyDishNotificationPath("stew");
    give({"currency(hardCurrency,9)"});
    dishes.useDailyDish("stew");
    // The dish is already running, so using all dishes skips it. The 5 hardCurrency left would
    // have paid its price of 4 again, which makes an unchanged purse a real check.
    dishes.useAllDailyDish();
    EXPECT_EQ(owned("hardCurrency"), 5);
    pass(300);
    saveAndRestart();
    // (100 + 15) * (1 + 1) = 230: the dish also doubles the attack that comes from influence. 300
    // of its 600 seconds are gone, and the restart neither renews nor drops the rest; the next 301
    // carry it past the end.
    EXPECT_EQ(attackOf("knight", false), 230);
    EXPECT_EQ(goldBonus(), 0.25f);
    EXPECT_FALSE(isLit(dot));
    pass(301);
    EXPECT_EQ(attackOf("knight", false), 115);
    EXPECT_EQ(goldBonus(), 0);
    EXPECT_TRUE(isLit(dot));
}

TEST_F(GrowthTest, AConsumableIsSpentOnlyWhenItWorks) {
    start();
    auto& consumables = ConsumableController::instance();
    give({"consumable(chest,3)", "consumable(dud,1)", "consumable(tonic,1)"});
    const Json before = records();
    // No amount, more than are owned, no choice made, and a choice beyond either end of the two
    // rewards. The dud's first action is valid and its second cannot be carried out, so the
    // unchanged records show that an earlier action leaves nothing behind when a later one fails.
    for (const UseConsumableParam& bad : std::vector<UseConsumableParam>{
             {"chest", 0, 0}, {"chest", 4, 0}, {"chest", 1}, {"chest", 1, 2}, {"chest", 1, -1}, {"dud", 1}}) {
        EXPECT_TRUE(consumables.useConsumable(bad).hasException());
        EXPECT_EQ(records(), before);
    }
    log.clear();
    // Choices count from 0, so 1 picks the hardCurrency. Three chests give 3 * 7 = 21, merged into
    // one item.
    EXPECT_EQ(consumables.useConsumable({"chest", 3, 1}).value().count(), 1);
    EXPECT_EQ(owned("hardCurrency"), 21);

    consumables.useConsumable({"tonic", 1});
    pass(300);
    saveAndRestart();
    EXPECT_EQ(attackOf("knight", false), 230);
    pass(301);
    EXPECT_EQ(attackOf("knight", false), 115);
    EXPECT_TRUE(userData().getRecordCollection("consumableRecords").empty());
}

TEST_F(GrowthTest, ARunningDishIsADishOfTheInventoryWhoseBonusHasTimeLeft) {
    // The tables above list stew as a daily dish but not as a consumable, so the test adds that
    // row. Without it stew would be as unknown here as "gone".
    addRows<ConsumableInfo>({{.templateId = "stew", .category = ConsumableCategory::Dish}});
    const DateTime now = SynchronizedTime::now();
    const DateTime later = now + TimeSpan::fromSeconds(60);
    EXPECT_TRUE(ConsumableController::isRunningDish({"stew", now, later}));
    EXPECT_FALSE(ConsumableController::isRunningDish({"stew", now, now - TimeSpan::fromSeconds(1)}));
    EXPECT_FALSE(ConsumableController::isRunningDish({"tonic", now, later}));  // not a dish
    EXPECT_FALSE(ConsumableController::isRunningDish({"potion", now, later})); // the potions' shared cooldown
    EXPECT_FALSE(ConsumableController::isRunningDish({"gone", now, later}));
}

TEST_F(GrowthTest, WithoutAChoiceTheFirstOwnedPotionInTheTablesOrderIsChosen) {
    // The orders run against the order of the gifts and include two traps: least comes before
    // small but is not owned yet, and stew comes first of all and is owned but is a dish.
    addRows<ConsumableInfo>({{.templateId = "big", .order = 2, .category = ConsumableCategory::Potion},
                             {.templateId = "small", .order = 1, .category = ConsumableCategory::Potion},
                             {.templateId = "least", .order = 0, .category = ConsumableCategory::Potion},
                             {.templateId = "stew", .order = -1, .category = ConsumableCategory::Dish}});
    start();
    OptionsController& options = OptionsController::instance();
    EXPECT_TRUE(ConsumableController::isPotion("small"));
    EXPECT_FALSE(ConsumableController::isPotion("stew"));
    ConsumableController::chooseOwnedPotionIfNone();
    EXPECT_EQ(options.usingPotionId(), ""); // none is owned
    give({"consumable(big,1)", "consumable(small,2)", "consumable(stew,1)"});
    ConsumableController::chooseOwnedPotionIfNone();
    EXPECT_EQ(options.usingPotionId(), "small");
    give({"consumable(least,1)"});
    ConsumableController::chooseOwnedPotionIfNone();
    EXPECT_EQ(options.usingPotionId(), "small"); // a choice stands
}

TEST_F(GrowthTest, OnlyAGeneralGoodThatIsLeftIsOfferedToBeOpenedAgain) {
    addRows<ConsumableInfo>({{.templateId = "box", .category = ConsumableCategory::GeneralGood}});
    start();
    give({"consumable(box,1)", "consumable(tonic,1)"});
    EXPECT_TRUE(ConsumableController::canOpenAgain("box"));
    EXPECT_FALSE(ConsumableController::canOpenAgain("tonic")); // a potion is not opened in a row
    EXPECT_FALSE(ConsumableController::canOpenAgain("gone"));
    InventoryController::instance().deductStackableItems(
        {GameItemFactory::decodeAs<StackableItem>("consumable(box,1)")});
    EXPECT_FALSE(ConsumableController::canOpenAgain("box"));
}

TEST_F(GrowthTest, ABonusEatenTwiceAtOnceLastsForBothAndOutlastsARestart) {
    start();
    give({"consumable(tonic,2)"});
    ASSERT_FALSE(ConsumableController::instance().useConsumable({"tonic", 2}).hasException());
    // Two tonics of 600 seconds make 1200. After 900 the bonus would be over if the second had
    // merely restarted the first, and the 301 that follow go past the full 1200.
    pass(900);
    saveAndRestart();
    EXPECT_EQ(attackOf("knight", false), 230);
    pass(301);
    EXPECT_EQ(attackOf("knight", false), 115);
}

using ShippedPotionTest = FeaturesTest;

// A potion's heal is a share of each fighter's own greatest health: one above the whole heals no more than the whole
// does, so potions that named such amounts were all alike.
TEST_F(ShippedPotionTest, EachHealsAShareOfHealthAndARarerOneMore) {
    loadShippedTables();
    // The map is sorted by rarity, so the loop below walks from the most common potion to the
    // rarest and can demand a strictly larger share at each step. Starting from 0, it also rejects
    // a share of nothing.
    std::map<int, float> shareByRarity;
    for (const ConsumableInfo& potion : ConsumableInfo::manager().values()) {
        if (potion.category != ConsumableCategory::Potion)
            continue;
        for (const std::string& action : potion.actions) {
            if (const Command heal = InfoUtil::parseCommand(action); heal.name == "HealHP")
                shareByRarity[potion.rarity] = std::stof(heal.args.at(0));
        }
    }
    // With fewer than two rarities there would be nothing to compare, and the test would pass
    // without having checked the rise.
    ASSERT_GE(shareByRarity.size(), 2U);
    float last = 0;
    for (const auto& [rarity, share] : shareByRarity) {
        EXPECT_GT(share, last) << rarity;
        EXPECT_LE(share, 1.F) << rarity;
        last = share;
    }
}

} // namespace
} // namespace Kelvo::Marchfall
