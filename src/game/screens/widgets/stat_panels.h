#pragma once

#include "game/info/namespaces.h"
#include "ui/elements/state.h"

#include <vector>

namespace Kelvo::Marchfall::Dungeon {
struct EnemyStat;
class UnitStatComponent;
struct UnitStatTemplate;
} // namespace Kelvo::Marchfall::Dungeon

namespace Kelvo::Marchfall::UI {

/// Writes a unit's stats once, each under its own key: "health", "attack", "criticalChance" and so on.
class StatInfoElement : public ScrollRectElement {
public:
    void setStat(const Dungeon::UnitStatTemplate& characterStat);
    void setStat(const Dungeon::EnemyStat& enemyStat);
    /// The final values, coloured by whether modifiers have changed them.
    void setStat(const Dungeon::UnitStatComponent& unitStatistics);
};

/// One stat as "base", "final" and their difference, "value", whose sign is the state.
class ModifiableStatElement;

/// Follows the stats of a unit in battle, with a child for each.
class UnitStatInfoElement : public ScrollRectElement {
public:
    UnitStatInfoElement();

    void setStat(const Dungeon::UnitStatComponent& unitStatistics, int squadUnitCount);

private:
    ModifiableStatElement& health;
    ModifiableStatElement& healthRegenMultiplier;
    std::vector<ModifiableStatElement*> bigStats;
    std::vector<ModifiableStatElement*> floatStats;
};

} // namespace Kelvo::Marchfall::UI
