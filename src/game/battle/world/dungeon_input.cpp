/*
 * Keeps the joystick's latest state in one shared object; since the end of input clears only the
 * flag, a reader must ask `hasInput` before it trusts the axis.
 */
#include "game/battle/world/dungeon_input.h"

#include "core/singleton.h"

namespace Kelvo::Marchfall::Dungeon::DungeonInput {
namespace {

struct Latest : Singleton<Latest> {
    bool hasInput = false;
    Engine::Vec2 inputAxis{};
};

} // namespace

bool hasInput() {
    return Latest::instance().hasInput;
}

Engine::Vec2 inputAxis() {
    return Latest::instance().inputAxis;
}

void setInput(Engine::Vec2 value) {
    Latest::instance().hasInput = true;
    Latest::instance().inputAxis = value;
}

void setNoInput() {
    Latest::instance().hasInput = false;
}

} // namespace Kelvo::Marchfall::Dungeon::DungeonInput
