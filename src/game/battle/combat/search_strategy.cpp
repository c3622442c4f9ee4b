/*
 * Picks an enemy for the source unit by searching the whole map on that unit's target layers. The
 * factory turns a type into one of two strategies: a plain nearest scan with a filter, or a
 * comparison of all candidates by class and then by distance. Both read the unit's position and
 * layers anew at each search, so one strategy can be asked repeatedly while the unit moves.
 */
#include "game/battle/combat/search_strategy.h"

#include "game/battle/combat/combat_util.h"
#include "game/battle/units/unit_controller.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

class DefaultStrategy final : public SearchStrategy {
public:
    explicit DefaultStrategy(UnitController& sourceUnit) : _sourceUnit(sourceUnit) {}

    ITarget* trySearchCombatTarget() override {
        // A target without stats is turned down before its stats are asked anything.
        return CombatUtil::tryScanTarget(
            _sourceUnit.position(), CombatUtil::wholeMap, _sourceUnit.targetLayerMask(),
            [](ITarget& target) { return target.getStat() && target.getStat()->canBeCombatTarget(); });
    }

private:
    UnitController& _sourceUnit;
};

/// The furthest or the nearest unit of a class. Among the other classes, its taste for distance is the opposite.
class UnitClassTypeStrategy final : public SearchStrategy {
public:
    enum class Prefers { Furthest, Nearest };

    UnitClassTypeStrategy(UnitController& sourceUnit, Prefers prefers, UnitClass unitClass)
        : _sourceUnit(sourceUnit), prefers(prefers), _unitClass(unitClass) {}

    ITarget* trySearchCombatTarget() override {
        const Engine::Vec2 center = _sourceUnit.position();
        CombatUtil::getAllTargetsInRange(center, CombatUtil::wholeMap, _sourceUnit.targetLayerMask(), castResult);
        return CombatUtil::tryGetTarget_CustomComparer(
            center, castResult, [this](ITarget& x, ITarget& y) { return compare(x.asUnit(), y.asUnit()); });
    }

private:
    int compare(const UnitController* x, const UnitController* y) const {
        // A target that is no unit ties with everything, which leaves the choice to the helper's
        // own rule for equals.
        if (!x || !y)
            return 0;
        const bool yMatches = y->matchClassFilter(_unitClass);
        // Class outweighs distance: a matching unit wins over any other, however far away either
        // is.
        if (x->matchClassFilter(_unitClass) != yMatches)
            return yMatches ? 1 : -1;
        const float toX = CombatUtil::squaredDistance(_sourceUnit.position(), x->position());
        const float toY = CombatUtil::squaredDistance(_sourceUnit.position(), y->position());
        const int yIsFurther = (toY > toX) - (toY < toX);
        // With Furthest and squared distances of 9 to x and 25 to y, yIsFurther is 1. If both
        // match, the result is 1 and y wins; if neither does, it is -1 and the nearer x wins.
        // Nearest turns both cases round.
        return yMatches == (prefers == Prefers::Furthest) ? yIsFurther : -yIsFurther;
    }

    UnitController& _sourceUnit;
    Prefers prefers;
    UnitClass _unitClass;
    // Scratch for a single search, refilled at its start.
    CombatUtil::ColliderList castResult;
};

} // namespace

std::unique_ptr<SearchStrategy> SearchStrategy::Factory::create(Type type, UnitController& sourceUnit) {
    using enum UnitClassTypeStrategy::Prefers;
    switch (type) {
    case Type::FurthestRanged: return std::make_unique<UnitClassTypeStrategy>(sourceUnit, Furthest, UnitClass::Ranged);
    case Type::FurthestMelee: return std::make_unique<UnitClassTypeStrategy>(sourceUnit, Furthest, UnitClass::Melee);
    case Type::FurthestCharacter:
        return std::make_unique<UnitClassTypeStrategy>(sourceUnit, Furthest, UnitClass::C_ALL);
    case Type::NearestNonTank: return std::make_unique<UnitClassTypeStrategy>(sourceUnit, Nearest, ~UnitClass::Tank);
    default: return std::make_unique<DefaultStrategy>(sourceUnit);
    }
}

} // namespace Kelvo::Marchfall::Dungeon
