/*
 * Plays the game through its controllers in turns of a few seconds. Each turn lets the battle run,
 * reports a stage that was won, then claims, summons, levels, sees to the pets and the formation,
 * and at last considers the boss. The helpers keep nothing between turns; the members of
 * Autoplayer do, and they decide when a boss is worth a try. Pets and formation may restart the
 * stage, so the battle's state is asked for again after them.
 */
#include "playtest/autoplayer.h"

#include "core/futures/future.h"
#include "core/observable/collections.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/feature/feature_unlock_controller.h"
#include "framework/formation/formation_controller.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/options/options_controller.h"
#include "framework/quest/quest_controller.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/battle/effects/replaceable.h"
#include "game/battle/world/battle_presenter.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/features/formation/formation_capacity.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/heroes/character_item.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/features/stages/stage_reward_getter.h"
#include "game/features/stages/stage_util.h"
#include "game/info/character_info.h"
#include "game/info/formation_info.h"
#include "game/info/stage_info.h"

#include <ostream>

namespace Playtest {
namespace {

using namespace Dungeon;
using Team = std::vector<CharacterItemPtr>;

constexpr const char* formationKey = "default";
constexpr double secondsBetweenChores = 10;
/// What a person spends in the menus after each boss.
constexpr double secondsAfterBoss = 30;
// A team that tried the boss at a power of 1000 tries again from 1080 on.
constexpr double growthWorthAnotherTry = 1.08;
/// A knockback that lands after its caster died is logged as an error, and over hours of battle one always does.
constexpr const char* knockBackWithoutCaster = "Invalid targeting stats in resolveKnockBack";

/// For as long as it lives, the game may log that error without failing the script.
class ToleratedError {
public:
    // GameRun::checkLog compares this with the start of each logged error. There is room for one
    // text, and the destructor empties it instead of restoring an earlier one, so two of these
    // must not overlap.
    ToleratedError(GameRun& game, const char* error) : game(game) { game.toleratedError = error; }
    ~ToleratedError() { game.toleratedError.clear(); }
    ToleratedError(const ToleratedError&) = delete;
    ToleratedError& operator=(const ToleratedError&) = delete;

private:
    GameRun& game;
};

/// For as long as it lives, the battle goes on without its screens and answers its own popups. The screens come back
/// afterwards, bound again to the battle that runs then, so that a script can go on through them.
class WithoutBattleScreens {
public:
    // The exchange hands back the presenter that was active, and holding it here keeps it alive
    // until the destructor puts it back.
    WithoutBattleScreens() : screens(Installed<BattlePresenter>::exchange(std::make_shared<MutedBattlePresenter>())) {}
    ~WithoutBattleScreens() {
        // The old screens have to be active again before bindHome, or the muted presenter would be
        // bound instead. Without a world that has a stage there is nothing to bind them to.
        BattlePresenter::setActive(screens);
        if (WorldInstance* world = DungeonManager::getWorld(); world && world->hasStage())
            BattlePresenter::active().bindHome(*world);
    }
    WithoutBattleScreens(const WithoutBattleScreens&) = delete;
    WithoutBattleScreens& operator=(const WithoutBattleScreens&) = delete;

private:
    std::shared_ptr<BattlePresenter> screens;
};

CharacterGalleryController& gallery() {
    return CharacterGalleryController::instance();
}

Team currentTeam() {
    Team team;
    // Ids for which the gallery has no character are passed over, so the team can be shorter than
    // the formation's list.
    for (const std::string& id : FormationController::instance().getFormationGroup(formationKey)->at(1).characters)
        if (const CharacterItemPtr member = gallery().tryGetCharacter(id))
            team.push_back(member);
    return team;
}

double powerOf(const Team& team) {
    double power = 0;
    for (const CharacterItemPtr& member : team)
        power += CharacterHelper::calculateCombatPower(*member, false).toDouble();
    return power;
}

void claimRewards() {
    QuestController& quests = QuestController::instance();
    // New quests are asked for only once a completion has succeeded.
    for (const ActiveQuestRecord& quest : quests.activeQuestMap()->valueList())
        if (quest.isCompleted)
            quests.completeQuest(quest.activeQuestId).onSuccess([&quests] { quests.ensureActiveQuests(); });
    if (AchievementController::instance().isClaimableTraditionalAchievementsExist())
        AchievementController::instance().claimAllTraditionalAchievements();
    DailyAchievementController::instance().claimAllAchievements().value();
    DailyAchievementController::instance().claimAllProgressRewards().value();
    RepeatedAchievementController::instance().claimAllAchievements().value();
    for (const CharacterItemPtr& member : currentTeam())
        if (!gallery().isStoryClaimed(member->templateId()))
            gallery().claimStory(member->templateId()).value();
}

// The first page in table order, or null if the group has none.
const GachaInfo* firstPageOf(const std::string& groupId) {
    for (const GachaInfo& page : GachaInfo::manager().values())
        if (page.groupId == groupId)
            return &page;
    return nullptr;
}

/// Heroes with whatever pays; pets, once they have come, only with their own whistles.
void summon() {
    const GachaInfo* heroes = firstPageOf(GameSettingInfo::manager().getAsString("defaultGachaGroupId"));
    // The default group needs a page with at least one roll, as neither is checked. The last roll
    // is the one taken, and gacha() wants it by index: of three rolls, that is 2.
    const GachaRollInfo& roll = heroes->rollInfos.back();
    if (!CostHelper::validateEnoughCosts(roll.primaryCost, roll.secondaryCost).hasException())
        GachaController::instance().gacha(heroes->pageId, static_cast<int>(heroes->rollInfos.size()) - 1);

    const GachaInfo* pets = firstPageOf("PetGacha");
    if (!pets || !FeatureUnlockController::instance().isUnlocked("UI_Pet"))
        return;
    // From the last roll down to the first, stopping after one that can be paid, so a turn makes
    // one pet roll at most. Only the primary cost is looked at, which keeps other currencies out
    // of it.
    for (int index = static_cast<int>(pets->rollInfos.size()) - 1; index >= 0; --index)
        if (!CostHelper::validateEnoughCosts(std::vector{pets->rollInfos[index].primaryCost}).hasException())
            return static_cast<void>(GachaController::instance().gacha(pets->pageId, index));
}

/// The rarest pet follows the team, and the treats go to it.
void strengthenPets(WorldInstance& world) {
    PetGalleryController& pets = PetGalleryController::instance();
    std::vector<PetItemPtr> owned = pets.petMap()->valueList();
    if (owned.empty())
        return;
    // Stars come first because they count in the choice of the best pet below, which reads the map
    // again.
    for (const PetItemPtr& pet : owned)
        if (pet->canAdvanceStar())
            pets.advancePetStar(pet->templateId()).value();
    // Rarity decides and stars break ties: (4, 2) beats both (4, 1) and (3, 5).
    const auto promise = [](const PetItemPtr& pet) { return std::pair(pet->rarity(), pet->starLevel()); };
    const PetItemPtr best = std::ranges::max(pets.petMap()->valueList(), {}, promise);
    if (pets.equipActivePet(best->templateId()).value())
        world.restartStage(formationKey, 1);
    // One level at a time, with the active pet fetched anew, until it can't be upgraded or there
    // is none.
    while (const PetItemPtr active = pets.activePetSeq()->contentOr(nullptr)) {
        if (!active->canUpgrade())
            return;
        pets.upgradePetLevel(active->templateId(), 1).value();
    }
}

/// By what they would be worth at equal levels, with those who fight up close in front.
Team bestTeam() {
    const auto promise = [](const CharacterItemPtr& unit) {
        const CharacterInfo& info = unit->characterInfo();
        // A squad of one counts as much as a single hero (0.7 + 0.3), a squad of four 1.9 times as
        // much.
        const double soldiers = info.type == CharacterType::Squad ? 0.7 + 0.3 * unit->getSquadUnitCount() : 1;
        return CharacterHelper::calculateCombatPower(info, 50, unit->starLevel(), false).toDouble() * soldiers;
    };
    Team owned = gallery().characterMap()->valueList();
    std::ranges::stable_sort(owned, std::greater(), promise);

    const int slots = FormationCapacity::getSingleSeq(formationKey)->content();
    int heroesLeft = 0;
    // The last step whose capacity fits sets the number of heroes, so the steps must be in rising
    // order. With steps of 3 slots for 1 hero and 5 slots for 2, a team of 4 slots may have 1
    // hero.
    for (const FormationSizeUnlockInfo& step : FormationSizeInfo::manager().at(formationKey).unlockInfo)
        heroesLeft = step.capacity <= slots ? step.heroCount : heroesLeft;

    Team team;
    // Squads need only a free slot, while heroes also use up heroesLeft. With one hero allowed,
    // the ranking hero, hero, squad gives the first hero and the squad. The team stays short if
    // too few units qualify.
    for (const CharacterItemPtr& unit : owned)
        if (std::ssize(team) < slots && (unit->characterInfo().type == CharacterType::Squad || heroesLeft-- > 0))
            team.push_back(unit);
    // Lower values of class_ go to the front; being stable, the sort keeps the stronger first
    // within a class.
    std::ranges::stable_sort(team, {}, [](const CharacterItemPtr& unit) { return unit->characterInfo().class_; });
    return team;
}

/// Those who leave the team give their levels back, if the fee can be paid.
void fieldBestTeam(WorldInstance& world) {
    FormationRecord formation;
    for (const CharacterItemPtr& member : bestTeam())
        formation.characters.push_back(member->templateId());
    const Team before = currentTeam();
    // The same members in another order count as no change. Otherwise the stage could restart on
    // every turn and the battle would get nowhere.
    if (std::ranges::is_permutation(before, formation.characters, {}, &CharacterItem::templateId))
        return;

    // The fee is looked up again for each member, as the reset before may have used up what was
    // there. What the resets give back is there for strengthen() on the next turn, since it has
    // already run in this one.
    for (const CharacterItemPtr& member : before)
        if (std::ranges::count(formation.characters, member->templateId()) == 0 && member->level() > 10 &&
            CostHelper::hasEnough(gallery().characterResetLevelCosts()))
            gallery().resetCharacterLevel(member->templateId()).value();
    FormationController::instance().saveFormation(formation, 1, formationKey).value();
    world.restartStage(formationKey, 1);
}

void strengthen() {
    for (const CharacterItemPtr& unit : gallery().characterMap()->valueList())
        if (unit->canAdvanceStar())
            gallery().advanceCharacterStar(unit->templateId()).value();
    while (true) {
        // The team must not be empty, as min has no answer then. Choosing anew after each level
        // keeps the team even: 5, 7, 7 becomes 7, 7, 7 before anyone reaches 8. It ends when the
        // weakest can't be upgraded, even if another member could.
        const CharacterItemPtr weakest = std::ranges::min(currentTeam(), {}, &CharacterItem::level);
        if (!weakest->canUpgrade())
            return;
        gallery().upgradeCharacterLevel(weakest->templateId(), 1).value();
    }
}

// Null both without a world and while the world is in another state, such as a boss fight.
WorldInstance* worldInBattle() {
    WorldInstance* world = DungeonManager::getWorld();
    return world && world->isInState(WorldStateID::Battle) ? world : nullptr;
}

} // namespace

void Autoplayer::play(double minutes) {
    const WithoutBattleScreens screenless;
    OptionsController::instance().setAutoCombat(true);
    const ToleratedError tolerated(game, knockBackWithoutCaster);
    // The end is counted from the time already played, so calls add up. A turn cut short by
    // `continue` still counts its seconds: half a minute is three turns, whatever happens in them.
    for (const double end = secondsPlayed + 60 * minutes; secondsPlayed < end; secondsPlayed += secondsBetweenChores) {
        game.runFor(secondsBetweenChores);
        game.checkLog();
        // Comes before the check for battle, so that a win is noticed even while the world is in
        // another state.
        reportWin();
        if (!worldInBattle())
            continue;
        claimRewards();
        summon();
        strengthen();
        strengthenPets(*worldInBattle());
        if (!worldInBattle())
            continue;
        fieldBestTeam(*worldInBattle());
        fightBoss();
    }
}

void Autoplayer::fightBoss() {
    const StageInfo& goal = *StageUtil::getLatestStage();
    // Asks for the battle's state itself, as fielding a new team may just have restarted the
    // stage. nextTrySeconds holds the boss back for the pause after a win.
    if (!worldInBattle() || StageUtil::isStageCompleted(goal.worldId, goal.stage) || secondsPlayed < nextTrySeconds)
        return;
    // Moving to the stage takes up this turn; the try comes on a later one.
    if (!StageUtil::isCurrentStage(goal.worldId, goal.stage))
        return DungeonGameplayUtil::changeStage(goal.worldId, goal.stage);
    const double power = powerOf(currentTeam());
    if (power < powerAtLastTry * growthWorthAnotherTry)
        return;
    // Noted before the outcome is known, so a lost fight is repeated only after growth. A win sets
    // it back to 0 in reportWin, and then any power will do.
    powerAtLastTry = power;
    ++tries;
    worldInBattle()->tryGoToState(WorldStateID::FightBoss);
}

void Autoplayer::reportWin() {
    const StageInfo& goal = *StageUtil::getLatestStage();
    // Completion counts as one stage more, so that a last stage with none after it is reported
    // too. With `stage` at 5, a latest stage of 5 is a win only once completed (5 + 1 > 5), and a
    // latest stage of 6 is one at once.
    if (goal.stage + StageUtil::isStageCompleted(goal.worldId, goal.stage) <= stage)
        return;
    std::string team;
    for (const CharacterItemPtr& member : currentTeam())
        team += fmt::format(" r{}s{}L{}", member->characterInfo().rarity, member->starLevel(), member->level());
    if (const PetItemPtr pet = PetGalleryController::instance().activePetSeq()->contentOr(nullptr))
        team += fmt::format(", pet r{}s{}L{} of {}", pet->rarity(), pet->starLevel(), pet->level(),
                            PetGalleryController::instance().petMap()->count());
    out << fmt::format("stage {:3} after {:6.1f} min played and {:4.0f} h away, try {}:{}", stage, secondsPlayed / 60,
                       hoursRested, tries, team)
        << std::endl;
    // One stage per call; if the game is further ahead, the next turn reports the next one.
    ++stage;
    tries = 0;
    powerAtLastTry = 0;
    nextTrySeconds = secondsPlayed + secondsAfterBoss;
}

void Autoplayer::rest(double hours) {
    hoursRested += hours;
    // The rewards are for whole minutes, rounded down: 0.51 hours pay for 30. secondsPlayed stays
    // as it is, so the report tells play and rest apart.
    RewardDispatcher::dispatch(
        OfflineRewardUtil::getRewards(*StageUtil::getLatestStage(), static_cast<int>(hours * 60)));
}

} // namespace Playtest
