#pragma once

#include "core/random.h"
#include "engine/math/vector.h"
#include "game/battle/units/animated_state.h"

namespace Kelvo::Marchfall::Dungeon {

/// Every point of the disc is equally likely.
Engine::Vec2 randomInsideUnitCircle(Random& random);
Engine::Vec2 randomDirection(Random& random);

/// One stretch of a patrol, walking or resting. It lasts a random time, and then the other follows.
template <typename Base, auto id, auto nextId>
class PatrolStretchState : public Base {
public:
    decltype(id) state() const final { return id; }

protected:
    void _onEnterInner(decltype(id), const std::any&) override {
        duration = this->unit->context().random().range(minDuration, maxDuration);
    }
    void _updateInner(float deltaTime) final {
        Base::_updateInner(deltaTime);
        if (this->hasLasted(duration))
            this->stateMachine().forceGoToState(nextId);
    }

private:
    float minDuration = 0;
    float maxDuration = 0;
    float duration = 0;

    ENGINE_FIELDS(Base, minDuration, maxDuration)
};

} // namespace Kelvo::Marchfall::Dungeon
