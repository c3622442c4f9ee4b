/*
 * Drives a pooled model's skeleton figure as a small state machine and prepares the model for the
 * place that shows it. Each frame the animator walks its controller's transitions and plays the
 * first that applies; playing a state starts its clip on the figure and may lead on to a random
 * numbered state. Triggers and parameters set through the model's root are only stored, and are
 * read in the animator's own frames. The root's animator calls do nothing when the model has no
 * animator.
 */
#include "game/models/animated_model_controller.h"

#include "core/log.h"
#include "core/random.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/world/skeleton_renderer.h"

namespace ZuGameEngine {
inline namespace animatedmodel {

void AnimatorRandomBehaviour::onStateEnter(ModelAnimator& animator) {
    const Engine::SkeletonRenderer* figure = animator.figure();
    if (!figure || !figure->skeletonData())
        return;
    // Clips that the figure lacks or that last no time don't count: with four controller clips of
    // which one is missing, the number is drawn with a count of 3. With none, the state being
    // entered simply keeps playing.
    int count = 0;
    for (const std::string& clip : animator.controllerClips()) {
        const Engine::SkeletonClip* found = figure->skeletonData()->findClip(clip);
        count += found && found->duration > 0 ? 1 : 0;
    }
    if (count == 0)
        return;
    animator.play(prefix + std::to_string(Random::instance().next(count)));
}

const ModelAnimatorState* AnimatorControllerAsset::findState(const std::string& name) const {
    for (const ModelAnimatorState& state : states)
        if (state.name == name)
            return &state;
    return nullptr;
}

void ModelAnimator::setController(std::shared_ptr<const AnimatorControllerAsset> controller) {
    controller_ = std::move(controller);
    // Triggers meant for the old controller are dropped, while parameters carry over. An inactive
    // animator doesn't start the entry state here; onEnabled does so later.
    triggers.clear();
    if (controller_ && !controller_->entry.empty() && isActiveAndEnabled())
        play(controller_->entry);
}

void ModelAnimator::play(const std::string& state) {
    Engine::SkeletonRenderer* renderer = figure();
    // A name that the controller doesn't list is tried as a clip of the figure, and then loops.
    const ModelAnimatorState* authored = controller_ ? controller_->findState(state) : nullptr;
    const std::string& clip = authored && !authored->clip.empty() ? authored->clip : state;
    if (!renderer || !renderer->skeletonData() || !renderer->skeletonData()->findClip(clip)) {
        LogUtil::logWarning("The animated model has no state " + state);
        return;
    }
    // Set before the random pick, which calls play again: a numbered state that is found replaces
    // this one, and one that isn't leaves this one playing.
    state_ = state;
    renderer->skeleton().setAnimation(clip, !authored || authored->loop);
    if (authored && !authored->randomPrefix.empty()) {
        AnimatorRandomBehaviour random;
        random.prefix = authored->randomPrefix;
        random.onStateEnter(*this);
    }
}

void ModelAnimator::setUpdateMode(AnimatorUpdateMode mode) {
    if (Engine::SkeletonRenderer* renderer = figure())
        renderer->setUnscaledTime(mode == AnimatorUpdateMode::UnscaledTime);
}

Engine::SkeletonRenderer* ModelAnimator::figure() const {
    return figure_.get();
}

// States with a random prefix are left out, so that the picker doesn't count itself.
std::vector<std::string> ModelAnimator::controllerClips() const {
    std::vector<std::string> clips;
    if (controller_)
        for (const ModelAnimatorState& state : controller_->states)
            if (state.randomPrefix.empty())
                clips.push_back(state.clip.empty() ? state.name : state.clip);
    return clips;
}

void ModelAnimator::onCreated() {
    if (!figure_)
        figure_ = getComponentInChildren<Engine::SkeletonRenderer>(Engine::Search::IncludeInactive);
}

void ModelAnimator::onEnabled() {
    if (controller_ && !controller_->entry.empty())
        play(controller_->entry);
}

void ModelAnimator::onFrame() {
    if (!controller_)
        return;
    for (const ModelAnimatorTransition& transition : controller_->transitions) {
        // Checked before the condition, because takeCondition uses up a trigger that may be meant
        // for another state. An empty from leaves out the target itself, or a parameter that stays
        // true would restart its clip every frame.
        const bool leadsOn = transition.from.empty() ? transition.to != state_ : transition.from == state_;
        if (leadsOn && takeCondition(transition.when))
            return play(transition.to);
    }
}

bool ModelAnimator::takeCondition(const std::string& when) {
    if (when.empty()) {
        const Engine::SkeletonRenderer* renderer = figure();
        if (!renderer)
            return false;
        const auto* playing = const_cast<Engine::SkeletonRenderer*>(renderer)->skeleton().current();
        return !playing || playing->isFinished;
    }
    if (when.starts_with('!'))
        return !isTrue(when.substr(1));
    // A trigger is spent here, even if play then finds no clip, while a parameter stays true and
    // can lead on again.
    return triggers.erase(when) > 0 || isTrue(when);
}

bool ModelAnimator::isTrue(const std::string& parameter) const {
    const auto found = parameters.find(parameter);
    if (found == parameters.end())
        return false;
    // Any value but its type's zero counts as true: 0, 0.0f and false are false, -1 is true.
    return std::visit([](auto value) { return value != decltype(value){}; }, found->second);
}

void AnimatedModelController::recycle() {
    if (!inPool())
        IRecyclable::recycle();
}

void AnimatedModelController::clear() {
    transform().setPosition({0, 0});
    transform().setRotation(0);
}

void AnimatedModelController::setLayerRecursively(Engine::SceneObject& object, int layer) {
    object.setLayer(layer);
    for (Engine::SceneObject* child : object.children())
        setLayerRecursively(*child, layer);
}

void AnimatedModelController::setMeshLayer(int layer) {
    for (Engine::WorldRenderer* renderer :
         getComponentsInChildren<Engine::WorldRenderer>(Engine::Search::IncludeInactive))
        renderer->sceneObject().setLayer(layer);
}

void AnimatedModelController::setAnimatorUpdateMode(AnimatorUpdateMode mode) {
    if (ModelAnimator* model = animator())
        model->setUpdateMode(mode);
}

void AnimatedModelController::setAnimatorParameter(const std::string& name, ModelAnimator::Parameter value) {
    if (ModelAnimator* model = animator())
        model->setParameter(name, value);
}

void AnimatedModelController::setAnimatorTrigger(const std::string& name) {
    if (ModelAnimator* model = animator())
        model->setTrigger(name);
}

void AnimatedModelController::setAnimatorController(std::shared_ptr<const AnimatorControllerAsset> controller) {
    if (ModelAnimator* model = animator())
        model->setController(std::move(controller));
}

void AnimatedModelController::onCreated() {
    if (!animator_)
        animator_ = getComponentInChildren<ModelAnimator>(Engine::Search::IncludeInactive);
}

void AnimatedModelFit::onCreated() {
    Engine::SkeletonRenderer* figure =
        getComponentInChildren<Engine::SkeletonRenderer>(Engine::Search::IncludeInactive);
    if (!figure || &figure->sceneObject() == &sceneObject() || !figure->skeletonData())
        return;
    const Engine::Rect bounds = figure->skeletonData()->bounds();
    if (bounds.isEmpty())
        return;
    // The smaller ratio keeps the proportions and fits both sides: a figure of 5 by 20 units in a
    // box of 10 by 10 gets min(2, 0.5) = 0.5 and comes out at 2.5 by 10.
    const Engine::Vec2 shown = bounds.size() / Engine::artPixelsPerUnit;
    const float scale = std::min(size.x / shown.x, size.y / shown.y);
    Engine::Transform& placed = figure->transform();
    placed.setLocalScale({scale, scale});
    // Brings the middle of the bounds to x 0 and their y edge to height 0. At scale 0.5, bounds
    // centred on x 1 with y -2, in units, place the figure at (-0.5, 1).
    placed.setLocalPosition(Engine::Vec2(-bounds.center().x, -bounds.y) / Engine::artPixelsPerUnit * scale);
}

} // namespace animatedmodel
} // namespace ZuGameEngine
