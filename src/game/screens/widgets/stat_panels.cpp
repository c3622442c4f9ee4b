/*
 * Writes unit stats into two kinds of panel from shared tables of rows, each tying a key to a
 * member of the template and a member of the live unit. `StatInfoElement` walks the rows once and
 * writes text. `UnitStatInfoElement` creates a child for most rows and subscribes it to its stat,
 * so that base, final and difference stay current. Regeneration is outside the tables and is
 * written separately by each panel.
 */
#include "game/screens/widgets/stat_panels.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/numbers/math.h"
#include "core/numbers/number_display.h"
#include "core/text/format.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/stats/unit_stat_component.h"
#include "ui/core/property_value_enum.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::UI {

using namespace Dungeon;

namespace {

constexpr std::string_view whole = "N0";
constexpr std::string_view percent = "P2";

/// One line of the panels: its key, and where a template and a unit keep it.
template <class T>
struct StatRow {
    // Also the path of the child in `UnitStatInfoElement`, so a view must use the same name.
    std::string_view key;
    // Both member pointers share `T`, so a row cannot pair a `BigInt` field with a float stat.
    T UnitStatTemplate::*ofTemplate;
    ModifiableUnitStat<T> UnitStatComponent::*ofUnit;
    std::string_view format{};
};

constexpr StatRow<BigInt> healthRow{"health", &UnitStatTemplate::health, &UnitStatComponent::MaxHealth};
// A live unit has one maximum for both health rows, so they show the same number there; a template
// has a field for each.
constexpr StatRow<BigInt> totalHealthRow{"totalHealth", &UnitStatTemplate::totalHealth, &UnitStatComponent::MaxHealth};
constexpr std::string_view regenerationKey = "healthRegenMultiplier";

constexpr StatRow<BigInt> bigRows[] = {
    {"attack", &UnitStatTemplate::attack, &UnitStatComponent::AttackDamage},
    {"defense", &UnitStatTemplate::defense, &UnitStatComponent::Defense},
    {"accuracy", &UnitStatTemplate::accuracy, &UnitStatComponent::Accuracy},
    {"evasion", &UnitStatTemplate::evasion, &UnitStatComponent::Evasion},
};

constexpr StatRow<float> floatRows[] = {
    {"attackSpeed", &UnitStatTemplate::attackSpeed, &UnitStatComponent::AttackSpeed, whole},
    {"movementSpeed", &UnitStatTemplate::moveSpeed, &UnitStatComponent::MovementSpeed, whole},
    {"criticalChance", &UnitStatTemplate::criticalChance, &UnitStatComponent::CriticalChance, percent},
    {"criticalDamageMultiplier", &UnitStatTemplate::criticalDamageMultiplier,
     &UnitStatComponent::CriticalDamageMultiplier, percent},
    {"attackRange", &UnitStatTemplate::attackRange, &UnitStatComponent::AttackRange, whole},
    {"criticalResist", &UnitStatTemplate::criticalResist, &UnitStatComponent::CriticalResist, percent},
    {"weaknessAttackRate", &UnitStatTemplate::vulnerableHitChance, &UnitStatComponent::VulnerableHitChance, percent},
    {"reductionRate", &UnitStatTemplate::damageReductionChance, &UnitStatComponent::DamageReductionChance, percent},
};

// The rows are of two types, so `visit` must be generic; inside it, the overloads of `statText`
// choose the formatting.
template <class Visit>
void forEachRow(Visit visit) {
    visit(totalHealthRow);
    visit(healthRow);
    for (const auto& row : bigRows)
        visit(row);
    for (const auto& row : floatRows)
        visit(row);
}

// Takes a format only to be ignored, so that generic code can pass `row.format` for either type.
std::string statText(const BigInt& value, std::string_view /*format*/ = {}) {
    return toDisplayString(value);
}

std::string statText(float value, std::string_view format) {
    return formatNumber(value, format);
}

std::string coloured(const std::string& text, bool isModified) {
    return fmt::format("<color={}>{}</color>", isModified ? "#16960E" : "#736161", text);
}

} // namespace

void StatInfoElement::setStat(const UnitStatTemplate& characterStat) {
    forEachRow([&](const auto& row) { setProperty(row.key, statText(characterStat.*row.ofTemplate, row.format)); });
    setProperty(regenerationKey, statText(characterStat.healthRegenMultiplier, whole));
}

void StatInfoElement::setStat(const EnemyStat& enemyStat) {
    // A copy, so the two changes below do not reach the enemy's own data. They make both health
    // keys show the same number and the regeneration zero.
    UnitStatTemplate stats = enemyStat.getBaseStat(1);
    stats.totalHealth = stats.health;
    stats.healthRegenMultiplier = 0;
    setStat(stats);
}

void StatInfoElement::setStat(const UnitStatComponent& unitStatistics) {
    forEachRow([&](const auto& row) {
        const auto& stat = unitStatistics.*row.ofUnit;
        // Compares the raw values, not their texts. A reduced stat gets the same colour as a
        // raised one, and a change too small to show in the text still counts.
        setProperty(row.key, coloured(statText(stat.finalValue(), row.format), stat.finalValue() != stat.baseValue()));
    });
    setProperty(regenerationKey, coloured("0", false));
}

enum class StatChange { neutral, positive, negative };
BOOST_DESCRIBE_ENUM(StatChange, neutral, positive, negative)

class ModifiableStatElement final : public StateControl<StatChange> {
public:
    static constexpr std::string_view countLabel = "count";

    /// A squad's base is that of one soldier.
    void setHealth(const ModifiableUnitStat_BigInt& stat, int squadUnitCount) {
        // Writes an empty text for a single unit, so that an element used for a squad before does
        // not keep its old count.
        setProperty(countLabel, squadUnitCount < 2 ? "" : fmt::format("x{}", squadUnitCount));
        // Also keeps the divisor below at two or more.
        if (squadUnitCount < 2)
            return follow(stat);
        // A base of 1000 shared by four soldiers is shown as 250. It is worked out once and
        // captured, so later events refresh only the final value, whereas `follow` reads the base
        // anew each time.
        const BigInt base = stat.baseValue() / BigInt(squadUnitCount);
        show(base, stat.finalValue());
        reg = stat.onValueChangeEvent().subscribe(
            [this, base](const UnitStat_BigInt& changed) { show(base, changed.finalValue()); });
    }

    template <class T>
    void follow(const ModifiableUnitStat<T>& stat, std::string_view format = {}) {
        // Shown at once, because the subscription reports only later changes.
        show(stat.baseValue(), stat.finalValue(), format);
        // `reg` holds one registration, so following another unit's stat replaces the former
        // subscription.
        reg = stat.onValueChangeEvent().subscribe(
            [this, format](const UnitStat<T>& changed) { show(changed.baseValue(), changed.finalValue(), format); });
    }

    template <class T>
    void show(const T& base, const T& final, std::string_view format = {}) {
        setProperty("base", statText(base, format));
        setProperty("final", statText(final, format));
        setDiff(final - base, format);
    }

private:
    void setDiff(const BigInt& diff, std::string_view) { showDiff(diff.sign(), statText(diff)); }
    void setDiff(float diff, std::string_view format) {
        // A percentage keeps its exact difference, so even a tiny change sets the state. Other
        // floats are rounded before the sign is taken: a gain of 0.3 becomes 0 and reads as a
        // neutral "+0" instead of a positive one.
        if (format == percent)
            showDiff(diff, statText(diff, format));
        else
            showDiff(roundToInt(diff), std::to_string(roundToInt(diff)));
    }
    void showDiff(double sign, const std::string& text) {
        setCurrentState(sign > 0 ? StatChange::positive : sign < 0 ? StatChange::negative : StatChange::neutral);
        // A negative number brings its own minus sign; zero and gains are given a plus.
        setProperty(BinderProperty::value, sign < 0 ? text : "+" + text);
    }

    Registration reg;
};

UnitStatInfoElement::UnitStatInfoElement()
    : health(add<ModifiableStatElement>(healthRow.key)),
      healthRegenMultiplier(add<ModifiableStatElement>(regenerationKey)) {
    // Children are added in table order, because `setStat` pairs them with the rows by index.
    for (const auto& row : bigRows)
        bigStats.push_back(&add<ModifiableStatElement>(row.key));
    for (const auto& row : floatRows)
        floatStats.push_back(&add<ModifiableStatElement>(row.key));
}

void UnitStatInfoElement::setStat(const UnitStatComponent& unitStatistics, int squadUnitCount) {
    health.setHealth(unitStatistics.MaxHealth, squadUnitCount);
    for (std::size_t i = 0; i < bigStats.size(); ++i)
        bigStats[i]->follow(unitStatistics.*bigRows[i].ofUnit);
    for (std::size_t i = 0; i < floatStats.size(); ++i)
        floatStats[i]->follow(unitStatistics.*floatRows[i].ofUnit, floatRows[i].format);
    // Constant rather than followed, so it shows "+0" in the neutral state and has no
    // subscription.
    healthRegenMultiplier.show(0.f, 0.f, whole);
}

} // namespace Kelvo::Marchfall::UI
