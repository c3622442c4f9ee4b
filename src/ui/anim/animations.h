#pragma once

#include "engine/scene/component.h"
#include "ui/namespaces.h"

namespace Engine {
class Animation;
}

namespace ZuRuntime::UI {

/// Plays the clips "activate" and "deactivate" of the animation beside it. A callback runs when its clip ends, is cut
/// short by the other, or, a frame later, when the object is switched off.
class ActivationDeactivationAnimationSetting final : public Engine::Component {
public:
    static constexpr const char* ANIM_ACTIVATE = "activate";
    static constexpr const char* ANIM_DEACTIVATE = "deactivate";

    void playActivate(std::function<void()> callback = {}) { play(ANIM_ACTIVATE, std::move(callback)); }
    void playDeactivate(std::function<void()> callback = {}) { play(ANIM_DEACTIVATE, std::move(callback)); }
    /// These show the first frame.
    void resetActivate() { reset(ANIM_ACTIVATE); }
    void resetDeactivate() { reset(ANIM_DEACTIVATE); }

    void onCreated() override { setEnabled(false); }
    void onFrame() override;
    void onDisabled() override;
    void checkContent(Engine::ContentCheck& check) const override;

private:
    void activate() { playActivate(); }
    void deactivate() { playDeactivate(); }
    void play(const std::string& clip, std::function<void()> callback);
    void reset(const std::string& clip);
    void finish();
    Engine::Animation& animation() const;

    float mixTime = 0.1f;

    std::string currentClip;
    std::function<void()> animationEndCallback;

    ENGINE_FIELDS(Engine::Component, mixTime)
    ENGINE_ACTIONS(Engine::Component, activate, deactivate, resetActivate, resetDeactivate)
};

} // namespace ZuRuntime::UI
