/*
 * Fields small formations and checks where their units stand, who leads them, how a squad shares
 * its strength and what a reset or a clear leaves behind. A unit is addressed by its slot in the
 * fielded list, and by a second index within a squad. Tests kill or hurt units directly, then read
 * the formation and its groups or listen to their events.
 */
#include "core/events/registration.h"
#include "core/futures/validation.h"
#include "game/battle/support/units_test.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Engine::Vec2;

class UnitFormationTest : public UnitsTest {
protected:
    // Counts over the units of all groups, so a result of 1 also shows that no former leader kept
    // the role. Empty slots hold a null group and add 0.
    int leaderCount() {
        int count = 0;
        for (const UnitGroupPtr& each : formation.unitGroups())
            count += each ? std::ranges::count_if(each->units(), &CharacterController::isLeader) : 0;
        return count;
    }
};

TEST_F(UnitFormationTest, IsCentredOnItsOriginAndMirroredWithItsLeader) {
    field({"knight", "", "", "", "archer"}); // three rows: the archer is one column back and one row down
    // The two units lie 9 apart in x and 8 in y, and the middle between them is the origin. Facing
    // left changes the sign of x only, so the rows stay as they were.
    EXPECT_EQ(character(0).position(), Vec2(4.5f, 4));
    EXPECT_EQ(character(4).position(), Vec2(-4.5f, -4));

    formation.updateFormationHorizontalFacing(-1);
    formation.moveToAveragePosition();
    EXPECT_EQ(character(0).position(), Vec2(-4.5f, 4));
    EXPECT_EQ(character(4).position(), Vec2(4.5f, -4));
    EXPECT_TRUE(character(4).isHorizontalFacingFlipped());
}

TEST_F(UnitFormationTest, TheLeadPassesOnUntilNobodyIsLeft) {
    // The 2 makes the knight's slot the leading one, and the first slot stays empty. Killing the
    // archer therefore changes nothing, and killing the knight leaves only the pikemen in slot 1
    // to take over.
    field({"", "pikemen", "knight", "archer"}, 2);
    int wipes = 0;
    formation.onAllUnitsDieEventOnce().AddOnce(this, [&] { ++wipes; });

    kill(character(3));
    EXPECT_EQ(formation.leaderIndex(), 2);
    kill(character(2));
    EXPECT_EQ(formation.leaderIndex(), 1);

    const Vec2 squadOrigin = group(1).groupOriginPosition();
    kill(character(1, 0));
    EXPECT_TRUE(character(1, 1).isLeader());
    // The squad's origin must not jump to the successor's own place when the lead changes within
    // the squad.
    EXPECT_EQ(group(1).groupOriginPosition(), squadOrigin);
    for (int index = 1; index < 4; ++index)
        kill(character(1, index));
    EXPECT_EQ(wipes, 1);
    EXPECT_FALSE(formation.isLeaderExist());

    formation.reset();
    // The reset revives the fallen and returns the lead to the slot chosen at fielding, taking it
    // from the soldier who held it last.
    EXPECT_EQ(formation.leaderIndex(), 2);
    EXPECT_EQ(leaderCount(), 1);
    EXPECT_EQ(group(1).totalAliveUnitCount(), 4);
}

TEST_F(UnitFormationTest, AMemberSquadElectsASuccessorWhoDoesNotLeadTheFormation) {
    field({"knight", "pikemen"});
    CharacterController* announced = nullptr;
    const Registration watch =
        group(1).onGroupLeaderChangeEvent().subscribe([&](CharacterController* unit) { announced = unit; });
    kill(*group(1).groupLeader());
    EXPECT_EQ(announced, &character(1, 1));
    // The successor leads its squad only. The knight is alive and remains the one unit that counts
    // as leader of the formation.
    EXPECT_EQ(leaderCount(), 1);
}

TEST_F(UnitFormationTest, ASquadSharesItsStrengthAndReportsItsHealth) {
    field({"pikemen"});
    // Four soldiers take a quarter each, so the squad's total stays at 1000, or 250 per soldier.
    // One death and a wound of 125 then leave 750 - 125 = 625.
    EXPECT_EQ(character(0).stat().SquadUnitDivisionMultiplier, 0.25f);
    EXPECT_EQ(group(0).totalMaxHealth(), 1000);

    BigInt total;
    int alive = 0;
    const RegistrationGroup watches{group(0).monitorTotalCurrentHealthChange([&](const BigInt& now) { total = now; }),
                                    group(0).monitorTotalAliveUnitCountChange([&](int now) { alive = now; })};
    kill(character(0, 3));
    hurt(character(0, 2), 125);
    EXPECT_EQ(total, 625);
    EXPECT_EQ(alive, 3);
}

TEST_F(UnitFormationTest, TheHealthLeftCountsWholeQuotientsOfTheLivingUnits) {
    field({"knight", "pikemen"});
    // The value is 1 or 0, never a fraction: the division drops the remainder, so 500 of 1000
    // gives 0, as does 249 of 250. The lowest living unit decides, and a dead one no longer
    // counts.
    EXPECT_EQ(group(0).minRemainHealthPercentage(), 1);
    EXPECT_EQ(group(1).minRemainHealthPercentage(), 1);

    hurt(character(0), 500); // a hero at half health
    EXPECT_EQ(group(0).minRemainHealthPercentage(), 0);
    hurt(character(1, 2), 1); // one soldier scratched
    EXPECT_EQ(group(1).minRemainHealthPercentage(), 0);
    kill(character(1, 2)); // the rest stand at full health
    EXPECT_EQ(group(1).minRemainHealthPercentage(), 1);
}

TEST_F(UnitFormationTest, ANewAccessoryKeepsTheLevelsGainedInBattle) {
    field({"knight"});
    give({"currency(softCurrency,100)", "characterShard(knight,10)"});
    ASSERT_FALSE(gallery().upgradeCharacterLevel("knight", 1).hasException());
    ASSERT_FALSE(gallery().advanceCharacterStar("knight").hasException());
    // The level and the star are gained after fielding, and the unit already in the field takes
    // them over without being fielded again.
    EXPECT_EQ(group(0).totalMaxHealth(), 2500);
}

TEST_F(UnitFormationTest, ClearingReturnsTheUnitsAndLeavesKeptGroupsHarmless) {
    field({"knight", "pikemen"});
    spawnEnemy({10, 0});
    runSeconds(3);
    // This pointer keeps the group alive past the clear. Such a group must then read as dead and
    // without a leader instead of leading back to units that are in the pool.
    const UnitGroupPtr kept = formation.unitGroups()[1];
    CharacterController& soldier = character(1);

    formation.clear();
    runSeconds(1);
    EXPECT_TRUE(soldier.inPool());
    EXPECT_EQ(WorldGrid::reservedCount(), 0);
    EXPECT_FALSE(kept->isAlive());
    EXPECT_EQ(kept->groupLeader(), nullptr);
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
