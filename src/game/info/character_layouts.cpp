// The members of the records of heroes, squads and pets in file order.
// Files written for an older layout still load, as long as new members are only added at the end.

#include "framework/tables/define_layout.h"
#include "framework/tables/define_record_texts.h"
#include "framework/tables/records/level_table_info.h"
#include "game/info/character_info.h"
#include "game/info/character_skill_display_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/character_stat_info.h"
#include "game/info/character_texts.h"
#include "game/info/codex_info.h"
#include "game/info/formation_info.h"
#include "game/info/pet_skill_info.h"
#include "game/info/pet_texts.h"
#include "game/info/squad_info.h"

namespace Kelvo::Marchfall::Info {
namespace {

// The dotted spelling of the C++ namespace that encloses these records. It stands above the first
// RECORD_LAYOUT, so a macro that expands to this name finds it. In the lists below an entry's
// place counts, not just its name, and a member may take up more than one place.
// CharacterSkillStatInfo and PetSkillStatInfo list star twice, first with copyNamed("index"), so
// three entries describe two members. HeroDeployBonusSkillStatInfo does the same with extraData
// and has four entries for two members. Dropping an entry that looks like a duplicate would shift
// all that follow it.
constexpr std::string_view layoutNamespace = "Kelvo.Marchfall.Info";

} // namespace

// clang-format off
#define STAT_FACTOR_MEMBERS \
    MEMBER(attack), \
    MEMBER(defense), \
    MEMBER(health), \
    MEMBER(criticalChance), \
    MEMBER(criticalResist), \
    MEMBER(criticalDamageMultiplier), \
    MEMBER(vulnerableHitChance), \
    MEMBER(vulnerableHitDamageMultiplier), \
    MEMBER(damageReductionChance), \
    MEMBER(damageReductionMultiplier), \
    MEMBER(accuracy), \
    MEMBER(evasion), \
    MEMBER(moveSpeed), \
    MEMBER(attackRange)

// Shared by the display records of heroes' skills, deploy bonuses and pets' skills, so a change
// here alters three file formats at once. The places differ by what precedes the macro: iconName
// is the fifth entry for CharacterSkillDisplayInfo and PetSkillDisplayInfo, but the sixth for
// HeroDeploySkillDisplayInfo, which has effectAreaDeployIndex in front. The macro closes each of
// the three lists, so a member added at its end is also the last of each record. Once a record
// lists a member of its own after the macro, that no longer holds. STAT_FACTOR_MEMBERS closes its
// two lists in the same way.
#define SKILL_DISPLAY_MEMBERS \
    MEMBER(displayName), \
    MEMBER(description), \
    MEMBER(iconName).holds(TextUse::sprite), \
    MEMBER(displayStatusTypes), \
    MEMBER(propertyMappings)

// The entries follow the struct's members except for the four texts. Those sit in
// CharacterInfo::Texts, behind the struct's last member, yet the file has them in places 13 to 16,
// between starLevelTable and greetingEventName. Moving them to match the struct would break the
// reading of existing files. A new member belongs after hidden, the 25th entry, even if the struct
// declares it elsewhere. The squadTable entry names no target with refersTo, unlike the stat
// tables beside it, because its text is just half of a CharacterSquadUnitInfo key; the star is the
// other half.
RECORD_LAYOUT(CharacterInfo,
    MEMBER(characterId).required(),
    MEMBER(type),
    MEMBER(class_),
    MEMBER(rarity),
    MEMBER(affiliationId).refersTo<AffiliationInfo>(),
    MEMBER(attackSpeed),
    MEMBER(squadTable),
    MEMBER(statTable).refersTo<CharacterStatInfo>(),
    MEMBER(rarityStatTable).refersTo<CharacterRarityStatInfo>(),
    MEMBER(starStatTable).refersTo<CharacterStarStatInfo>(),
    MEMBER(levelTable).refersTo<LevelTableInfo>(),
    MEMBER(starLevelTable).refersTo<LevelTableInfo>(),
    TEXT_MEMBER(displayName),
    TEXT_MEMBER(description),
    TEXT_MEMBER(gachaGreetings),
    TEXT_MEMBER(greetings),
    MEMBER(greetingEventName).holds(TextUse::sound),
    MEMBER(gachaVOEventName).holds(TextUse::sound),
    MEMBER(portraitPath).holds(TextUse::sprite),
    MEMBER(portraitTemplatePath).holds(TextUse::template_),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(templatePath).holds(TextUse::template_),
    MEMBER(modelPath).holds(TextUse::template_),
    MEMBER(squadFormationType).refersTo<CharacterSquadFormationInfo>(),
    MEMBER(hidden))

RECORD_LAYOUT(CharacterStoryInfo,
    MEMBER(characterId).required().refersTo<CharacterInfo>(),
    MEMBER(story),
    MEMBER(rewards).holds(TextUse::item))

RECORD_LAYOUT(AffiliationInfo,
    MEMBER(affiliationId).required(),
    MEMBER(displayName),
    MEMBER(backgroundPath).holds(TextUse::sprite),
    MEMBER(iconName).holds(TextUse::sprite))

RECORD_LAYOUT(CharacterStatLevelInfo,
    MEMBER(level),
    MEMBER(attack),
    MEMBER(defense),
    MEMBER(health),
    MEMBER(criticalChance),
    MEMBER(criticalResist),
    MEMBER(criticalDamageMultiplier),
    MEMBER(vulnerableHitChance),
    MEMBER(vulnerableHitDamageMultiplier),
    MEMBER(damageReductionChance),
    MEMBER(damageReductionMultiplier),
    MEMBER(accuracy),
    MEMBER(evasion),
    MEMBER(moveSpeed),
    MEMBER(attackRange))

RECORD_LAYOUT(CharacterStatInfo, MEMBER(key).required(), MEMBER(levelInfos))

RECORD_LAYOUT(CharacterRarityInfo, MEMBER(rarity), STAT_FACTOR_MEMBERS)

RECORD_LAYOUT(CharacterRarityStatInfo, MEMBER(key).required(), MEMBER(rarityInfos))

RECORD_LAYOUT(CharacterStarInfo, MEMBER(star), STAT_FACTOR_MEMBERS)

RECORD_LAYOUT(CharacterStarStatInfo, MEMBER(key).required(), MEMBER(starInfos))

RECORD_LAYOUT(CharacterRarityStarInfo,
    MEMBER(rarity),
    MEMBER(star),
    MEMBER(attack),
    MEMBER(defense),
    MEMBER(health),
    MEMBER(criticalChance),
    MEMBER(criticalDamageMultiplier),
    MEMBER(accuracy),
    MEMBER(evasion),
    MEMBER(moveSpeed))

RECORD_LAYOUT(CodexInfo,
    MEMBER(codexId).required(),
    MEMBER(displayOrder),
    MEMBER(displayName),
    MEMBER(templatePath).holds(TextUse::template_),
    MEMBER(characterIds).refersTo<CharacterInfo>())

RECORD_LAYOUT(CodexRewardInfo,
    MEMBER(order),
    MEMBER(type),
    MEMBER(reward).holds(TextUse::item),
    MEMBER(objective).holds(TextUse::objective),
    MEMBER(modifier),
    MEMBER(title),
    MEMBER(description))

RECORD_LAYOUT(CodexCharacterInfo,
    MEMBER(codexId).refersTo<CodexInfo>(),
    MEMBER(characterId).refersTo<CharacterInfo>(),
    MEMBER(rewards))

RECORD_LAYOUT(CharacterSkillStatInfo, MEMBER(star).copyNamed("index"), MEMBER(star), MEMBER(extraData))

RECORD_LAYOUT(CharacterSkillInfo,
    MEMBER(characterId).required().refersTo<CharacterInfo>(),
    MEMBER(skillIdx),
    MEMBER(skillRange),
    MEMBER(statInfos))

// The rows speak of heroes' and squads' skills, and of bosses' too: the content check sees that each names a skill.
RECORD_LAYOUT(CharacterSkillDisplayInfo,
    MEMBER(characterId),
    MEMBER(skillIndex),
    SKILL_DISPLAY_MEMBERS)

RECORD_LAYOUT(HeroDeployBonusSkillStatInfo,
    MEMBER(star).copyNamed("index"),
    MEMBER(extraData).copyNamed("getPropertyBlock"),
    MEMBER(star),
    MEMBER(extraData))

RECORD_LAYOUT(HeroDeployBonusSkillInfo,
    MEMBER(characterId).required().refersTo<CharacterInfo>(),
    MEMBER(skillIdx),
    MEMBER(trigger),
    MEMBER(statusType),
    MEMBER(positions),
    MEMBER(statInfos))

RECORD_LAYOUT(HeroDeploySkillDisplayInfo,
    MEMBER(characterId).refersTo<CharacterInfo>(),
    MEMBER(skillIndex),
    MEMBER(effectAreaDeployIndex),
    SKILL_DISPLAY_MEMBERS)

RECORD_LAYOUT(CharacterSquadSlotInfo,
    MEMBER(index).between(0, LayoutBounds::slots),
    MEMBER(slot))

RECORD_LAYOUT(CharacterSquadFormationInfo,
    MEMBER(type).required(),
    MEMBER(rowCount).between(0, LayoutBounds::slots),
    MEMBER(columnCount).between(0, LayoutBounds::slots),
    MEMBER(unitSpacing),
    MEMBER(slotInfos).required())

RECORD_LAYOUT(CharacterSquadUnitInfo,
    MEMBER(key),
    MEMBER(star).between(0, LayoutBounds::levels),
    MEMBER(unitCount).between(0, LayoutBounds::slots))

RECORD_LAYOUT(FormationCapacityUnlockConditionInfo,
    MEMBER(capacity).between(0, LayoutBounds::slots),
    MEMBER(condition).holds(TextUse::condition),
    MEMBER(displayStage))

RECORD_LAYOUT(FormationCapacityUnlockInfo, MEMBER(key).required(), MEMBER(infos))

RECORD_LAYOUT(FormationSizeUnlockInfo,
    MEMBER(capacity).between(0, LayoutBounds::slots),
    MEMBER(count).between(0, LayoutBounds::slots),
    MEMBER(heroCount).between(0, LayoutBounds::slots))

RECORD_LAYOUT(FormationSizeInfo,
    MEMBER(key).required(),
    MEMBER(row).between(0, LayoutBounds::slots),
    MEMBER(column).between(0, LayoutBounds::slots),
    MEMBER(heroCount).between(0, LayoutBounds::slots),
    MEMBER(unlockInfo))

RECORD_LAYOUT(PetInfo,
    MEMBER(petId).required(),
    MEMBER(rarity),
    MEMBER(maxLevel).between(0, LayoutBounds::levels),
    MEMBER(starTable),
    MEMBER(levelTable).refersTo<LevelTableInfo>(),
    MEMBER(starLevelTable).refersTo<LevelTableInfo>(),
    TEXT_MEMBER(displayName),
    TEXT_MEMBER(description),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(templatePath).holds(TextUse::template_),
    MEMBER(portraitPath).holds(TextUse::sprite),
    MEMBER(modelPath).holds(TextUse::template_),
    MEMBER(hidden))

RECORD_LAYOUT(PetSkillStatInfo, MEMBER(star).copyNamed("index"), MEMBER(star), MEMBER(extraData))

RECORD_LAYOUT(PetSkillInfo,
    MEMBER(petId).refersTo<PetInfo>(),
    MEMBER(skillIdx),
    MEMBER(skillRange),
    MEMBER(cooldown),
    MEMBER(castCondition),
    MEMBER(statInfos))

RECORD_LAYOUT(PetSkillDisplayInfo, MEMBER(petId).refersTo<PetInfo>(), MEMBER(skillIndex), SKILL_DISPLAY_MEMBERS)

RECORD_LAYOUT(PetCollectionEffectInfo, MEMBER(petId).refersTo<PetInfo>(), MEMBER(starLevel), MEMBER(levelInfos))
// clang-format on

} // namespace Kelvo::Marchfall::Info

// Instantiated here because character_texts.h makes Texts a complete type in this file. Code that
// includes just character_info.h sees a forward declaration, and can't compile anything that needs
// the size or the members of Texts. The line stands outside the namespace block above, since an
// explicit instantiation must appear in a namespace that encloses its template, and
// Kelvo::Marchfall::Info doesn't enclose ZuGameEngine.
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::CharacterInfo::Texts>;
template class ZuGameEngine::RecordTexts<Kelvo::Marchfall::Info::PetInfo::Texts>;
