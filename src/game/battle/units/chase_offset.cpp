/*
 * Turns the x distance between two units into an offset with the same sign, capped by a limit. The
 * limit is either a fixed value or a share of the source's attack range. Callers that name neither
 * get both from a singleton, which parses the game's setting on first use and keeps the result.
 */
#include "game/battle/units/chase_offset.h"

#include "core/log.h"
#include "core/singleton.h"
#include "core/text/command_enum.h"
#include "core/text/parse.h"
#include "core/throw_error.h"
#include "framework/economy/arguments.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/battle/effects/target.h"
#include "game/stats/unit_stat_component.h"

#include <algorithm>
#include <cmath>

namespace Kelvo::Marchfall::Dungeon::ChaseOffset {
namespace {

struct Defaults : Singleton<Defaults> {
    Defaults() {
        LogUtil::logFailures([this] {
            const auto [name, args] =
                InfoUtil::parseCommand<Type>(GameSettingInfo::manager().getAsString("dungeonUnitChaseOffset"));
            const float parsed = parseFloat(argumentAt(args, 0));
            // Assigned only after both parts have been parsed, so a failure in either leaves the
            // default pair whole and never mixes the two.
            type = name;
            value = parsed;
        });
    }

    Type type = Type::CustomValue;
    float value = 0;
};

} // namespace

Type defaultType() {
    return Defaults::instance().type;
}

float defaultValue() {
    return Defaults::instance().value;
}

Engine::Vec2 getChaseOffset(ITarget& source, const ITarget& target) {
    return getChaseOffset(source, target, defaultType(), defaultValue());
}

Engine::Vec2 getChaseOffset(ITarget& source, const ITarget& target, Type type, float value) {
    const float apart = source.targetingPosition().x - target.targetingPosition().x;
    float limit = 0;
    switch (type) {
    case Type::CustomValue: limit = value; break;
    case Type::AttackRange: {
        const UnitStatComponent* stat = source.getStat();
        if (!stat)
            throwError<NullReferenceException>("A chase offset by attack range needs a unit with stats");
        limit = stat->AttackRange.finalValue() * value;
        break;
    }
    default: throwError<ArgumentOutOfRangeException>("type");
    }
    // With a limit of 2, a source 4 to the right of its target gets 2, and one 1.5 to the left
    // gets -1.5.
    const float offset = std::min(limit, std::abs(apart));
    return {apart >= 0 ? offset : -offset, 0};
}

} // namespace Kelvo::Marchfall::Dungeon::ChaseOffset
