/*
 * Renders animated models into a fixed set of slots, each with a camera and its texture, so that
 * they can be shown as pictures. The studio's setModel finds the slot that already has a model id
 * or takes a free one by ticket; the slot then asks the shared loader for the model and puts it on
 * its spawn point. Its camera is turned on separately, through enableModelCamera. clearModel only
 * lowers a slot's count: at 0 the slot is hidden, but its model and ticket go back in
 * cleanUpModels, which setModel runs. Until a model arrives, the loading camera's picture is drawn
 * into its slot.
 */
#include "game/models/animated_model_studio.h"

#include "core/exception.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/world/camera.h"
#include "runtime/asset/asset_manager_impl.h"

namespace ZuGameEngine {
inline namespace animatedmodel {
namespace {

/// What the render slots share: the layer, the loader, and the loads under way by model path.
struct SlotShared : Singleton<SlotShared> {
    int modelLayer = 0;
    std::map<std::string, Future<AnimatedModelHandle>> loadModelDictionary;
    AnimatedModelLoader sLoadModelFunc;
    std::function<void(const std::string&)> prepareModelFunc;
};

struct StudioShared : Singleton<StudioShared> {
    std::string studioPath;
    Engine::Handle<AnimatedModelStudio> studio;
};

void setObjectActive(Engine::SceneObject* object, bool active) {
    if (object)
        object->setActive(active);
}

} // namespace

void AnimatedModelRenderTicket::release() {
    if (pool)
        pool->releaseTicket(*this);
}

void AnimatedModelRenderTicketPool::reset(int count) {
    const std::lock_guard lock(locker);
    pool = {};
    // Highest index first, so that slot 0 goes in last and, on a stack, comes out first: a count
    // of 3 pushes 2, 1, 0.
    for (int index = count - 1; index >= 0; --index)
        pool.push({index, this});
}

bool AnimatedModelRenderTicketPool::acquireTicket(AnimatedModelRenderTicket& ticket) {
    const std::lock_guard lock(locker);
    if (pool.empty())
        return false;
    ticket = pool.top();
    pool.pop();
    return true;
}

void AnimatedModelRenderTicketPool::releaseTicket(const AnimatedModelRenderTicket& ticket) {
    const std::lock_guard lock(locker);
    // A ticket must come back once only, or two models would be given the same slot. cleanUpModels
    // therefore erases its entry right after the release.
    pool.push({ticket.index, this});
}

int& AnimatedModelRenderProperty::ModelLayer() {
    return SlotShared::instance().modelLayer;
}

void AnimatedModelRenderProperty::setModelLoader(AnimatedModelLoader loader) {
    // An empty loader is stored as empty. Once wrapped it would look installed, and loadModel
    // couldn't tell that there is none.
    if (!loader) {
        SlotShared::instance().sLoadModelFunc = nullptr;
        return;
    }
    SlotShared::instance().sLoadModelFunc = [loader = std::move(loader)](const std::string& modelPath) {
        return loader(modelPath).map([](const AnimatedModelHandle& model) {
            if (!model)
                throwError<NullReferenceException>("The model loader gave no animated model");
            // Read when a model arrives, not when the loader is installed, so the layer of a
            // studio created in between still applies.
            const int layer = ModelLayer();
            model->setLayer(layer);
            model->setMeshLayer(layer);
            model->sceneObject().setActive(true);
            model->setAnimatorUpdateMode(AnimatorUpdateMode::UnscaledTime);
            return model;
        });
    };
}

Future<AnimatedModelHandle> AnimatedModelRenderProperty::loadModel(const std::string& modelPath) {
    const AnimatedModelLoader& load = SlotShared::instance().sLoadModelFunc;
    if (!load)
        return futures::failure<AnimatedModelHandle>(Exception("No animated model loader is installed"));
    return load(modelPath);
}

void AnimatedModelRenderProperty::setModelPreparer(std::function<void(const std::string& modelPath)> prepare) {
    SlotShared::instance().prepareModelFunc = std::move(prepare);
}

void AnimatedModelRenderProperty::prepareModel(const std::string& modelPath) {
    // Calls a copy, so that the running function outlives a setModelPreparer or resetLoads made
    // during the call.
    const std::function<void(const std::string&)> prepare = SlotShared::instance().prepareModelFunc;
    if (prepare && !isBlank(modelPath))
        prepare(modelPath);
}

void AnimatedModelRenderProperty::resetLoads() {
    SlotShared::instance().loadModelDictionary.clear();
    SlotShared::instance().sLoadModelFunc = nullptr;
    SlotShared::instance().prepareModelFunc = nullptr;
}

std::shared_ptr<Engine::Texture> AnimatedModelRenderProperty::renderTexture() const {
    return camera ? camera->targetTexture() : nullptr;
}

void AnimatedModelRenderProperty::initialize() {
    currentModelId.reset();
    currentModelCtrl = nullptr;
    if (!camera)
        return;
    // The camera sees just the models' layer: layer 5 gives the mask 32. The layer must be set
    // before this runs.
    camera->setCullingMask(1 << ModelLayer());
    // A figure's pose may reach the screen a frame late, so that its picture is filled while the next frame is made.
    camera->setShownAFrameLate(true);
    setRenderingEnabled(false);
}

void AnimatedModelRenderProperty::setRenderingEnabled(bool enabled) {
    if (currentModelCtrl) {
        currentModelCtrl->sceneObject().setActive(enabled);
        // A hidden model goes back to its spawn point, so that it doesn't reappear where it was
        // last moved to.
        if (!enabled)
            resetModel();
    }
    if (camera)
        camera->sceneObject().setActive(enabled);
}

void AnimatedModelRenderProperty::resetModel() {
    if (!currentModelCtrl || !modelSpawnPoint)
        return;
    Engine::Transform& model = currentModelCtrl->transform();
    model.setPosition(modelSpawnPoint->position() + currentModelCtrl->spawnOffset());
    model.setRotation(modelSpawnPoint->rotation());
    model.setLocalScale({1, 1});
}

void AnimatedModelRenderProperty::setModel(const std::string& modelPath, const std::string& modelId) {
    if (currentModelId == modelId) {
        LogUtil::logWarning("Same model has been set: " + modelId);
        return;
    }
    // The id is in place before the load starts, because a load that completes at once would
    // otherwise fail the check in the callback. The slot must be empty by now: nothing here
    // recycles a model that it still holds.
    currentModelId = modelId;
    refCount = 1;
    auto& loads = SlotShared::instance().loadModelDictionary;
    auto load = loads.find(modelPath);
    // A finished load isn't used again, since it would hand out the same model that it gave
    // before.
    if (load == loads.end() || load->second.isCompleted())
        load = loads.insert_or_assign(modelPath, loadModel(modelPath)).first;
    // A load that ends after the slot has changed hands leaves the slot as it is.
    loadModelFuture =
        load->second.andThen(lifetime.guard([this, modelId](const Validation<AnimatedModelHandle>& outcome) {
            if (!outcome.hasException() && currentModelId == modelId)
                onModelLoaded(outcome.value());
        }));
}

void AnimatedModelRenderProperty::onModelLoaded(const AnimatedModelHandle& model) {
    currentModelCtrl = model;
    resetModel();
}

void AnimatedModelRenderProperty::reduceRefCount() {
    if (!currentModelId)
        return;
    // At 0 the slot is hidden but keeps its id and model, so that a setModel for the same id
    // before the next clean-up takes it over without loading. Further calls stay at 0.
    refCount = std::max(0, refCount - 1);
    if (refCount == 0)
        setRenderingEnabled(false);
}

void AnimatedModelRenderProperty::reset() {
    // The model leaves the slot first, so that setRenderingEnabled below doesn't touch it once it
    // is back in its pool. With the id cleared as well, a load still under way no longer matches
    // the slot.
    if (const AnimatedModelHandle model = std::exchange(currentModelCtrl, nullptr))
        model->recycle();
    currentModelId.reset();
    setRenderingEnabled(false);
    refCount = 0;
}

// The renderer was given references to blits that this component owns, so they are taken out
// before they are destroyed.
LoadingCameraBlits::~LoadingCameraBlits() {
    for (const auto& blit : blits)
        Engine::Renderer::remove(*blit);
}

bool LoadingCameraBlits::isBlitting(int index) const {
    if (!studio || !camera_ || studio->loadingRef_ == 0 || index < 0 || index >= studio->slotCount())
        return false;
    const AnimatedModelRenderProperty& slot = studio->renderProperties[static_cast<std::size_t>(index)];
    // An id without a model means that the slot still waits for one.
    return slot.currentModelId && !slot.currentModelCtrl;
}

std::shared_ptr<Engine::Texture> LoadingCameraBlits::SlotBlit::viewTarget() const {
    return owner.isBlitting(index) ? owner.studio->renderProperty(index).renderTexture() : nullptr;
}

void LoadingCameraBlits::SlotBlit::drawView(Engine::DrawList& list) {
    const std::shared_ptr<Engine::Texture>& picture = owner.camera_->targetTexture();
    if (!picture || !owner.isBlitting(index))
        return;
    Engine::Mesh quad;
    quad.addQuad({0, 0, list.size().x, list.size().y}, Engine::Color::white().toBytes());
    list.draw(quad, picture, Engine::Affine());
}

void LoadingCameraBlits::onCreated() {
    camera_ = getComponent<Engine::Camera>();
    studio = getComponentInParent<AnimatedModelStudio>(Engine::Search::IncludeInactive);
    // Makes one blit for each slot that the studio has at this moment; slots added later would get
    // none.
    if (studio)
        for (int index = 0; index < studio->slotCount(); ++index)
            blits.push_back(std::make_unique<SlotBlit>(*this, index));
}

void LoadingCameraBlits::onStarted() {
    // Fractions are cut off: 512.9 becomes 512, and 0.5 becomes 0, which creates no texture. A
    // target that the camera already has is kept.
    const Engine::Vec2i size(static_cast<int>(renderSize.x), static_cast<int>(renderSize.y));
    if (camera_ && !camera_->targetTexture() && size.x > 0 && size.y > 0)
        camera_->setTargetTexture(Engine::Texture::createRenderTarget(size.x, size.y));
}

void LoadingCameraBlits::onEnabled() {
    for (const auto& blit : blits)
        Engine::Renderer::instance().add(*blit);
}

void LoadingCameraBlits::onDisabled() {
    for (const auto& blit : blits)
        Engine::Renderer::remove(*blit);
}

AnimatedModelStudio* AnimatedModelStudio::instance() {
    return StudioShared::instance().studio.get();
}

void AnimatedModelStudio::setStudioAssetPath(std::string path) {
    StudioShared::instance().studioPath = std::move(path);
}

Future<bool> AnimatedModelStudio::createStudio(AssetLoadOption option) {
    const std::string path = StudioShared::instance().studioPath;
    if (isBlank(path))
        return futures::sFalse();
    return AssetManager::instance()
        .loadAssetAsync<Engine::SceneObject>(path, option)
        .map([path](const TemplateHandle& template_) {
            if (!template_)
                throwError<NullReferenceException>("No animated model studio at " + path);
            // The new studio registers itself in its onCreated, and instance() finds it from then
            // on.
            Engine::SceneObject& object = template_->instantiate();
            object.setName(template_->name());
            return true;
        });
}

bool AnimatedModelStudio::tryGetModelRenderingIndex(const std::string& modelId, int& index) const {
    const auto found = renderingModels.find(modelId);
    index = found == renderingModels.end() ? -1 : found->second.index;
    return index >= 0;
}

bool AnimatedModelStudio::acquireModelRenderIndex(const std::string& modelId, int& index) {
    AnimatedModelRenderTicket ticket;
    if (!ticketPool.acquireTicket(ticket)) {
        index = -1;
        return false;
    }
    // The id must have no entry yet: overwriting one would lose its ticket, and that slot could
    // not be handed out again. setModel looks the id up first.
    renderingModels[modelId] = ticket;
    index = ticket.index;
    return true;
}

Validation<SetAnimatedModelResult> AnimatedModelStudio::setModel(const std::string& modelPath, std::string modelId) {
    if (!allowRender_) {
        cleanUpModels();
        return Exception("Rendering animated model is not allowed.");
    }
    if (modelPath.empty()) {
        cleanUpModels();
        return Exception("Animated model name/skin is null.");
    }
    if (modelId.empty())
        modelId = modelPath;
    int index = -1;
    if (tryGetModelRenderingIndex(modelId, index)) {
        // Counted before the clean-up, which would otherwise empty a slot standing at 0 just as it
        // is wanted again.
        renderProperty(index).addRefCount();
        cleanUpModels();
    } else {
        cleanUpModels();
        if (!acquireModelRenderIndex(modelId, index)) {
            std::string shown;
            for (const AnimatedModelRenderProperty& slot : renderProperties)
                shown += (shown.empty() ? "" : ", ") + slot.currentModelId.value_or("");
            return Exception("No available animated model index for setting " + modelPath +
                             ", rendered models: " + shown);
        }
        renderProperty(index).setModel(modelPath, modelId);
        // One bit for each loading slot, set before the callback below can clear it. Slots 0 and 2
        // together give 5; when slot 0 is done 4 is left, and the loading camera goes off only
        // after slot 2 is done too.
        loadingRef_ |= 1 << index;
        if (renderLoading_)
            setObjectActive(&loadingCamera->sceneObject(), true);
    }
    AnimatedModelRenderProperty& slot = renderProperty(index);
    SetAnimatedModelResult result;
    result.modelCtrlFuture = slot.loadModelFuture.andThen(lifetime.guard([this, index] {
        loadingRef_ &= ~(1 << index);
        if (loadingRef_ == 0 && renderLoading_ && loadingCamera)
            loadingCamera->sceneObject().setActive(false);
    }));
    // Texture and index are handed out at once, without waiting for the model. A newly taken slot
    // isn't rendered until enableModelCamera is called with this index.
    result.texture = slot.renderTexture();
    result.index = index;
    result.renderLoading = renderLoading_;
    return result;
}

void AnimatedModelStudio::cleanUpModels() {
    // Goes downwards, so that the lowest index is released last: with counts of 0, 1 and 0, slot 2
    // is freed, then slot 0, and slot 1 is left alone.
    for (int index = slotCount() - 1; index >= 0; --index) {
        AnimatedModelRenderProperty& slot = renderProperty(index);
        if (!slot.currentModelId || slot.refCount >= 1)
            continue;
        // The ticket goes back before the reset, which clears the id needed to find its entry.
        if (const auto entry = renderingModels.find(*slot.currentModelId); entry != renderingModels.end()) {
            entry->second.release();
            renderingModels.erase(entry);
        }
        slot.reset();
    }
}

void AnimatedModelStudio::enableModelCamera(int renderIndex) {
    if (isValidIndex(renderIndex))
        renderProperty(renderIndex).setRenderingEnabled(true);
}

void AnimatedModelStudio::clearModel(int index) {
    if (isValidIndex(index))
        renderProperty(index).reduceRefCount();
}

void AnimatedModelStudio::onCreated() {
    StudioShared::instance().studio = this;
    // Set before the slots are initialized, since their cameras take the culling mask from it.
    AnimatedModelRenderProperty::ModelLayer() = modelLayer;
    if (renderProperties.empty())
        renderProperties.resize(3);
    // The slots are put away before their cameras are ever created, so the device is told of their textures here:
    // it makes their copies ahead, and the frames that first show a figure only draw into one.
    for (AnimatedModelRenderProperty& slot : renderProperties) {
        slot.initialize();
        Engine::Renderer::instance().expectTarget(slot.renderTexture());
    }
    ticketPool.reset(slotCount());
    renderingModels.clear();
    if (!loadingCamera)
        loadingCamera = getComponentInChildren<LoadingCameraBlits>(Engine::Search::IncludeInactive);
    // True only when a loading camera was found; setModel relies on this when it activates that
    // camera.
    renderLoading_ = static_cast<bool>(loadingCamera);
}

void AnimatedModelStudio::onDestroyed() {
    // Another studio may have registered itself since, and the end of this one must not clear its
    // entry.
    if (StudioShared::instance().studio.get() == this)
        StudioShared::instance().studio = nullptr;
}

} // namespace animatedmodel
} // namespace ZuGameEngine
