/*
 * Adds up the stat bonuses of the claimed codex steps, reading each modifier record's action and
 * sorting its value by stat and operation into three separate sums.
 */
#include "game/features/codex/codex_helper.h"

#include "core/observable/map.h"
#include "game/features/codex/codex_controller.h"

namespace Kelvo::Marchfall::CodexHelper {

using Dungeon::GlobalModifier;

namespace {

bool isListed(GlobalModifier::Stat stat) {
    using enum GlobalModifier::Stat;
    constexpr GlobalModifier::Stat listed[] = {MaxHealth,     Defense,     Accuracy,      Evasion,
                                               AttackDamage,  AttackSpeed, MovementSpeed, CriticalDamageMultiplier,
                                               CriticalChance};
    return std::ranges::count(listed, stat) > 0;
}

// Whatever is neither BaseAdd nor PercentAdd lands in the multiplier sum, so a new operation would
// be counted there unless it gets its own case.
float& sumOf(Stat_PercentChange& change, GlobalModifier::Operation operation) {
    switch (operation) {
    case GlobalModifier::Operation::BaseAdd: return change.sumOfBaseAddValue;
    case GlobalModifier::Operation::PercentAdd: return change.sumOfBaseAddPercent;
    default: return change.sumOfBaseMultiPercent;
    }
}

} // namespace

UnitStatPercentChange getCodexStatPercentageIncreaseComponent() {
    UnitStatPercentChange changes;
    for (const CodexModifierRecord& record : CodexController::instance().codexModifierMap()->valueList()) {
        const auto action = GlobalModifier::tryGetAction(record.modifier());
        const auto type = action ? GlobalModifier::ActionType::tryParse(action->skillActionType) : std::nullopt;
        // Indexing creates a zeroed entry on first use, hence the check before it. Two PercentAdd
        // bonuses of 5 and 10 on Defense leave 15 in sumOfBaseAddPercent.
        if (type && isListed(type->stat))
            sumOf(changes[type->stat], type->operation) += action->skillValue;
    }
    return changes;
}

} // namespace Kelvo::Marchfall::CodexHelper
