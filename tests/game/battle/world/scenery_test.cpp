/*
 * Starts a boss fight among the scenery and compares the sort keys of props and fighters on the
 * Unit layer, which both are drawn on.
 */
#include "game/battle/support/battle_test.h"

#include "engine/scene/scene_object.h"
#include "engine/world/world_renderer.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/units/character_controller.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using SceneryTest = BattleTest;

TEST_F(SceneryTest, NoTreeOrRockIsDrawnOverAFighter) {
    startStage(1, true);
    runSeconds(3); // the party walks up to the boss through the props
    const Engine::SceneObject* scenery = world().sceneObject().find("Scenery");
    ASSERT_NE(scenery, nullptr);

    // The two extremes are enough: if the frontmost prop sorts below the rearmost part of a unit,
    // no prop can cover a fighter. Both start empty, and value_or seeds them with the first key
    // met.
    std::optional<Engine::Sortable::Key> frontProp, backUnit;
    int props = 0;
    for (const Engine::WorldRenderer* renderer : scenery->getComponentsInChildren<Engine::WorldRenderer>()) {
        if (renderer->sortingLayer() != Engine::SortingLayer::Unit)
            continue;
        ++props;
        frontProp = std::max(frontProp.value_or(renderer->sortKey()), renderer->sortKey());
    }
    std::vector<const UnitController*> units;
    for (const CharacterController* character : characters())
        units.push_back(character);
    for (const auto& boss : world().bossCamp()->bosses())
        units.push_back(&*boss);
    for (const UnitController* unit : units) {
        for (const Engine::WorldRenderer* renderer : unit->getComponentsInChildren<Engine::WorldRenderer>()) {
            if (renderer->sortingLayer() == Engine::SortingLayer::Unit)
                backUnit = std::min(backUnit.value_or(renderer->sortKey()), renderer->sortKey());
        }
    }
    // These guard the comparison below, which would prove little with few props and must not
    // dereference an empty optional.
    ASSERT_GT(props, 10);
    ASSERT_TRUE(backUnit);
    EXPECT_LT(*frontProp, *backUnit);
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
