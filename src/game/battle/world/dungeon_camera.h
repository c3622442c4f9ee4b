#pragma once

#include "engine/math/rect.h"
#include "game/battle/effects/target.h"
#include "runtime/pooling/recyclable.h"

#include <memory>
#include <optional>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Engine {
class Camera;
}

namespace Kelvo::Marchfall::Dungeon {

/// A place in the scene that something keeps moving toward. It is lost when its object is deactivated, or, if it is
/// part of a unit, when the unit is reissued.
class FollowTarget {
public:
    FollowTarget(Engine::Transform* target = nullptr);

    Engine::Transform* get() const;

private:
    Engine::Handle<Engine::Transform> transform;
    std::optional<TargetHandle> unit;
};

/// The battle's view. It glides after a cut-scene or a chosen group's leader if there is one, and otherwise, unless
/// the player has switched that off, after the formation: the fighters around its leader, and the boss once they meet
/// it. It never shows what lies outside the world's bounds.
///
/// Its zoom is the half height that it shows on a screen of the standard shape; a narrower screen shows as much width
/// and more height. What it follows is centred in the framed area, the part of the screen that the screens over the
/// battle leave free.
class DungeonCamera final : public SimpleRecyclable {
public:
    DungeonCamera();
    ~DungeonCamera() override;

    float followTime() const { return followTime_; }

    void setFollowTarget(Engine::Transform* newTarget, bool immediately);
    void setOverridingTarget(Engine::Transform& newTarget) { overridingTarget = &newTarget; }
    /// Follows whoever leads the group, for as long as anyone does.
    void setOverridingTarget(IFormationUnitGroup* unitGroup);
    /// Returns to the chosen group, if there is one.
    void clearOverridingTarget();
    IFormationUnitGroup* currentUnitGroup() const { return currentUnitGroup_.get(); }
    /// The chosen group's leader, or else the ordinary target.
    Engine::Transform* getFormationTarget() const;

    void setCameraEnable(bool enable);
    /// A positive increment moves closer.
    void zoom(float increment);
    /// Pans by the drag of a single finger, or of the mouse, that did not begin over the interface: the world under
    /// the pointer follows it. Answers whether the pointer moved noticeably.
    bool tryMoveManual();
    /// Zooms by how far the first two fingers spread (closer) or pinch together in this frame.
    void handleZoom();
    /// In fractions of the screen, from its lower left corner; the whole screen by default.
    void setFramedArea(const Engine::Rect& area) { framedArea = area; }
    const Engine::Rect& getFramedArea() const { return framedArea; }
    /// Whether it follows the formation by itself; those of the battle scene's context, at each stage.
    void followChoices(const BattleOptions& options);

    /// Forgets every target.
    void clear() override;
    void onCreated() override;
    void onFrame() override;

private:
    void setGroupLeaderTarget(CharacterController* leader);
    void forgetGroup();
    Engine::Vec2 smoothDamp(Engine::Vec2 goal, float deltaTime);
    /// Around the formation's fighters near `leader`, from their feet to above their heads, and the boss if it is among
    /// them.
    Engine::Rect fightAround(Engine::Vec2 leader) const;
    /// Gives the camera the height that shows the zoom's width on this screen.
    void fitScreen();
    /// Keeps what it would show at that position within the world's camera bounds.
    void clampToWorld(Engine::Vec2& position) const;
    /// Moves so that the world point under the screen point `from` comes under `to`.
    void drag(Engine::Vec2 from, Engine::Vec2 to);

    Engine::Vec2 offset{};
    /// Zoom for each pixel that two fingers spread.
    float zoomSpeed = 0.1f;
    float minZoom = 45;
    float maxZoom = 90;
    float followTime_ = 0.3f;
    /// How far from the leader a fighter, or the boss, is still framed with it.
    float fightRadius = 24;
    /// What is framed above a head: the health bar and the numbers that rise from it.
    float headroom = 4;
    float zoomLevel = 0;
    Engine::Rect framedArea{0, 0, 1, 1};

    Engine::Handle<Engine::Camera> camera;
    FollowTarget target;
    FollowTarget overridingTarget;
    std::shared_ptr<IFormationUnitGroup> currentUnitGroup_;
    Engine::Vec2 followVelocity{};
    Engine::Vec2 lastMousePos{};
    /// The press that is going on began over the interface, and does not pan.
    bool isStartPointOnUI = false;
    bool isAuto = true;
    // Both by pointer, so that this header needs only the token's name.
    std::unique_ptr<Registration> autoChangeReg;
    std::unique_ptr<Registration> leaderChangeReg;

    ENGINE_FIELDS(SimpleRecyclable, offset, zoomSpeed, minZoom, maxZoom, followTime_, fightRadius, headroom)
};

} // namespace Kelvo::Marchfall::Dungeon
