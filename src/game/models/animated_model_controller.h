#pragma once

#include "engine/math/vector.h"
#include "framework/namespaces.h"
#include "runtime/pooling/recyclable.h"

#include <boost/describe/class.hpp>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace Engine {
class SceneObject;
class SkeletonRenderer;
} // namespace Engine

namespace ZuGameEngine {
inline namespace animatedmodel {

class ModelAnimator;

/// Something that a state of an animator controller does as the animator enters it.
class AnimatorStateBehaviour {
public:
    virtual ~AnimatorStateBehaviour() = default;
    virtual void onStateEnter(ModelAnimator& animator) = 0;
};

/// Idle variety: on entering its state, plays one of the numbered states `prefix`0, `prefix`1, ... chosen at random,
/// one for each clip of the controller that the figure has and that lasts.
class AnimatorRandomBehaviour final : public AnimatorStateBehaviour {
public:
    std::string prefix;

    void onStateEnter(ModelAnimator& animator) override;
};

/// One state of a model's animator: a clip of the figure, and what happens on entering it.
struct ModelAnimatorState {
    std::string name;
    std::string clip; ///< the state's name when empty
    bool loop = true;
    std::string randomPrefix; ///< when set, entering the state picks a numbered state at random
};
BOOST_DESCRIBE_STRUCT(ModelAnimatorState, (), (name, clip, loop, randomPrefix))

struct ModelAnimatorTransition {
    std::string from; ///< any other state when empty
    std::string to;
    std::string when; ///< a trigger or a true bool parameter, or "!parameter"; when empty, the end of the clip
};
BOOST_DESCRIBE_STRUCT(ModelAnimatorTransition, (), (from, to, when))

/// A data asset that says how a model's animator moves between the clips of its figure.
struct AnimatorControllerAsset {
    std::string entry;
    std::vector<ModelAnimatorState> states;
    std::vector<ModelAnimatorTransition> transitions;

    const ModelAnimatorState* findState(const std::string& name) const;
};
BOOST_DESCRIBE_STRUCT(AnimatorControllerAsset, (), (entry, states, transitions))

enum class AnimatorUpdateMode { Normal, UnscaledTime };

/// Drives the figure of an animated model through the states of its controller, by triggers and parameters. Without
/// a controller a state is simply a clip of the figure.
class ModelAnimator final : public Engine::Component {
public:
    using Parameter = std::variant<bool, int, float>;

    const std::shared_ptr<const AnimatorControllerAsset>& controller() const { return controller_; }
    /// Starts the new controller at its entry state.
    void setController(std::shared_ptr<const AnimatorControllerAsset> controller);
    const std::string& state() const { return state_; }
    /// An unknown state is logged and changes nothing.
    void play(const std::string& state);
    /// It stays set until a transition uses it.
    void setTrigger(const std::string& trigger) { triggers.insert(trigger); }
    bool isTriggerSet(const std::string& trigger) const { return triggers.contains(trigger); }
    void setParameter(const std::string& name, Parameter value) { parameters[name] = value; }
    void setUpdateMode(AnimatorUpdateMode mode);

    /// The figure it moves, or null.
    Engine::SkeletonRenderer* figure() const;
    /// The clips that the controller's states name, as many times as they are named.
    std::vector<std::string> controllerClips() const;

private:
    void onCreated() override;
    void onEnabled() override;
    void onFrame() override;

    bool takeCondition(const std::string& when);
    bool isTrue(const std::string& parameter) const;

    Engine::Handle<Engine::SkeletonRenderer> figure_;
    std::shared_ptr<const AnimatorControllerAsset> controller_;

    std::string state_;
    std::set<std::string> triggers;
    std::map<std::string, Parameter> parameters;

    ENGINE_FIELDS(Engine::Component, figure_, controller_)
};

/// The root of a pooled animated model, as the studio and the model binders place it. It keeps the model's animator
/// and where the model stands against the spot it is put on.
class AnimatedModelController final : public Engine::Component, public IRecyclable {
public:
    /// Null when the model has none.
    ModelAnimator* animator() const { return animator_.get(); }
    Engine::Vec2 spawnOffset() const { return spawnOffset_; }

    /// Back to its pool, unless it is there already.
    void recycle() override;
    void start() override {}
    /// Back at the world's origin, upright.
    void clear() override;

    void setLayer(int layer) { setLayerRecursively(sceneObject(), layer); }
    /// The object and all below it.
    static void setLayerRecursively(Engine::SceneObject& object, int layer);
    /// The object of every figure below it, inactive ones too.
    void setMeshLayer(int layer);
    void setAnimatorUpdateMode(AnimatorUpdateMode mode);
    void setAnimatorParameter(const std::string& name, ModelAnimator::Parameter value);
    void setAnimatorTrigger(const std::string& name);
    void setAnimatorController(std::shared_ptr<const AnimatorControllerAsset> controller);

private:
    void onCreated() override;

    Engine::Handle<ModelAnimator> animator_;
    Engine::Vec2 spawnOffset_{};

    ENGINE_FIELDS(Engine::Component, animator_, spawnOffset_)
};

/// Sizes the figure below it to fill a box standing on the model's origin, as a screen's frame would: small pets and
/// tall heroes then fill a render slot alike. The figure is on a child, since the slot puts the root at scale 1.
class AnimatedModelFit final : public Engine::Component {
private:
    void onCreated() override;

    Engine::Vec2 size{10, 10}; ///< world units

    ENGINE_FIELDS(Engine::Component, size)
};

} // namespace animatedmodel
} // namespace ZuGameEngine
