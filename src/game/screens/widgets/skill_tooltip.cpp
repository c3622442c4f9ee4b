/*
 * Builds the tooltip's content from the table rows of a hero, an enemy, a pet or a deploy bonus.
 * Each `setContent` turns its rows into the common `Skill` form and adds the figures that its
 * owner has, and `show` makes a row for each skill and for each status it names. `show` also
 * empties the effect area, which only a deploy bonus fills, and must therefore fill afterwards. A
 * `Skill` points into the rows' property blocks, so it lives no longer than the call that made it.
 */
#include "game/screens/widgets/skill_tooltip.h"

#include "core/futures/validation.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/text/format.h"
#include "game/features/display/skill_display_util.h"
#include "game/features/formation/hero_deploy_bonus.h"
#include "game/features/heroes/character_helper.h"
#include "game/info/battle_texts.h"
#include "game/info/character_skill_display_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/character_stat_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/pet_info.h"
#include "game/info/pet_skill_info.h"
#include "game/info/pet_texts.h"
#include "game/info/status_effect_info.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/widget_links.h"
#include "game/stats/skill_properties.h"
#include "ui/core/property_value_enum.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::UI {

namespace StatusEffect = Dungeon::StatusEffect;

namespace {

constexpr std::string_view levelLabel = "level";
constexpr int gridColumns = 5;
constexpr int gridRows = 3;
constexpr int gridCells = gridColumns * gridRows;

/// Which of a status's mappings names the property with its level.
enum class LevelMapping { First, ToLevelOnly };

// Keeps a missing key apart from a stored zero: the zero is shown as a figure, the missing one
// hides its label.
std::optional<float> optionalFloat(const PropertyBlock& properties, const std::string& key) {
    return properties.find(key) ? std::optional(properties.getFloat(key)) : std::nullopt;
}

// Both attacks show the unit's own attack range whatever their skill row says, passives show none,
// and other skills show the range of their row.
std::optional<float> shownRange(int skillIndex, std::optional<float> skillRange, float attackRange) {
    if (skillIndex == CharacterHelper::NORMAL_ATTACK_INDEX || skillIndex == CharacterHelper::CRITICAL_ATTACK_INDEX)
        return attackRange;
    return CharacterHelper::isSkillPassive(skillIndex) ? std::nullopt : skillRange;
}

std::string secondsText(float seconds) {
    // Rounds down, so 7.9 seconds reads "7".
    return std::to_string(MathExtension::floorToInt(seconds));
}

std::string rangeText(float range) {
    return formatNumber(range, "N0");
}

/// A label that is named as its variable, and hidden without a value.
void addFigure(UIElement& row, const std::string& name, std::optional<float> value, std::string (*format)(float)) {
    // The label is added even without a value, since it is through this element that it gets
    // hidden.
    auto& label = row.add<LabelElement>(name, name);
    label.setEnabled(value.has_value());
    if (value)
        label.setLabel(format(*value));
}

template <class Element>
void showIfAny(UISequence<Element>& list, std::vector<std::shared_ptr<Element>> rows) {
    // An empty list is hidden and its old rows are released, so that none come back when it is
    // next enabled.
    list.setEnabled(!rows.empty());
    if (rows.empty())
        list.release();
    else
        list.setSequence(std::move(rows));
}

} // namespace

/// A skill of any owner, as its rows show it.
struct SkillTooltipElement::Skill {
    // Works for any display row with these fields. `properties` is kept as a pointer, so the block
    // must outlive this object. The three figures start empty, and the caller sets those that
    // apply.
    template <class DisplayInfo>
    Skill(const DisplayInfo& display, const PropertyBlock& properties, LevelMapping levelMapping)
        : displayName(display.displayName), description(display.description), iconName(display.iconName),
          statusTypes(display.displayStatusTypes), mappings(SkillDisplayUtil::parseMapping(display.propertyMappings)),
          properties(&properties), levelMapping(levelMapping) {}

    std::shared_ptr<UIElement> makeRow() const {
        const auto row = std::make_shared<SpriteElement>(iconName);
        row->setProperty(displayNameLabel, displayName.toStringOrEmpty());
        const auto filled = SkillDisplayUtil::formatString(*properties, description.toStringOrEmpty());
        // A description whose placeholders cannot be filled is shown empty, and the rest of the
        // row still appears.
        row->setProperty(descriptionLabel, filled.hasException() ? "" : filled.value());
        addFigure(*row, "range", range, rangeText);
        addFigure(*row, "cooldown", cooldown, secondsText);
        addFigure(*row, "initialCooldown", initialCooldown, secondsText);
        return row;
    }

    int levelOf(StatusEffect::Type type) const {
        // Suppose a status has two mappings, the first to another target and the second to
        // "statusEffectLevel". `First` reads the level from the first one's source, while
        // `ToLevelOnly` passes over it and reads the second's.
        for (const auto& mapping : mappings)
            if (mapping.type == type && (levelMapping == LevelMapping::First || mapping.target == "statusEffectLevel"))
                return properties->getInt(mapping.source, 1);
        // Reached when no mapping fits; the level then comes from the properties by status type.
        return Dungeon::SkillStatInfoExtension::statusEffectLevel_statusType(*properties, type);
    }

    /// Null, and an error in the log, for a level that the table lacks.
    std::shared_ptr<UIElement> makeStatusRow(StatusEffect::Type type) const {
        const int level = levelOf(type);
        // Status rows are keyed by type and level together, so a known type can still miss at a
        // level without a row.
        const StatusEffectInfo* info = StatusEffectInfo::manager().tryGetValue({type, level});
        if (!info) {
            LogUtil::logError(
                fmt::format("StatusEffectInfo not found, statusType: {}, level: {}", enumToString(type), level));
            return nullptr;
        }
        std::string text = info->texts->description.toStringOrEmpty();
        // Without values the description stays as the table has it.
        const auto values = StatusEffect::Factory::tryGetEffectValue(type, level, *properties, mappings);
        if (values && !values->empty())
            text = formatTextList(text, std::vector<FormatArg>(values->begin(), values->end()));

        const auto row = std::make_shared<SpriteElement>(info->iconName);
        row->add<StateControl<StatusEffect::Category>>("", info->displayCategory);
        row->setProperty(displayNameLabel, formatText(info->texts->displayName.toStringOrEmpty(), level));
        row->setProperty(levelLabel, std::to_string(level));
        row->setProperty(descriptionLabel, text);
        return row;
    }

    LocalizationKey displayName;
    LocalizationKey description;
    std::string iconName;
    std::vector<StatusEffect::Type> statusTypes;
    SkillDisplayUtil::Mappings mappings;
    // Not owned; it points into the stat or skill row given to `setContent`.
    const PropertyBlock* properties;
    LevelMapping levelMapping;
    std::optional<float> range;
    std::optional<float> cooldown;
    std::optional<float> initialCooldown;
};

SkillTooltipElement::SkillTooltipElement()
    : skillList(add<UISequence<UIElement>>("skillList")),
      statusEffectList(add<UISequence<UIElement>>("statusEffectList")),
      effectAreaList(add<UISequence<StateControl<EffectAreaState>>>("effectAreaList")) {
    add<ButtonElement>("helpButton", [] {
        WidgetLinks::active().showInformation("SkillTooltipUI_HintText_Title", "SkillTooltipUI_HintText");
    });
    skillList.add<ScrollRectElement>("").scrollToTop();
    statusEffectList.add<ScrollRectElement>("").scrollToTop();
}

void SkillTooltipElement::setContent(const CharacterStatLevelInfo& statLevelInfo,
                                     const std::vector<HeroSkillRows>& skills) {
    // The pointers in each entry are dereferenced unchecked, so callers pass only complete rows,
    // as the hero lookups of the skill section do.
    std::vector<Skill> shown;
    for (const auto& [info, stat, display] : skills) {
        // This reference is good only until the next `emplace_back`, which may move the vector's
        // elements, so the figures are set within the same pass.
        Skill& skill = shown.emplace_back(*display, stat->extraData, LevelMapping::First);
        skill.cooldown = optionalFloat(stat->extraData, "coolDown");
        skill.range = shownRange(info->skillIdx, info->skillRange, statLevelInfo.attackRange);
    }
    show(shown);
}

void SkillTooltipElement::setContent(const EnemyStatInfo& enemyStatInfo, const std::vector<EnemySkillRows>& skills) {
    std::vector<Skill> shown;
    for (const auto& [info, display] : skills) {
        Skill& skill = shown.emplace_back(*display, info->extraData, LevelMapping::ToLevelOnly);
        skill.cooldown = optionalFloat(info->extraData, "coolDown");
        // Only enemies set this figure; for the other owners its label stays hidden.
        skill.initialCooldown = optionalFloat(info->extraData, "initialCoolDown");
        skill.range = shownRange(info->skillIdx, info->skillRange, enemyStatInfo.attackRange);
    }
    show(shown);
}

void SkillTooltipElement::setContent(const std::vector<PetSkillRows>& skills) {
    std::vector<Skill> shown;
    for (const auto& [info, stat, display] : skills) {
        Skill& skill = shown.emplace_back(*display, stat->extraData, LevelMapping::ToLevelOnly);
        // A pet's cooldown and range are fields of its skill row, so neither the property block
        // nor `shownRange` is asked.
        skill.cooldown = info->cooldown;
        skill.range = info->skillRange;
    }
    show(shown);
}

void SkillTooltipElement::setContent(const DeployBonusRows& bonus) {
    // Must come before the grid is filled, because `show` empties `effectAreaList`. No figures are
    // set, so the range and cooldown labels are hidden.
    show({Skill(*bonus.display, bonus.stat->extraData, LevelMapping::First)});

    int deployCell = bonus.display->effectAreaDeployIndex;
    // An index off the grid, such as -1 or 15, falls back to 15 / 2 = 7, the middle cell of the 5
    // by 3 grid.
    if (deployCell < 0 || deployCell >= gridCells)
        deployCell = gridCells / 2;
    const auto reached = HeroDeployBonusHelper::getDeployIndices(*bonus.info, {gridColumns, gridRows}, deployCell);
    std::vector<std::shared_ptr<StateControl<EffectAreaState>>> cells;
    for (int cell = 0; cell < gridCells; ++cell) {
        using enum EffectAreaState;
        const bool glows = reached.contains(cell);
        // With the deploy cell at 7 and cells 7 and 8 reached, 7 becomes `DeployAndGlow`, 8 `Glow`
        // and the other thirteen `None`. Were 7 not reached, it would be `Deploy`.
        const EffectAreaState state = cell == deployCell ? (glows ? DeployAndGlow : Deploy) : (glows ? Glow : None);
        cells.push_back(std::make_shared<StateControl<EffectAreaState>>(state));
    }
    showIfAny(effectAreaList, std::move(cells));
}

void SkillTooltipElement::show(const std::vector<Skill>& skills) {
    std::vector<std::shared_ptr<UIElement>> skillRows;
    std::vector<std::shared_ptr<UIElement>> statusRows;
    for (const Skill& skill : skills) {
        skillRows.push_back(skill.makeRow());
        // Statuses are not merged: two skills that name the same one give two rows, each with its
        // own skill's level and values. A status whose row is null is left out.
        for (const StatusEffect::Type type : skill.statusTypes)
            if (auto row = skill.makeStatusRow(type))
                statusRows.push_back(std::move(row));
    }
    // Cleared for every kind of content, so a grid is seen only where a deploy bonus fills it
    // after this call.
    showIfAny(effectAreaList, {});
    showIfAny(skillList, std::move(skillRows));
    showIfAny(statusEffectList, std::move(statusRows));
}

} // namespace Kelvo::Marchfall::UI
