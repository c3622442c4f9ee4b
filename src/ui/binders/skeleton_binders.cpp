#include "core/futures/future.h"
#include "core/futures/future_control.h"
#include "core/text/strings.h"
#include "engine/scene/component_class.h"
#include "engine/world/canvas_graphics.h"
#include "runtime/pooling/pool_preload.h"
#include "runtime/pooling/template_pool.h"
#include "ui/binders/components.h"
#include "ui/binders/stateful_binder.h"
#include "ui/core/animation_complete_mode.h"

namespace ZuRuntime::UI {
namespace {

using Engine::Handle;
using Engine::SkeletonGraphic;

/// The root of a pooled figure for the interface. It goes back to its pool as it came out.
class SkeletonGraphicController final : public SimpleRecyclable {
public:
    /// Starts the figure afresh, mirrored from how its template faces.
    void rebuild(bool flipX, bool flipY) {
        skeleton->setInitialFlipX(flipX != initFlipX);
        skeleton->setInitialFlipY(flipY != initFlipY);
        skeleton->rebuild();
    }
    void setMaterialState(const std::string& state) { materials.valueOr(state, material).applyTo(*skeleton); }
    void setTimeScale(float timeScale) { skeleton->skeleton().timeScale = timeScale; }

    void onCreated() override {
        if (!skeleton)
            skeleton = getComponentInChildren<SkeletonGraphic>();
        initFlipX = skeleton->initialFlipX();
        initFlipY = skeleton->initialFlipY();
        material = Material::of(*skeleton);
    }

    void clear() override {
        if (!skeleton || !isCreated())
            return;
        rebuild(false, false);
        material.applyTo(*skeleton);
    }

private:
    Handle<SkeletonGraphic> skeleton;
    StateTable<Material> materials;

    bool initFlipX = false;
    bool initFlipY = false;
    Material material;

    ENGINE_FIELDS(SimpleRecyclable, skeleton, materials)
};

/// A slot that shows the figure whose template "animatedModel" names. Its state and speed pass from figure to figure.
class CanvasSkeletonGraphicBinder final : public CanvasBinder {
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::animatedModel, &CanvasSkeletonGraphicBinder::loadModel);
        monitorProperty(BinderProperty::clearAnimatedModel, [this] { loadModel({}); });
        if (canChangeMaterialState)
            monitorProperty(BinderProperty::state, &CanvasSkeletonGraphicBinder::changeMaterialState);
        if (canChangeTimeScale)
            monitorProperty(BinderProperty::animatorSpeed, &CanvasSkeletonGraphicBinder::changeTimeScale);
    }

    void loadModel(const std::string& path) {
        if (std::exchange(currentModelPath, path) == path)
            return;
        clearModel();
        if (isBlank(path))
            return;
        // The figure leaves its pool only once it is wanted, so an abandoned load strands none.
        setModelControl.setFuture(
            preloadPool<SkeletonGraphicController>(TemplatePoolManager::instance(), path, 1),
            [this](TemplatePool* pool) {
                setModel(pool->getTemplateInstance<SkeletonGraphicController>(),
                         pool->getTemplate<SkeletonGraphicController>().rectTransform());
            },
            [this](const ErrorPtr&) { currentModelPath.clear(); });
    }

    void clearModel() {
        setModelControl.clear();
        if (const Handle<SkeletonGraphicController> model = std::exchange(currentModel, nullptr))
            model->recycle();
    }

    /// A figure that comes back from its pool has kept its size on the screen, not in its frame: it takes the
    /// template's again, or it would come back larger on a canvas that is scaled down.
    void setModel(SkeletonGraphicController& model, const Engine::RectTransform& shape) {
        currentModel = &model;
        model.sceneObject().setParent(&sceneObject(), Engine::Keep::Local);
        Engine::RectTransform& rect = model.rectTransform();
        rect.setAnchors(shape.anchorMin(), shape.anchorMax());
        rect.setPivot(shape.pivot());
        rect.setSizeDelta(shape.sizeDelta());
        rect.setAnchoredPosition({});
        model.transform().setLocalRotation(0);
        model.transform().setLocalScale({1, 1});
        model.rebuild(flipX, flipY);
        model.setTimeScale(timeScale);
        if (!isBlank(currentMaterialState))
            model.setMaterialState(currentMaterialState);
    }

    void changeMaterialState(const PropertyValue& state) {
        currentMaterialState = state.toText();
        if (currentModel)
            currentModel->setMaterialState(currentMaterialState);
    }

    void changeTimeScale(float value) {
        timeScale = value;
        if (currentModel)
            currentModel->setTimeScale(timeScale);
    }

    bool flipX = false;
    bool flipY = false;
    bool canChangeMaterialState = false;
    bool canChangeTimeScale = false;
    float timeScale = 1;

    Handle<SkeletonGraphicController> currentModel;
    std::string currentModelPath;
    std::string currentMaterialState;
    FutureControl<TemplatePool*> setModelControl;

    ENGINE_FIELDS(CanvasBinder, flipX, flipY, canChangeMaterialState, canChangeTimeScale, timeScale)
};

/// Plays the clips of a figure. The key played last does nothing when it is written again.
class CanvasSkeletonGraphicAnimationBinder final : public CanvasBinder {
    void onCreated() override {
        if (!mySkeleton)
            mySkeleton = getComponentInChildren<SkeletonGraphic>();
        if (settings.empty())
            setEnabled(false);
    }

    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (canPlayAnimation)
            monitorProperty(BinderProperty::animationPlay, &CanvasSkeletonGraphicAnimationBinder::playAnimation);
    }

    void playAnimation(const std::string& key) {
        const auto setting = settings.find(key);
        if (setting == settings.end() || std::exchange(activeKey, key) == key)
            return;
        Engine::Skeleton& skeleton = mySkeleton->skeleton();
        skeleton.setAnimation(key, setting->second == AnimationCompleteMode::Loop);
        skeleton.trackTimeScale = 1;
        if (setting->second == AnimationCompleteMode::Fallback && !defaultAnimation.empty())
            skeleton.addAnimation(defaultAnimation, true);
    }

    Handle<SkeletonGraphic> mySkeleton;
    std::map<std::string, AnimationCompleteMode> settings;
    std::string defaultAnimation;
    bool canPlayAnimation = true;

    std::string activeKey;

    ENGINE_FIELDS(CanvasBinder, mySkeleton, settings, defaultAnimation, canPlayAnimation)
};

} // namespace

void registerSkeletonBinders(Engine::ComponentRegistry& registry) {
    registry.add<SkeletonGraphicController, CanvasSkeletonGraphicBinder, CanvasSkeletonGraphicAnimationBinder>();
}

} // namespace ZuRuntime::UI
