#pragma once

#include "core/futures/future.h"
#include "core/lifetime.h"
#include "engine/math/vector.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "framework/namespaces.h"
#include "game/models/animated_model_controller.h"
#include "runtime/asset/asset_manager.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stack>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class Texture;
class Transform;
} // namespace Engine

namespace ZuGameEngine {
inline namespace animatedmodel {

class AnimatedModelController;
class AnimatedModelStudio;
class AnimatedModelRenderTicketPool;

using AnimatedModelHandle = Engine::Handle<AnimatedModelController>;

/// A claim on one render slot. Released, it goes back to the pool it came from.
struct AnimatedModelRenderTicket {
    int index = -1;
    AnimatedModelRenderTicketPool* pool = nullptr;

    void release();
};

/// One ticket for each render slot. Slot 0 is handed out first; a released ticket is the next one handed out.
class AnimatedModelRenderTicketPool {
public:
    explicit AnimatedModelRenderTicketPool(int count = 0) { reset(count); }

    /// Holds a new set of tickets, one for each slot.
    void reset(int count);

    /// False when every ticket is out.
    bool acquireTicket(AnimatedModelRenderTicket& ticket);
    void releaseTicket(const AnimatedModelRenderTicket& ticket);

private:
    std::stack<AnimatedModelRenderTicket, std::vector<AnimatedModelRenderTicket>> pool;
    std::mutex locker;
};

/// How a model path turns into a pooled model instance.
using AnimatedModelLoader = std::function<Future<AnimatedModelHandle>(const std::string& modelPath)>;

/// One render slot of the studio: a camera that sees only the model layer and draws into its own texture, and the
/// spot where the slot's model stands. Several requests for one model id share the slot by counting references.
class AnimatedModelRenderProperty {
public:
    Engine::Handle<Engine::Camera> camera;
    Engine::Handle<Engine::Transform> modelSpawnPoint;

    std::optional<std::string> currentModelId;
    Engine::Handle<AnimatedModelController> currentModelCtrl;
    int refCount = 0;
    Future<AnimatedModelHandle> loadModelFuture;
    Lifetime lifetime;

    /// Copied from the studio when it is created.
    static int& ModelLayer();
    /// Installs the loader; what it loads is moved to the model layer and runs on unscaled time.
    static void setModelLoader(AnimatedModelLoader loader);
    /// Loads through the installed loader; fails when none is installed.
    static Future<AnimatedModelHandle> loadModel(const std::string& modelPath);
    /// Installs what readies a model's parts off the frame, ahead of its first load.
    static void setModelPreparer(std::function<void(const std::string& modelPath)> prepare);
    /// Readies what the model's first load would otherwise make in its frame; nothing without a preparer.
    static void prepareModel(const std::string& modelPath);
    /// Forgets the loads shared between slots, the loader and the preparer.
    static void resetLoads();

    /// The camera's target texture, or null.
    std::shared_ptr<Engine::Texture> renderTexture() const;

    void initialize();
    void setRenderingEnabled(bool enabled);
    /// The slots draw without post-processing; kept for callers that ask for it.
    void setPostProcessEnabled(bool /*enabled*/) {}
    void resetModel();
    void setModel(const std::string& modelPath, const std::string& modelId);
    void onModelLoaded(const AnimatedModelHandle& model);
    void addRefCount() { ++refCount; }
    void reduceRefCount();
    void reset();

    BOOST_DESCRIBE_CLASS(AnimatedModelRenderProperty, (), (camera, modelSpawnPoint), (), ())
};

/// The answer to a slot request: the model to come, and where its picture is drawn.
struct SetAnimatedModelResult {
    Future<AnimatedModelHandle> modelCtrlFuture;
    std::shared_ptr<Engine::Texture> texture;
    int index = -1;
    bool renderLoading = false;
};

/// Shows the loading picture in the slots whose models are still on their way: after its own camera has drawn, the
/// picture is copied into the texture of every such slot.
class LoadingCameraBlits final : public Engine::Component {
public:
    ~LoadingCameraBlits() override;

    Engine::Camera* camera() const { return camera_.get(); }
    /// Whether the slot's texture is now given the loading picture.
    bool isBlitting(int index) const;

private:
    /// Draws the loading picture into one slot's texture, after every camera has drawn its own.
    class SlotBlit final : public Engine::View {
    public:
        SlotBlit(LoadingCameraBlits& owner, int index) : owner(owner), index(index) {}

        int viewDepth() const override { return overlayDepth - 1; }
        std::shared_ptr<Engine::Texture> viewTarget() const override;
        void drawView(Engine::DrawList& list) override;

    private:
        LoadingCameraBlits& owner;
        int index;
    };

    void onCreated() override;
    void onStarted() override;
    void onEnabled() override;
    void onDisabled() override;

    Engine::Handle<AnimatedModelStudio> studio;
    Engine::Handle<Engine::Camera> camera_;
    Engine::Vec2 renderSize{256, 256};
    std::vector<std::unique_ptr<SlotBlit>> blits;

    ENGINE_FIELDS(Engine::Component, renderSize)
};

/// Renders animated models off screen, so that interface images can show them. It lives as long as the game, once
/// created from its template, and owns a fixed set of render slots, handed out by model id.
class AnimatedModelStudio final : public Engine::Component {
public:
    /// Null until one was created.
    static AnimatedModelStudio* instance();
    static void setStudioAssetPath(std::string path);
    /// False, without loading, until a template path was set.
    static Future<bool> createStudio(AssetLoadOption option = AssetLoadOption::None);

    bool allowRender() const { return allowRender_; }
    void setAllowRender(bool value) { allowRender_ = value; }
    bool renderLoading() const { return renderLoading_; }
    int loadingRef() const { return loadingRef_; }
    int slotCount() const { return static_cast<int>(renderProperties.size()); }
    AnimatedModelRenderProperty& renderProperty(int index) {
        return renderProperties.at(static_cast<std::size_t>(index));
    }

    bool tryGetModelRenderingIndex(const std::string& modelId, int& index) const;
    bool acquireModelRenderIndex(const std::string& modelId, int& index);
    /// Takes a slot for the model id (the path when empty), or shares the one that shows it already.
    Validation<SetAnimatedModelResult> setModel(const std::string& modelPath, std::string modelId);
    /// Frees the slots that nobody shows any more.
    void cleanUpModels();
    void enableModelCamera(int renderIndex);
    /// Drops one reference; the slot stops drawing at none, but keeps its model until its space is needed.
    void clearModel(int index);
    void enablePostProcess(bool /*enabled*/) {}

private:
    friend class LoadingCameraBlits;

    void onCreated() override;
    void onDestroyed() override;
    bool isValidIndex(int index) const { return index >= 0 && index < slotCount(); }

    int modelLayer = 31;
    Engine::Handle<LoadingCameraBlits> loadingCamera;
    std::vector<AnimatedModelRenderProperty> renderProperties;

    AnimatedModelRenderTicketPool ticketPool;
    std::map<std::string, AnimatedModelRenderTicket> renderingModels;
    bool allowRender_ = true;
    int loadingRef_ = 0;
    bool renderLoading_ = false;
    Lifetime lifetime;

    ENGINE_FIELDS(Engine::Component, modelLayer, loadingCamera, renderProperties)
};

} // namespace animatedmodel
} // namespace ZuGameEngine
