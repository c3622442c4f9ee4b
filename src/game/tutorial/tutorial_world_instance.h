#pragma once

#include "game/battle/world/world_instance.h"

#include <boost/describe/class.hpp>

namespace Kelvo::Marchfall::Tutorial {

/// The grid that the tutorial's heroes stand in.
struct TutorialFormationSize {
    int row = 3;
    int column = 3;
    int heroCount = 0;
};
BOOST_DESCRIBE_STRUCT(TutorialFormationSize, (), (row, column, heroCount))

/// The battle world of the opening tutorial. It fields the tutorial's own heroes rather than the player's, and lets the
/// tutorial summon its boss when the script says so.
class TutorialWorldInstance final : public Dungeon::WorldInstance {
public:
    void startStateMachine() override;
    /// Into the boss camp, without the boss fight's timer.
    void summonTutorialBoss() { summonBoss(); }

protected:
    void initializeFormation() override;

private:
    int enemyLayer = 0;
    TutorialFormationSize formationSize;

    ENGINE_FIELDS(Dungeon::WorldInstance, formationSize)
};

} // namespace Kelvo::Marchfall::Tutorial
