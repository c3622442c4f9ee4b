/*
 * Shows animated models in the scene, either as an object below the binder or as a texture that
 * the studio renders for a raw image. A binder turns a changed path into a request; when the model
 * arrives, postSetModel() adopts it and runs the actions queued meanwhile, such as triggers and
 * controllers. Disabling lets the model go but keeps the path, so enabling requests it again. The
 * static variant loads one fixed path without a queue, and the last class plays random idle
 * animations at random intervals.
 */
#include "game/models/animated_model_binders.h"

#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/log.h"
#include "core/random.h"
#include "core/text/strings.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "engine/world/canvas_graphics.h"
#include "runtime/asset/asset_manager_impl.h"
#include "runtime/scheduler/schedulers.h"

namespace ZuGameEngine {
inline namespace animatedmodel {
namespace {

using ControllerPtr = std::shared_ptr<const AnimatorControllerAsset>;

/// A model that nobody shows goes back to its pool on the next frame, so that the frame that let it go is done with it.
void recycleNextFrame(const AnimatedModelHandle& model) {
    if (!model)
        return;
    NextFrame::execute([model] {
        if (model)
            model->recycle();
    });
}

void logFailure(const std::string& message, const ErrorPtr& exception) {
    LogUtil::logException(Exception(message, exception));
}

Future<ControllerPtr> loadController(const std::string& path) {
    return AssetManager::instance()
        .loadAssetAsync<AnimatorControllerAsset>(path, AssetLoadOption::TrackAssetExist)
        .map([](const std::shared_ptr<AnimatorControllerAsset>& asset) { return ControllerPtr(asset); });
}

} // namespace

void AnimatedModelBinderBase::monitorProperties() {
    CanvasBinder::monitorProperties();
    monitorProperty(BinderProperty::clearAnimatedModel, [this] { clearModel(); });
    monitorProperty(BinderProperty::animatedModel, [this](const PropertyValue& value) {
        changeModel(value.isNull() ? std::string() : value.toText());
    });
    if (canSetAnimatorController)
        monitorProperty(BinderProperty::animatorController,
                        [this](const std::string& name) { setAnimatorController(name); });
    if (canSetTrigger)
        monitorProperty(BinderProperty::animatorTrigger, [this](const std::string& name) { setTrigger(name); });
}

// A blank path clears everything, and the current path changes nothing. Any other path replaces
// the model and drops the actions queued for the earlier one, so that they do not run on the new
// one.
void AnimatedModelBinderBase::changeModel(const std::string& modelPath) {
    if (isBlank(modelPath)) {
        clearPostSetModelActions();
        modelPath_.clear();
        clearModel();
        return;
    }
    if (modelPath == modelPath_)
        return;
    clearModel();
    clearPostSetModelActions();
    // Set before the request, because a request that fails at once clears modelPath_ again, and
    // that has to be the last word.
    modelPath_ = modelPath;
    requestModel(modelPath);
}

void AnimatedModelBinderBase::requestModel(const std::string& modelPath) {
    setModelFutureControl.setFuture(
        setModel(modelPath),
        [this](const AnimatedModelHandle& model) {
            if (model)
                postSetModel(*model);
        },
        [this](const ErrorPtr& exception) { onSetModelFailure(exception); });
}

void AnimatedModelBinderBase::clearModel() {
    setModelFutureControl.clear();
}

// Runs the queued actions in the order they were added. Overrides set currentModel_ before they
// call this, since dispatchPostSetAction() drops an action that finds no model.
void AnimatedModelBinderBase::postSetModel(AnimatedModelController& /*model*/) {
    while (!postSetModelActions.empty()) {
        // Taken off the queue before it runs, so an action that adds another finds the queue
        // consistent.
        const PostSetAction action = std::move(postSetModelActions.front());
        postSetModelActions.pop_front();
        dispatchPostSetAction(action);
    }
}

void AnimatedModelBinderBase::onSetModelFailure(const ErrorPtr& exception) {
    logFailure("Unable to load animated model: " + modelPath_, exception);
    // Forgetting the path lets the same one be requested again; changeModel() would otherwise take
    // it as unchanged.
    modelPath_.clear();
}

void AnimatedModelBinderBase::addPostSetModelAction(PostSetAction action) {
    if (setModelFutureControl.isCompleted())
        dispatchPostSetAction(action);
    else
        enqueuePostSetModelAction(std::move(action));
}

void AnimatedModelBinderBase::setTrigger(const std::string& triggerName) {
    addPostSetModelAction([triggerName](AnimatedModelController& model) { model.setAnimatorTrigger(triggerName); });
}

Future<ControllerPtr> AnimatedModelBinderBase::setAnimatorController(const std::string& animatorCtrlName) {
    Future<ControllerPtr> load = loadController(animatorCtrlName);
    // The guard ties the callback to the binder's lifetime, as it uses `this` and the load may end
    // later. Controller and model can arrive in either order, since the action is queued while the
    // model is pending.
    load.onComplete(lifetime.guard([this, animatorCtrlName](const Validation<ControllerPtr>& outcome) {
        if (outcome.hasException())
            return logFailure("Unable to set animator controller: " + animatorCtrlName, outcome.exception());
        addPostSetModelAction([controller = outcome.value()](AnimatedModelController& model) {
            model.setAnimatorController(controller);
        });
    }));
    return load;
}

void AnimatedModelBinderBase::onEnabled() {
    if (!modelPath_.empty())
        requestModel(modelPath_);
}

void AnimatedModelBinderBase::onDisabled() {
    clearModel();
}

Future<AnimatedModelHandle> AnimatedModelBinder::setModel(const std::string& modelPath) {
    return AnimatedModelRenderProperty::loadModel(modelPath);
}

void AnimatedModelBinder::postSetModel(AnimatedModelController& model) {
    // The object was switched off while the model loaded: the model goes back unused, and the
    // queued actions stay for the one that onEnabled() requests.
    if (!sceneObject().activeInHierarchy()) {
        recycleNextFrame(&model);
        return;
    }
    currentModel_ = &model;
    model.sceneObject().setParent(&sceneObject(), Engine::Keep::Local);
    // A pooled model may carry its last user's placement, so position, rotation and scale are set
    // anew.
    model.transform().setLocalPosition({0, 0});
    model.transform().setLocalRotation(0);
    model.transform().setLocalScale({1, 1});
    AnimatedModelBinderBase::postSetModel(model);
}

void AnimatedModelBinder::dispatchPostSetAction(const PostSetAction& action) {
    if (action && currentModel_)
        action(*currentModel_);
}

void AnimatedModelBinder::clearModel() {
    AnimatedModelBinderBase::clearModel();
    // currentModel_ is emptied at once, so that no action reaches a model on its way back to the
    // pool.
    recycleNextFrame(std::exchange(currentModel_, nullptr));
}

void AnimatedModelBinder::onDestroyed() {
    // The base version is called because this class's clearModel() would recycle only on the next
    // frame, when the model would be gone with this object.
    AnimatedModelBinderBase::clearModel();
    // The model is below this object and would go with it: it returns to its pool at once.
    if (const AnimatedModelHandle model = std::exchange(currentModel_, nullptr)) {
        model->sceneObject().setParent(nullptr);
        model->recycle();
    }
    AnimatedModelBinderBase::onDestroyed();
}

void CanvasAnimatedModelTextureBinder::onCreated() {
    if (!myRawImage)
        myRawImage = getComponent<Engine::RawImage>();
    // Kept for restoreColor(), because setModel() overwrites the image's colour with white or
    // clear while a model loads.
    if (myRawImage)
        _color = myRawImage->color();
}

void CanvasAnimatedModelTextureBinder::restoreColor() {
    if (myRawImage)
        myRawImage->setColor(_color);
}

void CanvasAnimatedModelTextureBinder::changeModel(const std::string& modelPath) {
    if (isBlank(modelPath) && myRawImage) {
        myRawImage->setTexture(nullptr);
        myRawImage->setColor(Engine::Color::clear());
        modelId_.clear();
    }
    AnimatedModelBinderBase::changeModel(modelPath);
}

Future<AnimatedModelHandle> CanvasAnimatedModelTextureBinder::setModel(const std::string& modelPath) {
    // The channel keeps apart binders that show the same path: hero on channel 2 gives hero#2, on
    // channel 3 hero#3.
    modelId_ = modelPath + "#" + std::to_string(modelRenderChannel);
    AnimatedModelStudio* studio = AnimatedModelStudio::instance();
    const Validation<SetAnimatedModelResult> answer =
        studio ? studio->setModel(modelPath, modelId_)
               : Validation<SetAnimatedModelResult>(Exception("The animated model studio is not created"));
    if (answer.hasException()) {
        logFailure("Unable to set animated model: " + modelPath_, answer.exception());
        restoreColor();
        if (myRawImage)
            myRawImage->setTexture(nullptr);
        modelPath_.clear();
        // The failed future returned below also reaches onSetModelFailure() through
        // requestModel(). The flag makes that call skip its work, so the failure is logged once.
        isRefused = true;
        return futures::failure<AnimatedModelHandle>(answer.exception());
    }
    const SetAnimatedModelResult& result = answer.value();
    if (myRawImage)
        myRawImage->setTexture(result.texture);
    {
        // A slot still held is given back before its index is overwritten, or the index would be
        // lost. cleanUpModel() takes no lock itself, so its callers hold `locker`.
        const std::lock_guard lock(locker);
        cleanUpModel();
        modelRenderIndex_ = result.index;
    }
    // White shows the texture untinted during loading; clear hides the image until postSetModel()
    // restores its colour.
    if (myRawImage)
        myRawImage->setColor(result.renderLoading ? Engine::Color::white() : Engine::Color::clear());
    return result.modelCtrlFuture;
}

void CanvasAnimatedModelTextureBinder::postSetModel(AnimatedModelController& model) {
    restoreColor();
    currentModel_ = &model;
    AnimatedModelBinderBase::postSetModel(model);
    // If the object was switched off during loading, the slot is given back right after the queued
    // actions have run. Otherwise the camera starts now that there is a model to render.
    if (!sceneObject().activeInHierarchy())
        onDisabled();
    else if (AnimatedModelStudio* studio = AnimatedModelStudio::instance())
        studio->enableModelCamera(modelRenderIndex_);
}

void CanvasAnimatedModelTextureBinder::onSetModelFailure(const ErrorPtr& exception) {
    if (!std::exchange(isRefused, false))
        AnimatedModelBinderBase::onSetModelFailure(exception);
}

void CanvasAnimatedModelTextureBinder::dispatchPostSetAction(const PostSetAction& action) {
    if (action && currentModel_)
        action(*currentModel_);
}

void CanvasAnimatedModelTextureBinder::clearModel() {
    AnimatedModelBinderBase::clearModel();
    currentModel_ = nullptr;
    restoreColor();
    if (myRawImage)
        myRawImage->setTexture(nullptr);
    const std::lock_guard lock(locker);
    cleanUpModel();
}

void CanvasAnimatedModelTextureBinder::cleanUpModel() {
    if (modelRenderIndex_ < 0)
        return;
    if (AnimatedModelStudio* studio = AnimatedModelStudio::instance())
        studio->clearModel(modelRenderIndex_);
    modelRenderIndex_ = -1;
}

void CanvasAnimatedModelTextureBinder::onEnabled() {
    // A held slot means that a model is shown or on its way, so a new request would be a
    // duplicate.
    if (modelRenderIndex_ < 0)
        AnimatedModelBinderBase::onEnabled();
}

void CanvasAnimatedModelTextureBinder::onDestroyed() {
    AnimatedModelBinderBase::clearModel();
    {
        const std::lock_guard lock(locker);
        cleanUpModel();
    }
    AnimatedModelBinderBase::onDestroyed();
}

void CanvasStaticAnimatedModelTexture::onCreated() {
    if (isBlank(modelPath)) {
        setEnabled(false);
        return;
    }
    if (!myRawImage)
        myRawImage = getComponent<Engine::RawImage>();
    if (myRawImage)
        _color = myRawImage->color();
}

void CanvasStaticAnimatedModelTexture::loadModel() {
    if (modelRenderIndex_ >= 0 || isBlank(modelPath))
        return;
    // Requested before the model so that both load side by side. It survives a refusal by the
    // studio, and the next attempt uses it instead of loading again.
    if (!isBlank(animatorPath) && !animatorFuture)
        animatorFuture = loadController(animatorPath);
    AnimatedModelStudio* studio = AnimatedModelStudio::instance();
    const Validation<SetAnimatedModelResult> answer =
        studio ? studio->setModel(modelPath, modelId())
               : Validation<SetAnimatedModelResult>(Exception("The animated model studio is not created"));
    if (answer.hasException())
        return LogUtil::logException(answer.exception());
    const SetAnimatedModelResult& result = answer.value();
    modelRenderIndex_ = result.index;
    if (myRawImage) {
        myRawImage->setTexture(result.texture);
        myRawImage->setColor(result.renderLoading ? Engine::Color::white() : Engine::Color::clear());
    }
    loadModelFutureControl.setFuture(
        result.modelCtrlFuture,
        [this](const AnimatedModelHandle& model) {
            if (model)
                onModelLoaded(*model);
        },
        [](const ErrorPtr& exception) { LogUtil::logException(exception); });
}

void CanvasStaticAnimatedModelTexture::onModelLoaded(AnimatedModelController& model) {
    if (myRawImage)
        myRawImage->setColor(_color);
    if (AnimatedModelStudio* studio = AnimatedModelStudio::instance())
        studio->enableModelCamera(modelRenderIndex_);
    if (!animatorFuture)
        return;
    // The controller may arrive after the model is gone, so the handle is captured and tested.
    loadAnimatorFutureControl.setFuture(
        *animatorFuture,
        [model = AnimatedModelHandle(&model)](const ControllerPtr& controller) {
            if (model)
                model->setAnimatorController(controller);
        },
        [](const ErrorPtr& exception) { LogUtil::logException(exception); });
}

void CanvasStaticAnimatedModelTexture::clearModel() {
    if (modelRenderIndex_ < 0)
        return;
    // Both requests are dropped before the slot, so that a late result does not act on a slot
    // already given back.
    loadModelFutureControl.clear();
    loadAnimatorFutureControl.clear();
    if (AnimatedModelStudio* studio = AnimatedModelStudio::instance())
        studio->clearModel(modelRenderIndex_);
    modelRenderIndex_ = -1;
    // Without this the next loadModel() would reuse the old controller request instead of making a
    // new one.
    animatorFuture.reset();
}

namespace {

/// When and what the idle figures play is decoration: it has a stream of its own, so that a figure made ahead or
/// shown longer leaves the game's chances as they were.
Random& idleStream() {
    static Random stream{0};
    return stream;
}

} // namespace

void RandomPlaySkeletonGraphicAnimation::resetTimer() {
    timer_ = idleStream().range(minTimeRange, maxTimeRange);
}

void RandomPlaySkeletonGraphicAnimation::onFrame() {
    timer_ -= useUnscaledTime ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime();
    if (timer_ > 0)
        return;
    // Restarted before fire(), so a draw that plays nothing waits a full interval too. With 0.01
    // left, a frame of 0.02 brings the timer to -0.01 and fires; the overshoot is not carried
    // over.
    resetTimer();
    fire();
}

void RandomPlaySkeletonGraphicAnimation::fire() {
    Engine::SkeletonGraphic* graphic = getComponentInChildren<Engine::SkeletonGraphic>();
    if (!graphic || animationToPlay.empty())
        return;
    const std::string& name =
        animationToPlay[static_cast<std::size_t>(idleStream().next(static_cast<int>(animationToPlay.size())))];
    // A blank entry in the list is a draw that plays nothing, and so is a name that the skeleton
    // data lacks.
    if (isBlank(name) || !graphic->skeletonData() || !graphic->skeletonData()->findClip(name))
        return;
    Engine::Skeleton& skeleton = graphic->skeleton();
    const Engine::Skeleton::Entry* playing = skeleton.current();
    // Only the default animation is interrupted; another one, an earlier pick included, is left to
    // play on.
    if (!playing || playing->name() != defaultAnimation)
        return;
    skeleton.setAnimation(name, false);
    // Queued behind the single run of the pick, the default loops again afterwards, which also
    // lets a later fire() pass the check above.
    skeleton.addAnimation(defaultAnimation, true);
}

} // namespace animatedmodel
} // namespace ZuGameEngine
