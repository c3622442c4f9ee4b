/*
 * Presses a joystick at (100, 100), drags it, and reads the result back from DungeonInput, the
 * knob's position and the recorded tutorial events. Each test must call press before dragBy,
 * because press builds the joystick that the drag goes to.
 */
#include "game/battle/world/joystick.h"

#include "game/battle/components.h"
#include "game/battle/support/recording_sinks.h"
#include "game/battle/world/battle_presenter.h"
#include "game/battle/world/dungeon_input.h"
#include "runtime/support/runtime_test.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Engine::Vec2;

class JoystickTest : public RuntimeTest {
protected:
    JoystickTest() {
        registerBattleComponents(registry());
        BattleSinks::setActive(sinks);
    }

    void press(const std::string& fields) {
        area = &instantiate("KvScreenJoyStick: " + fields + R"(
children:
  Base:
    DungeonVirtualJoyStick: {joyStick: .., knob: Knob, isAutoHide: true}
    children: {Knob: {}})");
        joystick().press({100, 100});
    }
    // The delta counts from the press point, not from the previous drag.
    void dragBy(Vec2 delta) {
        Engine::PointerEvent event;
        event.position = Vec2(100, 100) + delta;
        joystick().onDrag(event);
    }
    KvScreenJoyStick& joystick() { return *area->getComponent<KvScreenJoyStick>(); }

    Engine::SceneObject* area = nullptr;
    std::shared_ptr<RecordingSinks> sinks = std::make_shared<RecordingSinks>();
};

TEST_F(JoystickTest, ADragSteersUntilTheJoystickIsReleasedOrHidden) {
    press("{}");
    dragBy({5, 0});
    EXPECT_TRUE(DungeonInput::hasInput());
    EXPECT_EQ(DungeonInput::inputAxis(), Vec2());
    // The knob stops 50 from the press point, so a drag of 100 gives the full axis of 1.
    dragBy({100, 0});
    EXPECT_EQ(DungeonInput::inputAxis(), Vec2(1, 0));
    EXPECT_EQ(area->find("Base/Knob")->transform().position(), Vec2(150, 100));
    EXPECT_EQ(sinks->tutorialEvents, std::vector<std::string>{"OnMoveCharacter"});

    joystick().setEnabled(false);
    EXPECT_FALSE(DungeonInput::hasInput());
    EXPECT_FALSE(area->find("Base")->activeSelf());
}

TEST_F(JoystickTest, ADragWithinBothSnapZonesIsNoInput) {
    press("{axisSnapZone: 0.3}");
    dragBy({10, 5});
    EXPECT_FALSE(DungeonInput::hasInput());
    EXPECT_THAT(sinks->tutorialEvents, testing::IsEmpty());
    // Against that reach of 50, 10 is 0.2 and snaps to zero, while 25 is 0.5 and clears the zone
    // of 0.3. The drag before gave 0.2 and 0.1, both too small.
    dragBy({10, 25});
    EXPECT_EQ(DungeonInput::inputAxis(), Vec2(0, 0.5f));
}

} // namespace

} // namespace Kelvo::Marchfall::Dungeon
