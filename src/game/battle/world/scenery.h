#pragma once

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "game/info/namespaces.h"

namespace Engine {
class WorldRenderer;
}

namespace Kelvo::Marchfall::Dungeon {

/// A layer of scenery that drifts with the camera, for depth.
class WorldBackground final : public Engine::Component {
public:
    void onCreated() override;
    void onEnabled() override { updateBackgroundPosition(); }
    void onLateFrame() override { updateBackgroundPosition(); }

private:
    void updateBackgroundPosition();

    Engine::Vec2 scrollSpeed{}; ///< Percent of the camera's movement.
    Engine::Vec2 baseOffset{};

    ENGINE_FIELDS(Engine::Component, scrollSpeed)
};

/// An obstacle that is drawn over those higher up.
class WorldStaticBarrier final : public Engine::Component {
public:
    void onCreated() override;
};

/// Background scenery that drops further back once it is far above the camera.
class BillboardVisual final : public Engine::Component {
public:
    void onLateFrame() override;

private:
    bool isBackground = false;
    Engine::Handle<Engine::WorldRenderer> renderer;

    ENGINE_FIELDS(Engine::Component, isBackground, renderer)
};

/// Scenery that changes its tint well above the camera, and vanishes far above it.
class OccluderVisual final : public Engine::Component {
public:
    void onLateFrame() override;

private:
    Engine::Handle<Engine::WorldRenderer> renderer;
    Engine::Color occluderColor;
    Engine::Color backgroundColor;

    ENGINE_FIELDS(Engine::Component, renderer, occluderColor, backgroundColor)
};

} // namespace Kelvo::Marchfall::Dungeon
