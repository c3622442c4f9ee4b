// Heroes, pets and enemies must have a row for every level, star and status that they can reach.

#include "content/tables/table_checks.h"
#include "core/containers/ordered_map.h"
#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "framework/tables/info_key_text.h"
#include "framework/tables/records/level_table_info.h"
#include "game/info/character_info.h"
#include "game/info/character_skill_display_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/character_stat_info.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/pet_info.h"
#include "game/info/pet_skill_info.h"
#include "game/info/pet_texts.h"
#include "game/info/squad_info.h"
#include "game/info/status_effect_info.h"

namespace ContentTools {
namespace {

using namespace Kelvo::Marchfall;
using namespace ZuGameEngine;
namespace StatusEffect = Dungeon::StatusEffect;

constexpr const char* statusLevelKey = "statusEffectLevel";

/// The level at which a skill with these parameters applies a status.
int statusLevelIn(const PropertyBlock& parameters, StatusEffect::Type type) {
    // The plain key is tried first and so wins: with `statusEffectLevel` 2 and the status's own
    // key at 5, the level is 2. A value that is no integer is passed over like a missing one, and
    // with neither key the level is 1.
    for (const std::string& key :
         {std::string(statusLevelKey), fmt::format("{}_{}", statusLevelKey, identifierOf(type))}) {
        if (const auto level = tryParseInt(parameters.getOrElse(key))) {
            return *level;
        }
    }
    return 1;
}

/// The level at which a tooltip shows it, which a "MapLv(status,parameter)" takes from another parameter.
int shownStatusLevelIn(const PropertyBlock& parameters, StatusEffect::Type type,
                       const std::vector<std::string>& mappings) {
    // The first mapping that fits decides, and it may name the status by identifier or by enum
    // name. If it points to a parameter with the value 3, the level is 3, whatever
    // `statusEffectLevel` says; if that parameter is absent, it is 1.
    for (const std::string& mapping : mappings) {
        const auto [name, args] = InfoUtil::parseCommand(mapping);
        if (name == "MapLv" && args.size() == 2 && (args[0] == identifierOf(type) || args[0] == enumName(type))) {
            return parameters.getInt(args[1], 1);
        }
    }
    return statusLevelIn(parameters, type);
}

// `member` is the field of the checked record that the problem is reported under, not a member of
// the status.
template <class Record>
void needStatus(const RowCheck<Record>& check, std::string_view member, StatusEffect::Type type, int level) {
    if (!StatusEffectInfo::manager().tryGetValue(type, level)) {
        check.fail(member, "there is no StatusEffectInfo for {} at level {}", enumName(type), level);
    }
}

template <class Record>
void checkNamedStatuses(const RowCheck<Record>& check, std::string_view member, const PropertyBlock& parameters) {
    // Looks only at keys made of `statusEffectLevel`, an underscore and a status. The plain key is
    // skipped because it names no status to look up.
    for (const auto& [key, value] : parameters.entries()) {
        if (before(key, '_') != statusLevelKey || key == statusLevelKey) {
            continue;
        }
        if (const auto number = EnumTables::findName(StatusEffect::identifierTable(), after(key, '_'), false)) {
            const auto type = static_cast<StatusEffect::Type>(*number);
            // The level comes from `statusLevelIn` and not from `value`, so that the row asked for
            // is the one the skill would use: a plain `statusEffectLevel` overrides the status's
            // own key here too.
            needStatus(check, member, type, statusLevelIn(parameters, type));
        } else if (const auto named = tryParseEnum<StatusEffect::Type>(after(key, '_'))) {
            // The enum name is recognised only to give a more helpful message. `statusLevelIn`
            // builds its key from the identifier, so a level under the enum name would never be
            // read.
            check.fail(member, "'{}' must end in the status's identifier, {}", key, identifierOf(*named));
        } else {
            check.fail(member, "'{}' does not end in the identifier of a status", key);
        }
    }
}

/// A skill needs parameters for every star of its owner, and a status row for each level that those name.
template <class Skill, class Owner>
void checkStarRows(const Skill& skill, const RowCheck<Skill>& check, const Owner* owner) {
    const auto hasRow = [&](int star) { return skill.statInfos.contains(star); };
    // Without an owner there are no stars to compare with, so this check is skipped, but the
    // status rows below are still checked. Only the first missing star is reported.
    if (const auto star = owner ? firstMissing(levelsOf(owner->starLevelTable), hasRow) : std::nullopt) {
        check.fail("statInfos", "the skill {} has no row for star {}", infoKeyText(skill._key()), *star);
    }
    for (const auto& [star, row] : skill.statInfos) {
        checkNamedStatuses(check, "statInfos", row.extraData);
    }
}

// `Skill` cannot be deduced from the arguments, so it comes first and callers name it. The display
// row is paired with the skill that has the same key.
template <class Skill, class Display>
void checkSkillDisplay(const Display& display, const RowCheck<Display>& check) {
    const Skill* skill = Skill::manager().tryGetValue(display._key());
    if (!skill) {
        return check.fail("skillIndex", "there is no {} {}", Skill::layout().name(), infoKeyText(display._key()));
    }
    // Each shown status is checked against every star row, since the level may differ from star to
    // star: two statuses and five stars make ten lookups. The level is the one the tooltip shows,
    // which a mapping can make different from the one applied.
    for (const StatusEffect::Type type : display.displayStatusTypes) {
        for (const auto& [star, row] : skill->statInfos) {
            needStatus(check, "displayStatusTypes", type,
                       shownStatusLevelIn(row.extraData, type, display.propertyMappings));
        }
    }
}

// Each of the three tables is looked up by itself, so a missing one does not keep the others from
// being checked.
void checkHeroStats(const CharacterInfo& hero, const RowCheck<CharacterInfo>& check) {
    if (const auto* stats = check.need<CharacterStatInfo>("statTable", hero.statTable)) {
        // The level table says which levels the hero can reach, and the stat table must have a row
        // for each. Only the first gap is reported, to keep one short table from filling the log.
        if (const auto level =
                firstMissing(levelsOf(hero.levelTable), [&](int wanted) { return stats->findLevel(wanted); })) {
            check.fail("statTable", "CharacterStatInfo '{}' has no row for level {}", stats->key, *level);
        }
    }
    if (const auto* factors = check.need<CharacterStarStatInfo>("starStatTable", hero.starStatTable)) {
        if (const auto star =
                firstMissing(levelsOf(hero.starLevelTable), [&](int wanted) { return factors->findStar(wanted); })) {
            check.fail("starStatTable", "CharacterStarStatInfo '{}' has no row for star {}", factors->key, *star);
        }
    }
    // A hero has a single rarity, so one row is enough here, where levels and stars need a whole
    // range.
    const auto* factors = check.need<CharacterRarityStatInfo>("rarityStatTable", hero.rarityStatTable);
    if (factors && !factors->findRarity(hero.rarity)) {
        check.fail("rarityStatTable", "CharacterRarityStatInfo '{}' has no row for rarity {}", factors->key,
                   hero.rarity);
    }
}

// Stops at the first star that fails, so a squad gives at most one message from this loop. If the
// formation is not found, `shape` is null and the soldier counts are still checked, just not
// against the slots.
void checkSquad(const CharacterInfo& squad, const RowCheck<CharacterInfo>& check) {
    const auto* shape = check.need<CharacterSquadFormationInfo>("squadFormationType", squad.squadFormationType);
    for (const int star : levelsOf(squad.starLevelTable)) {
        const CharacterSquadUnitInfo* size = CharacterSquadUnitInfo::manager().tryGetValue(squad.squadTable, star);
        if (!size || size->unitCount < 1) {
            return check.fail("squadTable", "CharacterSquadUnitInfo '{}' has no soldiers for star {}", squad.squadTable,
                              star);
        }
        // Every soldier needs a slot of its own: five soldiers fit a formation of five slots, a
        // sixth is refused. `std::ssize` is signed, which keeps the comparison with the count
        // signed.
        if (shape && size->unitCount > std::ssize(shape->slotInfos)) {
            return check.fail("squadFormationType", "'{}' has too few slots for {} soldiers", shape->type,
                              size->unitCount);
        }
    }
}

// The tables found are not used; the calls are made for what `need` reports. The word `template`
// is required because the type of `check` depends on `Record`.
template <class Record>
void needLevelTables(const Record& unit, const RowCheck<Record>& check) {
    check.template need<LevelTableInfo>("levelTable", unit.levelTable);
    check.template need<LevelTableInfo>("starLevelTable", unit.starLevelTable);
}

void checkHero(const CharacterInfo& hero, const RowCheck<CharacterInfo>& check) {
    check.refuseDash("characterId", hero.characterId);
    needLevelTables(hero, check);
    checkHeroStats(hero, check);
    // Squads are rows of `CharacterInfo` too, so they go through the same level and stat checks as
    // heroes before their own.
    if (hero.type == CharacterType::Squad) {
        checkSquad(hero, check);
    }
}

void checkHeroSkill(const CharacterSkillInfo& skill, const RowCheck<CharacterSkillInfo>& check) {
    checkStarRows(skill, check, check.need<CharacterInfo>("characterId", skill.characterId));
}

void checkDeployBonus(const HeroDeployBonusSkillInfo& bonus, const RowCheck<HeroDeployBonusSkillInfo>& check) {
    checkStarRows(bonus, check, check.need<CharacterInfo>("characterId", bonus.characterId));
    // The status stands in a field of its own here, not in the name of a parameter, so the key
    // search in `checkStarRows` would not find it. A star row without a level parameter needs the
    // status at level 1.
    for (const auto& [star, row] : bonus.statInfos) {
        needStatus(check, "statusType", bonus.statusType, statusLevelIn(row.extraData, bonus.statusType));
    }
}

void checkPetSkill(const PetSkillInfo& skill, const RowCheck<PetSkillInfo>& check) {
    checkStarRows(skill, check, check.need<PetInfo>("petId", skill.petId));
    if (!skill.cooldown) {
        check.fail("cooldown", "a pet's skill needs a cooldown");
    }
}

void checkPetEffect(const PetCollectionEffectInfo& effect, const RowCheck<PetCollectionEffectInfo>& check) {
    const auto* pet = check.need<PetInfo>("petId", effect.petId);
    // The rows carry no level number: their position is the level, counted from 1. Ten rows cover
    // levels 1 to 10, and a pet that reaches level 11 is reported.
    const auto hasRow = [&](int level) { return level <= std::ssize(effect.levelInfos); };
    if (const auto level = pet ? firstMissing(levelsOf(pet->levelTable), hasRow) : std::nullopt) {
        check.fail("levelInfos", "the effect {} has no row for level {}", infoKeyText(effect._key()), *level);
    }
}

void checkEnemy(const EnemyInfo& enemy, const RowCheck<EnemyInfo>& check) {
    check.need<EnemyStatInfo>("enemyStatId", enemy.enemyStatId);
}

// An enemy's skill has one block of parameters instead of star rows, so the key search runs on it
// directly.
void checkEnemySkill(const EnemySkillInfo& skill, const RowCheck<EnemySkillInfo>& check) {
    checkNamedStatuses(check, "extraData", skill.extraData);
}

/// A hero's or squad's skill text, or a boss's: the boss's come without star rows, and so without shown statuses.
void checkUnitSkillDisplay(const CharacterSkillDisplayInfo& display, const RowCheck<CharacterSkillDisplayInfo>& check) {
    // An id that is both a character and an enemy counts as a character. One that is neither takes
    // the ordinary path below, which reports the skill if it is missing.
    if (!CharacterInfo::manager().tryGetValue(display.characterId) &&
        EnemyInfo::manager().tryGetValue(display.characterId)) {
        if (!EnemySkillInfo::manager().tryGetValue(display._key()))
            return check.fail("skillIndex", "there is no EnemySkillInfo {}", infoKeyText(display._key()));
        // Shown statuses are checked through star rows, which a boss's skill lacks, so they are
        // refused here instead of going unchecked.
        if (!display.displayStatusTypes.empty())
            return check.fail("displayStatusTypes", "a boss's skill text shows no statuses");
        return;
    }
    checkSkillDisplay<CharacterSkillInfo>(display, check);
}

} // namespace

// The checks look rows up in the game's managers, so this must run after `TableSet::install` has
// filled them. Checks that are templates are named with all their types, since they are passed as
// functions and not called here.
void checkUnitTables(TableSet& tables) {
    checkEach(tables, checkHero);
    checkEach(tables, checkHeroSkill);
    checkEach(tables, checkUnitSkillDisplay);
    checkEach(tables, checkDeployBonus);
    checkEach(tables, checkSkillDisplay<HeroDeployBonusSkillInfo, HeroDeploySkillDisplayInfo>);
    // For pets themselves only the two level tables are required; their skills and collection
    // effects are checked by the entries that follow.
    checkEach(tables, needLevelTables<PetInfo>);
    checkEach(tables, checkPetSkill);
    checkEach(tables, checkSkillDisplay<PetSkillInfo, PetSkillDisplayInfo>);
    checkEach(tables, checkPetEffect);
    checkEach(tables, checkEnemy);
    checkEach(tables, checkEnemySkill);
}

} // namespace ContentTools
