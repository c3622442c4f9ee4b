#pragma once

#include "engine/host.h"

#include <memory>
#include <set>
#include <vector>

namespace ZuEngine {
class RegistrationGroup;
} // namespace ZuEngine

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// A finger on the screen, or the mouse while its button is down. Positions are pixels from the bottom left.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{};
    Vec2 delta{}; ///< since the previous frame
};

/// The state of the fingers and keys in this frame, for code that polls rather than handles events.
class Input {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static Input& instance();
    static bool hasInstance();

    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Input();
    ~Input();

    /// Oldest first. A lifted finger is listed for one more frame, as `Ended`.
    const std::vector<Touch>& touches() const { return touches_; }
    /// Where the mouse or a finger was last seen.
    Vec2 pointerPosition() const { return pointerPosition_; }
    /// A finger, or the mouse button, went down in this frame.
    bool wasPointerPressed() const { return pointerPressed; }
    /// A finger, or the mouse button, was lifted in this frame.
    bool wasPointerReleased() const { return pointerReleased; }
    /// A finger, or the mouse button, is down.
    bool isPointerHeld() const;

    /// Whether the touches are fingers on a screen. On the desktop they are the mouse's alone, and this is false.
    bool touchSupported() const { return touchSupported_; }
    void setTouchSupported(bool supported) { touchSupported_ = supported; }

    bool wasKeyPressed(Key key) const;
    bool isKeyHeld(Key key) const { return heldKeys.contains(key); }
    bool isAnythingHeld() const { return !heldKeys.empty() || !touches_.empty(); }

    /// Escape went down in this frame, and no text field or open dropdown took it.
    bool wasBackPressed() const { return !backTaken && wasKeyPressed(Key::Escape); }
    void takeBackKey() { backTaken = true; }

private:
    void update();
    void apply(const HostEvent& event);
    void releaseEverything();

    std::vector<Touch> touches_;
    std::set<Key> heldKeys;
    Vec2 pointerPosition_{};
    bool pointerPressed = false;
    bool pointerReleased = false;
    bool touchSupported_ = false;
    bool backTaken = false;
    /// Held by pointer, so that the sources that include this header need only the token's name.
    std::unique_ptr<RegistrationGroup> watches;
};

} // namespace Engine
