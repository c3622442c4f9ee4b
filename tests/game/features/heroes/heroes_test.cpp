/*
 * Plays heroes and their accessories through the gallery and accessory controllers: levels, stars,
 * shards, stories, quotes, notices and combat power. A test logs in, gives items written as text,
 * calls a controller and compares the refusal, the purse and the hero's encoded state, often after
 * a restart. Rows that a test adds or alters go into the tables before the login. Two tests listen
 * to a notice while several changes run inside one ChangeScope, since a notice has to settle at
 * the end of an operation and not flicker during it.
 */
#include "core/events/registration.h"
#include "core/futures/validation.h"
#include "core/observable/change_scope.h"
#include "core/observable/map.h"
#include "core/observable/seq.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/stackable_item.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "game/features/accessories/accessory_controller.h"
#include "game/features/features.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/heroes/character_item.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/support/features_test.h"
#include "game/info/accessory_info.h"
#include "game/info/character_info.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

class Heroes : public FeaturesTest {
protected:
    // Looks the hero up afresh on each call. A hero's item is replaced when he advances, so a
    // pointer kept from before goes on showing the old star; one test below relies on exactly
    // that.
    static CharacterItemPtr knight() { return gallery().tryGetCharacter("knight"); }
    static int shards() { return owned("knight", ItemTypes::CharacterShard); }
    static int dot(const NoticePath& path) { return NotificationController::instance().getNoticeCount(path); }
};

TEST_F(Heroes, LevellingPaysEveryRowAndStopsAtTheLast) {
    logIn();
    give({"character(knight,4)", "currency(softCurrency,5000)"});
    // The whole save as text. The four refusals that follow must leave it as it is, so a
    // controller has to check everything before it takes or writes anything.
    const std::string before = records().dump();
    EXPECT_EQ(refusalOf(gallery().upgradeCharacterLevel("knight", 7)), "MAX_LEVEL_REACHED");
    EXPECT_EQ(refusalOf(gallery().upgradeCharacterLevel("knight", 0)), "CHARACTER_INVALID_LEVEL_INC");
    // Both reasons apply here, and ownership is the one reported, so it is checked before the
    // number of levels.
    EXPECT_EQ(refusalOf(gallery().upgradeCharacterLevel("archer", 0)), "CHARACTER_NOT_OWNED");
    EXPECT_EQ(refusalOf(gallery().resetCharacterLevel("knight")), "NOT_ENOUGH_COSTS");
    EXPECT_EQ(records().dump(), before);

    EXPECT_EQ(refusalOf(gallery().upgradeCharacterLevel("knight", 6)), "");
    saveAndRestart();
    // Six steps from level 4 reach 10, the last level, at the star he started with. The 3900 are
    // the sum of the six rows' prices, and the use count rises by levels, so one call counts 6.
    EXPECT_EQ(GameItemFactory::encode(*knight()), "character(knight,10,1)");
    EXPECT_EQ(owned("softCurrency"), 5000 - 3900);
    EXPECT_EQ(timesUsed("UpgradeCharacterLevel-knight"), 6);
}

TEST_F(Heroes, AHerosQuotesAreWhatItsLevelAndStarWouldTakeOrWhyNot) {
    logIn();
    give({"character(knight,9,3)"});
    const auto quoted = [](const Quote& quote) {
        std::string prices;
        for (const StackableItemPtr& cost : quote.costs)
            prices += StackableItem::encode(*cost);
        return std::tuple(prices, quote.refusal);
    };
    const std::tuple<std::string, std::string> beyond = {"", "MAX_LEVEL_REACHED"};
    // A hero's raise is not cut down to the levels left: at level 9 of 10 a raise by two is
    // refused outright and has no price. One level is within reach, so its price is given even
    // though the player cannot pay it.
    EXPECT_EQ(quoted(knight()->quoteUpgrade(2)), beyond);
    const auto [price, refusal] = quoted(knight()->quoteUpgrade(1));
    EXPECT_EQ(refusal, "NOT_ENOUGH_COSTS");
    EXPECT_EQ(refusalOf(gallery().upgradeCharacterLevel("knight", 1)), refusal);
    EXPECT_FALSE(price.empty());
    EXPECT_EQ(quoted(knight()->quoteAdvanceStar()), beyond);
}

TEST_F(Heroes, TheStoryPaysOnceAndAResetRefundsTheLevels) {
    logIn();
    give({"character(knight,4,3)"});
    EXPECT_EQ(refusalOf(gallery().claimStory("knight")), "");
    EXPECT_EQ(refusalOf(gallery().claimStory("knight")), "CHARACTER_STORY_REWARD_ALREADY_CLAIMED");
    // The story's reward pays for the reset. The player was given nothing but the hero, and the
    // first test shows a reset refused for its cost, so claiming the story has to come first here.
    const CharacterGalleryController::ResetQuote reset = gallery().quoteResetCharacterLevel("knight");
    EXPECT_TRUE(reset.isAllowed());
    EXPECT_EQ(reset.refund.count(), 1);
    EXPECT_EQ(GameItemFactory::encode(*reset.refund.first()), "currency(softCurrency,600)");
    // An objective met when it is made still hears the reset that undoes it.
    const ObjectivePtr level = ConditionFactory::makeObjective("CharacterLevel(knight,4)");
    EXPECT_TRUE(level->isCompleted());
    EXPECT_EQ(refusalOf(gallery().resetCharacterLevel("knight")), "");
    // The level goes back to 1 and the star stays at 3. The refund is the 600 that the levels up
    // to 4 cost, even though this hero was given at level 4 and never paid for them.
    EXPECT_EQ(GameItemFactory::encode(*knight()), "character(knight,1,3)");
    EXPECT_FALSE(level->isCompleted());
    EXPECT_EQ(level->progress(), 1);
    EXPECT_EQ(owned("softCurrency"), 600);
    EXPECT_EQ(owned("hardCurrency"), 20);
    const CharacterGalleryController::ResetQuote again = gallery().quoteResetCharacterLevel("knight");
    EXPECT_EQ(again.refusal, "CHARACTER_CANNOT_RESET");
    // At level 1 there is nothing to reset. That is an ordinary state of the game and not a
    // caller's mistake, so the quote does not mark it as a sanity failure.
    EXPECT_FALSE(again.isSanityFailure);
    EXPECT_EQ(refusalOf(gallery().resetCharacterLevel("knight")), "CHARACTER_CANNOT_RESET");
    EXPECT_EQ(gallery().quoteResetCharacterLevel("archer").refusal, "CHARACTER_NOT_OWNED");
    EXPECT_EQ(refusalOf(gallery().advanceCharacterStar("knight")), "MAX_LEVEL_REACHED");
}

TEST_F(Heroes, ShardsBringTheHeroAndADuplicateIsAShard) {
    logIn();
    // The first shards bring the knight at level 1 and are all kept. The character that follows is
    // then a duplicate: its level 10 is ignored and it becomes one shard, so 4 + 1 = 5.
    give({"characterShard(knight,4)", "character(knight,10)"});
    EXPECT_EQ(knight()->level(), 1);
    EXPECT_EQ(shards(), 5);

    give({"character(archer,10)"});
    // Shards can be exchanged once their hero is at the last level. The archer was given at 10 and
    // passes; the knight at level 1 is refused, although he has shards to spare.
    EXPECT_EQ(refusalOf(gallery().exchangeUniversalCharacterShards("knight", 1)), "MAX_LEVEL_NOT_REACHED");
    EXPECT_EQ(refusalOf(gallery().exchangeUniversalCharacterShards("archer", 1)), "");
    EXPECT_EQ(owned("universalCharacterShard_1"), 1);
}

TEST_F(Heroes, TheDotFollowsOnlyThePresentStarsCost) {
    logIn();
    createNotificationMonitors();
    const NoticePath path = NotificationPath::getCharacterGalleryAdvancePath("knight");
    give({"characterShard(knight,10)"});
    saveAndRestart();
    EXPECT_EQ(dot(path), 1);
    EXPECT_EQ(refusalOf(gallery().advanceCharacterStar("knight")), "");
    // The second star took 10 shards and the third takes 20. Ten lit the dot before and must not
    // do so now; with twenty it lights again.
    give({"characterShard(knight,10)"});
    EXPECT_EQ(dot(path), 0);
    give({"characterShard(knight,10)"});
    EXPECT_EQ(dot(path), 1);
}

TEST_F(Heroes, InsideAnOperationTheDotIsSetOnceWhereTheHeroEndsIt) {
    logIn();
    createNotificationMonitors();
    const NoticePath path = NotificationPath::getCharacterGalleryAdvancePath("knight");
    give({"characterShard(knight,10)"});
    saveAndRestart();
    std::vector<int> told;
    const Registration listening =
        NotificationController::instance().registerListener([&](int count) { told.push_back(count); }, path);
    {
        // Holds changes back until the block ends. Within it the hero advances, which uses 10
        // shards, and gets 10 new ones, so he ends at star 2 with half of the next price. Checking
        // the dot before the scope closes would still show the old 1.
        const ChangeScope operation;
        EXPECT_EQ(refusalOf(gallery().advanceCharacterStar("knight")), "");
        give({"characterShard(knight,10)"});
        EXPECT_EQ(dot(path), 1); // as the operation found it, until it ends
    }
    EXPECT_EQ(dot(path), 0);
    // The listener hears the present count when it registers and then the one final change. A
    // longer list would mean that a state from the middle of the operation had leaked out.
    EXPECT_THAT(told, testing::ElementsAre(1, 0));
    give({"characterShard(knight,10)"}); // with the operation over, at once
    EXPECT_EQ(dot(path), 1);
}

TEST_F(Heroes, AStarUnlocksOneAccessoryOfATypeWhoseBonusCountsOnce) {
    // A copy of the ring under another id, so it has the same type and the same unlocking star. At
    // star 2 both would qualify, and just one accessory of a type may be given.
    AccessoryInfo twin = AccessoryInfo::manager().at("ring");
    twin.accessoryId = "band";
    addRows<AccessoryInfo>({twin});
    logIn();
    auto& accessories = AccessoryController::instance();
    give({"characterShard(knight,10)", "currency(hardCurrency,50)"});
    EXPECT_EQ(CharacterHelper::calculateCombatPower(*knight(), true), 200 + 400 + 10);
    const CharacterItemPtr oneStar = knight();
    EXPECT_EQ(CharacterHelper::createUnitStatTemplate(*oneStar).health, 1000);

    gallery().advanceCharacterStar("knight");
    EXPECT_THAT(accessories.accessoryMap()->keyList(), testing::ElementsAre("knight-ring"));
    EXPECT_EQ(CharacterHelper::createUnitStatTemplate(*knight()).health, 1250);
    // The record from before the advance, which the advance's result shows beside the new one, lacks the ring that
    // came with the second star.
    EXPECT_EQ(CharacterHelper::createUnitStatTemplate(*oneStar).health, 1000);
    EXPECT_EQ(refusalOf(accessories.upgradeAccessoryLevel("knight-ring")), "");
    EXPECT_EQ(refusalOf(accessories.upgradeAccessoryLevel("knight-ring")), "ACCESSORY_CANNOT_UPGRADE");

    // Taken before the restart and counted after it. If loading added the ring's bonus again
    // beside the old one, the count would be 2 and the combat power below too high.
    const auto modifiers = accessories.getCharacterAccessoryModifiers("knight");
    saveAndRestart();
    EXPECT_EQ(modifiers->count(), 1);
    EXPECT_EQ(CharacterHelper::calculateCombatPower(*knight(), true), 300 + 600 + 10);
}

TEST_F(Heroes, AnAccessorysDotFollowsItsNextLevelsCostAndTellsAnOperationsEndOnly) {
    logIn();
    createNotificationMonitors();
    const NoticePath path = NotificationPath::getCharacterGalleryAccessoryPath("knight", "ring");
    give({"character(knight,1,2)"});
    EXPECT_EQ(dot(path), 0);
    std::vector<int> shown; // what the dot showed, from now on
    const Registration listening = NotificationController::instance().registerListener(
        [&](int count) {
            // Keeps changes of the count and drops repeats, so the final comparison does not
            // depend on how often the same value is announced.
            if (shown.empty() || shown.back() != count)
                shown.push_back(count);
        },
        path);
    // The price is taken from the quote before the operation starts. Inside it, 5 hardCurrency
    // come in and the same 5 go out, so for a moment the ring could be paid for, and the listener
    // must not see that.
    const StackableList costs = AccessoryController::instance().quoteUpgradeAccessoryLevel("knight-ring").costs;
    {
        const ChangeScope operation;
        give({"currency(hardCurrency,5)"});
        InventoryController::instance().deductStackableItems(costs);
    }
    EXPECT_EQ(dot(path), 0);
    EXPECT_THAT(shown, testing::ElementsAre(0)); // never lit in between
    // With the operation over, at once.
    give({"currency(hardCurrency,5)"});
    EXPECT_EQ(dot(path), 1);
    EXPECT_EQ(refusalOf(AccessoryController::instance().upgradeAccessoryLevel("knight-ring")), "");
    EXPECT_EQ(dot(path), 0); // at its last level
    EXPECT_THAT(shown, testing::ElementsAre(0, 1, 0));
}

TEST_F(Heroes, AnAccessorysRaiseIsQuotedAndTheHerosSlotsFollowTheTypesHeOwns) {
    // Same prices and buff as the ring, but a different type and a later star. At star 2 the hero
    // therefore has one slot filled and one still locked, and the locked one is listed too.
    AccessoryInfo charm = AccessoryInfo::manager().at("ring");
    charm.accessoryId = "charm";
    charm.type = AccessoryType::Necklace;
    charm.unlockStarLevel = 3;
    addRows<AccessoryInfo>({charm});
    logIn();
    auto& accessories = AccessoryController::instance();
    EXPECT_EQ(accessories.quoteUpgradeAccessoryLevel("knight-ring").refusal, "ACCESSORY_NOT_OWNED");
    give({"character(knight,1,2)"});
    const auto slots = [&] {
        std::vector<std::pair<std::string, bool>> seen;
        for (const AccessoryController::Slot& slot : accessories.listSlots("knight"))
            seen.emplace_back(slot.info->accessoryId, slot.owned != nullptr);
        return seen;
    };
    EXPECT_THAT(slots(), testing::ElementsAre(std::pair("ring", true), std::pair("charm", false)));
    // A type he does not own yet counts as level 0, so the set stays at 0 however far the ring is
    // raised.
    EXPECT_EQ(accessories.getLowestAccessoryLevel("knight"), 0);

    // A level that the player cannot pay for is one that cannot be raised, and its price is still shown.
    const Quote poor = accessories.quoteUpgradeAccessoryLevel("knight-ring");
    EXPECT_EQ(poor.refusal, "ACCESSORY_CANNOT_UPGRADE");
    ASSERT_EQ(poor.costs.size(), 1u);
    EXPECT_EQ(GameItemFactory::encode(*poor.costs.front()), "currency(hardCurrency,5)");
    const std::string before = records().dump();
    EXPECT_EQ(refusalOf(accessories.upgradeAccessoryLevel("knight-ring")), "ACCESSORY_CANNOT_UPGRADE");
    EXPECT_EQ(records().dump(), before);
    give({"currency(hardCurrency,10)"});
    EXPECT_TRUE(accessories.quoteUpgradeAccessoryLevel("knight-ring").isAllowed());
    EXPECT_EQ(refusalOf(accessories.upgradeAccessoryLevel("knight-ring")), "");
    EXPECT_EQ(owned("hardCurrency"), 5);
    // The last level gives the same refusal as a lack of money, and here 5 hardCurrency are left,
    // so the code alone does not tell a caller which of the two it is.
    EXPECT_EQ(accessories.quoteUpgradeAccessoryLevel("knight-ring").refusal, "ACCESSORY_CANNOT_UPGRADE");

    // With every type owned, the set stands at the lowest of their levels.
    give({"characterShard(knight,20)"});
    // Star 3 brings the charm at level 0 while the ring is at 1, so the lowest is 0. The 5
    // hardCurrency left over from the ring pay for the charm's level, and with both at 1 the set
    // moves up.
    EXPECT_EQ(refusalOf(gallery().advanceCharacterStar("knight")), "");
    EXPECT_EQ(accessories.getLowestAccessoryLevel("knight"), 0);
    EXPECT_EQ(refusalOf(accessories.upgradeAccessoryLevel("knight-charm")), "");
    EXPECT_EQ(accessories.getLowestAccessoryLevel("knight"), 1);
    // Shows what a locked accessory would offer from its table row alone, without an owned item.
    // The buff names the ring because the charm was copied from it.
    const auto locked = AccessoryController::viewLocked(charm);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->maxLevel, 1);
    ASSERT_EQ(locked->costs.size(), 1u);
    EXPECT_EQ(GameItemFactory::encode(*locked->costs.front()), "currency(hardCurrency,5)");
    EXPECT_EQ(locked->firstLevel->buff, "PercentAddMaxHealth(ring,0.5)");
}

TEST_F(Heroes, ASquadMarchesWithTheUnitsOfItsStarAndAHeroAlone) {
    CharacterInfo loner = CharacterInfo::manager().at("knight");
    loner.squadTable.clear();
    EXPECT_EQ(CharacterHelper::tryGetSquadUnitCount(CharacterInfo::manager().at("pikemen"), 2), 5);
    // A star without a row in the squad's table yields no count rather than a guessed one. A hero
    // whose table is empty marches as one unit at any star.
    EXPECT_EQ(CharacterHelper::tryGetSquadUnitCount(CharacterInfo::manager().at("pikemen"), 4), std::nullopt);
    EXPECT_EQ(CharacterHelper::tryGetSquadUnitCount(loner, 4), 1);
}

TEST_F(Heroes, TheCollectionCountsAllButTheHiddenHeroes) {
    CharacterInfo secret = CharacterInfo::manager().at("archer");
    secret.characterId = "secret";
    // The copy differs from the archer in its id and this flag, so its absence from the list can
    // be due to nothing but being hidden.
    secret.hidden = true;
    addRows<CharacterInfo>({secret});
    std::vector<std::string> ids;
    for (const CharacterInfo* info : CharacterGalleryController::listCollectibleCharacters())
        ids.push_back(info->characterId);
    EXPECT_THAT(ids, testing::UnorderedElementsAre("knight", "archer", "pikemen"));
}

TEST_F(Heroes, WhatTheTablesNoLongerKnowStaysInTheSave) {
    logIn(R"({"characters": [{"templateId": "gone", "itemType": "character"}],
              "accessory": [{"templateId": "knight-gone", "itemType": "accessory"}]})");
    log.clear();
    give({"character(knight)"});
    // The gallery shows the knight alone, while the save holds two characters: unknown records are
    // left out of play but written back. The knight comes at star 1, too early for the ring, so
    // the single accessory record is still the unknown one.
    EXPECT_EQ(gallery().characterMap()->count(), 1);
    EXPECT_EQ(records()["characters"].asArray().size(), 2u);
    EXPECT_EQ(records()["accessory"].asArray().size(), 1u);
}

} // namespace
} // namespace Kelvo::Marchfall
