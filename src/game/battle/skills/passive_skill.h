#pragma once

#include "game/battle/units/animated_state.h"

namespace Kelvo::Marchfall::Dungeon {

class BossController;
class CharacterController;

/// A lasting ability: a component on or below a unit's object.
class PassiveSkill : public Engine::Component, public IActionState {
public:
    /// Called each time the unit enters its `Start` state.
    virtual void execute() = 0;
};

class CharacterPassiveSkill : public PassiveSkill {
public:
    /// Called each time the unit is initialized, before it has its stats.
    virtual void setUnit(CharacterController& unit) = 0;
};

class BossPassiveSkill : public PassiveSkill {
public:
    /// Called each time the unit is initialized, before it has its stats.
    virtual void setUnit(BossController& unit) = 0;
};

} // namespace Kelvo::Marchfall::Dungeon
