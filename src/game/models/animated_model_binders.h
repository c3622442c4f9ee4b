#pragma once

#include "core/futures/future.h"
#include "core/futures/future_control.h"
#include "core/lifetime.h"
#include "game/models/animated_model_studio.h"
#include "ui/core/binder.h"

#include <deque>
#include <mutex>

namespace Engine {
class RawImage;
}

namespace ZuGameEngine {
inline namespace animatedmodel {

/// Shows the animated model whose path the element writes under "animatedModel", and passes triggers and animator
/// controllers on to it once it is there. Only the latest request counts: an older one that is still loading is
/// dropped, and its queued actions with it.
class AnimatedModelBinderBase : public CanvasBinder {
public:
    using PostSetAction = std::function<void(AnimatedModelController&)>;

    const std::string& modelPath() const { return modelPath_; }
    bool isModelPending() const { return !setModelFutureControl.isCompleted(); }

    /// Now when no model is on its way, otherwise once it has arrived.
    void addPostSetModelAction(PostSetAction action);
    void enqueuePostSetModelAction(PostSetAction action) { postSetModelActions.push_back(std::move(action)); }
    void clearPostSetModelActions() { postSetModelActions.clear(); }
    Future<std::shared_ptr<const AnimatorControllerAsset>> setAnimatorController(const std::string& animatorCtrlName);

protected:
    void monitorProperties() override;
    virtual void changeModel(const std::string& modelPath);
    virtual Future<AnimatedModelHandle> setModel(const std::string& modelPath) = 0;
    virtual void clearModel();
    virtual void postSetModel(AnimatedModelController& model);
    virtual void onSetModelFailure(const ErrorPtr& exception);
    virtual void dispatchPostSetAction(const PostSetAction& action) = 0;
    virtual void setTrigger(const std::string& triggerName);

    void onEnabled() override;
    void onDisabled() override;

    /// Asks for the model at the path, keeping only this request.
    void requestModel(const std::string& modelPath);

    bool canSetTrigger = false;
    bool canSetAnimatorController = false;
    std::string modelPath_;

private:
    std::deque<PostSetAction> postSetModelActions;
    FutureControl<AnimatedModelHandle> setModelFutureControl;
    Lifetime lifetime;

    ENGINE_FIELDS(CanvasBinder, canSetTrigger, canSetAnimatorController)
};

/// Puts the pooled model itself under its own object.
class AnimatedModelBinder final : public AnimatedModelBinderBase {
public:
    AnimatedModelController* currentModel() const { return currentModel_.get(); }

private:
    Future<AnimatedModelHandle> setModel(const std::string& modelPath) override;
    void postSetModel(AnimatedModelController& model) override;
    void dispatchPostSetAction(const PostSetAction& action) override;
    void clearModel() override;
    void onDestroyed() override;

    AnimatedModelHandle currentModel_;
};

/// Shows the model through a render slot of the studio, in a raw image. Binders that show one path on one channel
/// share one slot.
class CanvasAnimatedModelTextureBinder final : public AnimatedModelBinderBase {
public:
    int modelRenderIndex() const { return modelRenderIndex_; }
    const std::string& modelId() const { return modelId_; }
    AnimatedModelController* currentModel() const { return currentModel_.get(); }

private:
    void onCreated() override;
    void changeModel(const std::string& modelPath) override;
    Future<AnimatedModelHandle> setModel(const std::string& modelPath) override;
    void postSetModel(AnimatedModelController& model) override;
    void onSetModelFailure(const ErrorPtr& exception) override;
    void dispatchPostSetAction(const PostSetAction& action) override;
    void clearModel() override;
    void onEnabled() override;
    void onDestroyed() override;
    void cleanUpModel();
    void restoreColor();

    Engine::Handle<Engine::RawImage> myRawImage;
    int modelRenderChannel = 0;

    std::string modelId_;
    int modelRenderIndex_ = -1;
    bool isRefused = false; ///< the studio's refusal is logged already
    Engine::Color _color;
    std::mutex locker;
    AnimatedModelHandle currentModel_;

    ENGINE_FIELDS(AnimatedModelBinderBase, myRawImage, modelRenderChannel)
};

/// Shows one authored model through a render slot, without any element.
class CanvasStaticAnimatedModelTexture final : public Engine::Component {
public:
    int modelRenderIndex() const { return modelRenderIndex_; }

private:
    void onCreated() override;
    void onEnabled() override { loadModel(); }
    void onDisabled() override { clearModel(); }
    void onDestroyed() override { clearModel(); }

    void loadModel();
    void onModelLoaded(AnimatedModelController& model);
    void clearModel();
    std::string modelId() const { return modelPath + "#" + std::to_string(modelRenderChannel); }

    Engine::Handle<Engine::RawImage> myRawImage;
    int modelRenderChannel = 2;
    std::string modelPath;
    std::string animatorPath;

    int modelRenderIndex_ = -1;
    Engine::Color _color;
    std::optional<Future<std::shared_ptr<const AnimatorControllerAsset>>> animatorFuture;
    FutureControl<AnimatedModelHandle> loadModelFutureControl;
    FutureControl<std::shared_ptr<const AnimatorControllerAsset>> loadAnimatorFutureControl;

    ENGINE_FIELDS(Engine::Component, myRawImage, modelRenderChannel, modelPath, animatorPath)
};

/// Now and then plays one of a few animations of the figure below it, between plays of its default one.
class RandomPlaySkeletonGraphicAnimation final : public Engine::Component {
public:
    float timer() const { return timer_; }

private:
    void onEnabled() override { resetTimer(); }
    void onFrame() override;
    void resetTimer();
    void fire();

    float minTimeRange = 3;
    float maxTimeRange = 10;
    std::string defaultAnimation;
    std::vector<std::string> animationToPlay;
    bool useUnscaledTime = true;

    float timer_ = 0; ///< seconds

    ENGINE_FIELDS(Engine::Component, minTimeRange, maxTimeRange, defaultAnimation, animationToPlay, useUnscaledTime)
};

} // namespace animatedmodel
} // namespace ZuGameEngine
