#pragma once

#include <cstdint>

namespace Kelvo::Marchfall::Dungeon {

/// How a stage ended. `BossDefeat` and `CombatDefeat` are the wipe of the formation, in and outside the boss fight.
enum class CompleteStatus : std::uint8_t { Win, BossDefeat, BossTimeout, CombatDefeat };

constexpr bool isFightBoss(CompleteStatus status) {
    return status == CompleteStatus::BossDefeat || status == CompleteStatus::BossTimeout;
}

} // namespace Kelvo::Marchfall::Dungeon
