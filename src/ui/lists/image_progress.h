#pragma once

#include "engine/render/sprite.h"
#include "ui/core/binder.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Engine {
class Image;
}

namespace ZuRuntime::UI {

/// Shows a count as a row of "max" pooled pips, of which the first "current" are lit. While some but not all are, an
/// indicator lies over the last lit one.
class CanvasActiveInactiveImageProgressBinder : public CanvasBinder {
public:
    CanvasActiveInactiveImageProgressBinder();
    ~CanvasActiveInactiveImageProgressBinder() override;

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

protected:
    void monitorProperties() override;
    virtual void changeCurrent(std::int64_t value);
    virtual void changeMax(std::int64_t value);

private:
    struct Content {
        Engine::Handle<Engine::SceneObject> root;
        Engine::Handle<Engine::Image> image;
    };

    void setPipCount(std::int64_t count);
    void showCurrent();

    Engine::Handle<Engine::SceneObject> template_; ///< one pip, with an image on or below it
    Engine::SpritePtr active;                      ///< without a sprite, such pips are not drawn
    Engine::SpritePtr inactive;
    Engine::Handle<Engine::RectTransform> indicator;
    bool releaseOnDisable = false;
    bool startInFront = false;
    bool reverse = false;

    std::vector<Content> content;
    std::int64_t current = 0;
    std::int64_t max = 0;
    int startingIndex = 0;
    std::unique_ptr<Registration> scheduledRelease; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(CanvasBinder, template_, active, inactive, indicator, releaseOnDisable, startInFront, reverse)
};

} // namespace ZuRuntime::UI
