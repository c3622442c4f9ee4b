#pragma once

#include "devtools/debug_gui.h"
#include "engine/scene/component.h"

#include <memory>

namespace Kelvo::Marchfall::TestScene {

class TestDungeonManager;
class TestEnemyCamp;

/// The buttons of the combat test scene, along its top edge: start the scene, spawn and respawn the formation and the
/// single hero, spawn enemies and the boss, switch the camp's automatic spawns, healing and deathlessness, force the
/// heroes' attacks and clear the field. Each is named after its label, so that scripts reach it.
class TestSceneControls final : public Engine::Component {
public:
    struct Control {
        std::string label;
        std::function<void()> action;
    };

    /// The controls of this frame, in order; some labels tell a switch's state.
    std::vector<Control> controls();

    void onStarted() override;
    void onLateFrame() override;
    void onDestroyed() override;

    Engine::Handle<TestDungeonManager> manager;
    Engine::Handle<TestEnemyCamp> camp;
    Engine::Handle<class TestUnitAnimation> animationTester;

private:
    void forEachHero(void (*action)(class TestCharacterController&)) const;
    void forEachHostile(void (*action)(class TestHostileControllerBase&)) const;

    std::unique_ptr<DebugGui> gui;
    std::size_t nextAnimation = 0;

    ENGINE_FIELDS(Engine::Component, manager, camp, animationTester)
};

} // namespace Kelvo::Marchfall::TestScene
