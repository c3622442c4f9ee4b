#include "game/battle/world/dungeon_camera.h"

#include "engine/input/input.h"
#include "engine/scene/component_class.h"
#include "engine/ui/canvas.h"
#include "engine/world/camera.h"
#include "game/battle/components.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/support/recording_sinks.h"
#include "game/battle/world/battle_sinks.h"
#include "game/battle/world/dungeon_manager.h"
#include "runtime/support/runtime_test.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Engine::Vec2;
using Kind = Engine::HostEvent::Kind;

/// A camera of half height 60 on the standard screen, where a pixel is 1/16 of a world unit, under a panel of 200
/// pixels in the middle of the screen.
class DungeonCameraTest : public RuntimeTest {
protected:
    DungeonCameraTest() {
        registerBattleComponents(registry());
        BattleSinks::setActive(sinks);
        Engine::SceneObject& canvas = Engine::SceneObject::create("Canvas");
        canvas.addComponent<Engine::Canvas>();
        instantiate("{size: 200, Image: {}}", &canvas);
        camera = instantiate("{DungeonCamera: {}, children: {View: {Camera: {orthographicSize: 60}}}}")
                     .getComponent<DungeonCamera>();
        runFrames();
    }
    ~DungeonCameraTest() override { Engine::Input::instance().setTouchSupported(false); }

    void send(Kind kind, Vec2 position, int finger = 0) {
        host().inject({.kind = kind, .position = position, .pointerId = finger});
        runFrames();
    }
    /// Answers what the camera made of this frame's pointer, and how far it moved for it.
    std::pair<bool, Vec2> pan() {
        const Vec2 before = camera->transform().position();
        const bool moved = camera->tryMoveManual();
        return {moved, camera->transform().position() - before};
    }
    float halfHeight() const { return camera->getComponentInChildren<Engine::Camera>()->orthographicSize(); }

    static constexpr Vec2 onPanel{540, 960};
    DungeonCamera* camera = nullptr;
    std::shared_ptr<RecordingSinks> sinks = std::make_shared<RecordingSinks>();
};

TEST_F(DungeonCameraTest, TheWorldFollowsAMouseDragThatBeginsOutsideTheInterface) {
    send(Kind::PointerDown, {200, 400});
    EXPECT_EQ(pan(), std::pair(false, Vec2()));
    send(Kind::PointerMove, {360, 320});
    EXPECT_EQ(pan(), std::pair(true, Vec2(-10, 5)));
    send(Kind::PointerMove, {360.25f, 320});
    EXPECT_FALSE(pan().first); // too little to count, though the view follows it
    send(Kind::PointerUp, {400, 320});
    EXPECT_EQ(pan(), std::pair(false, Vec2()));
    send(Kind::PointerMove, {600, 320});
    EXPECT_EQ(pan(), std::pair(false, Vec2()));

    // A press on the panel does not pan until it is let go; the next one outside pans again.
    send(Kind::PointerDown, onPanel);
    EXPECT_EQ(pan(), std::pair(false, Vec2()));
    send(Kind::PointerMove, onPanel + Vec2(400, 0));
    EXPECT_EQ(pan(), std::pair(false, Vec2()));
    send(Kind::PointerUp, onPanel + Vec2(400, 0));
    EXPECT_EQ(pan(), std::pair(false, Vec2()));
    send(Kind::PointerDown, {200, 400});
    pan();
    send(Kind::PointerMove, {200, 416});
    EXPECT_EQ(pan(), std::pair(true, Vec2(0, -1)));
}

TEST_F(DungeonCameraTest, OneFingerPansByItsOwnMoveUnlessItBeganOnTheInterface) {
    Engine::Input::instance().setTouchSupported(true);
    send(Kind::PointerDown, {200, 400}, 3);
    EXPECT_EQ(pan(), std::pair(false, Vec2()));
    send(Kind::PointerMove, {232, 400}, 3);
    EXPECT_EQ(pan(), std::pair(true, Vec2(-2, 0)));
    runFrames(); // held still
    EXPECT_EQ(pan(), std::pair(false, Vec2()));
    send(Kind::PointerUp, {232, 416}, 3);
    EXPECT_EQ(pan(), std::pair(true, Vec2(0, -1))); // the last move still counts

    send(Kind::PointerDown, onPanel, 4);
    EXPECT_EQ(pan(), std::pair(false, Vec2()));
    send(Kind::PointerMove, onPanel + Vec2(400, 0), 4);
    EXPECT_EQ(pan(), std::pair(false, Vec2()));
    send(Kind::PointerUp, onPanel + Vec2(400, 0), 4);
    pan();
    send(Kind::PointerDown, {200, 400}, 5);
    pan();
    send(Kind::PointerMove, {200, 384}, 5);
    EXPECT_EQ(pan(), std::pair(true, Vec2(0, 1)));
}

TEST_F(DungeonCameraTest, TwoFingersZoomByHowFarTheySpreadInTheFrame) {
    send(Kind::PointerDown, {100, 400}, 0);
    send(Kind::PointerDown, {300, 400}, 1);
    camera->handleZoom();
    EXPECT_EQ(halfHeight(), 60);
    send(Kind::PointerMove, {400, 400}, 1);
    camera->handleZoom(); // 100 pixels apart more: 10 closer
    EXPECT_FLOAT_EQ(halfHeight(), 50);
    EXPECT_EQ(sinks->tutorialEvents, std::vector<std::string>{"OnZoomIn"});
    send(Kind::PointerMove, {0, 400}, 0);
    send(Kind::PointerMove, {300, 400}, 1);
    camera->handleZoom(); // only this frame's move counts: 100 closer together
    EXPECT_FLOAT_EQ(halfHeight(), 60);

    send(Kind::PointerMove, onPanel, 1);
    camera->handleZoom(); // the pointer is over the panel
    EXPECT_FLOAT_EQ(halfHeight(), 60);
    send(Kind::PointerUp, onPanel, 1);
    send(Kind::PointerMove, {200, 400}, 0);
    camera->handleZoom(); // one finger left
    EXPECT_FLOAT_EQ(halfHeight(), 60);
}

class DungeonCameraBoundsTest : public BattleTest {};

TEST_F(DungeonCameraBoundsTest, ADragStopsAtTheWorldsCameraBound) {
    choose([](auto& choices) { choices.autoCamera = false; });
    startStage();
    DungeonCamera& camera = *DungeonManager::getCamera();
    const Engine::Camera& view = *camera.getComponentInChildren<Engine::Camera>();
    const Vec2 halfView = view.orthographicSize() * Vec2(view.aspect(), 1);
    const auto sendPointer = [&](Kind kind, Vec2 position) {
        host().inject({.kind = kind, .position = position});
        runFrames();
        return camera.tryMoveManual();
    };

    sendPointer(Kind::PointerDown, {0, 1900});
    for (int sweep = 0; sweep < 20; ++sweep) {
        sendPointer(Kind::PointerMove, {1080, 0});
        sendPointer(Kind::PointerUp, {1080, 0});
        sendPointer(Kind::PointerDown, {0, 1900});
    }
    const Vec2 stopped = camera.transform().position();
    Vec2 clamped = stopped;
    world().clampWithinCameraBound(clamped, halfView);
    EXPECT_EQ(clamped, stopped);
    // It is held at the corner: a further drag that way counts as a move but leaves it there.
    EXPECT_TRUE(sendPointer(Kind::PointerMove, {1080, 0}));
    EXPECT_EQ(camera.transform().position(), stopped);
    clamped = stopped - Vec2(1000, -1000);
    world().clampWithinCameraBound(clamped, halfView);
    EXPECT_EQ(clamped, stopped);
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
