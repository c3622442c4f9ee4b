/*
 * Turns properties set by UI elements into clip playback, state changes and sprite flipping. The
 * binders pass a key, state or trigger on to the Animation or Animator they hold, and their
 * onFrame polls it to learn when a clip is over or a state has been left. Callbacks may ask for
 * the next clip, so the code brings its own state up to date before it runs one. The sprite-sheet
 * component needs no clip and steps through a list by its own timer. registerAnimations makes the
 * components known to the registry.
 */
#include "ui/anim/animations.h"

#include "engine/scene/component_class.h"
#include "engine/ui/graphic.h"
#include "engine/world/sprite_renderer.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/anim/animation_elements.h"
#include "ui/anim/clips.h"
#include "ui/binders/components.h"
#include "ui/binders/stateful_binder.h"
#include "ui/binders/targets.h"

#include <set>

namespace ZuRuntime::UI {
namespace {

using Engine::Animation;
using Engine::Handle;

/// Which clip a key plays. Where a template gives none, every clip goes by its own name.
using ClipSettings = std::map<std::string, std::string>;

/// None for a key that has no setting.
std::optional<std::string> clipOf(const ClipSettings& settings, const Animation& animation, const std::string& key) {
    // With the one setting "show" = "fadeIn", the key "show" gives "fadeIn", while "hide" gives
    // none, even if the animation has a clip named "hide".
    if (const auto setting = settings.find(key); setting != settings.end())
        return setting->second;
    // A clip's own name counts as a key only while the table is empty; one entry is enough to turn
    // that off.
    return settings.empty() && animation.findClip(key) ? std::optional(key) : std::nullopt;
}

void requireClips(Engine::ContentCheck& check, const Engine::Component& owner, const Handle<Animation>& animation,
                  const ClipSettings& settings) {
    // The empty name asks just for the Animation to be there, which the loop would not check for
    // an empty table.
    requireClip(check, owner, animation, {});
    for (const auto& [key, clip] : settings)
        requireClip(check, owner, animation, clip);
}

/// Plays clips by key and reports their ends. The key that is active is not played again.
class CanvasAnimationBinder final : public CanvasBinder {
    void onCreated() override { findOwn(*this, myAnimation); }

    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        // The flags are read here, when the handlers are set up, and not again when a property
        // changes.
        if (canPlayAnimation)
            monitorProperty(BinderProperty::animationPlay, &CanvasAnimationBinder::playAnimation);
        if (canStopAnimation)
            monitorProperty(BinderProperty::animationStop, &CanvasAnimationBinder::stopAnimation);
        if (canSkipAnimation)
            monitorProperty(BinderProperty::animationSkip, &CanvasAnimationBinder::interrupt);
    }

    void playAnimation(const std::string& key) {
        const std::optional<std::string> clip = clipOf(settings, *myAnimation, key);
        if (!clip) {
            // Nothing to play, so it has ended: whoever waits for the end (a popup that stays up and takes every tap
            // until its hide ends) hears of it on the next frame, and a clip on show plays on.
            if (allowAnimationEndCallback) {
                unplayedKeys.push_back(key);
                // The queue is delivered by onFrame, so the binder has to run even though no clip
                // does.
                setEnabled(true);
            }
            return;
        }
        if (activeKey == key)
            return;
        activeKey = key;
        clipToFinish = *clip;
        setEnabled(true);
        // A setting may name an empty clip. Nothing fades in then, but the key is active all the
        // same, and onFrame reports its end as soon as nothing is playing.
        if (!clip->empty())
            myAnimation->crossFade(*clip, std::max(mixTime, 0.0f));
    }

    void stopAnimation(const std::string& key) {
        // With no clip left to finish, onFrame skips sampleEnd and the pose stays where it was
        // stopped. A skip leaves the name in place and so gets the last frame.
        if (interrupt(key))
            clipToFinish.clear();
    }

    /// Stops the key's clip if it is playing. The next frame then takes that for its end.
    bool interrupt(const std::string& key) {
        const std::optional<std::string> clip = clipOf(settings, *myAnimation, key);
        // A stop or skip for a clip that is no longer playing must not cut off the one that is.
        if (!clip || !myAnimation->isPlaying(*clip))
            return false;
        myAnimation->stop();
        return true;
    }

    void onFrame() override {
        // The queue is emptied before the callbacks run, because one of them may ask for another
        // key without a clip, and adding to the vector being looped over would invalidate the
        // loop.
        for (const std::string& key : std::exchange(unplayedKeys, {}))
            dispatch(BinderProperty::animationEndCallback, {key});
        if (!activeKey) {
            // No clip is awaited here. The binder stays on if a callback has just queued a key,
            // which is then reported on the next frame.
            if (unplayedKeys.empty())
                setEnabled(false);
            return;
        }
        if (myAnimation->isPlaying())
            return;
        // A copy, since onDisabled may reset activeKey before the key is reported.
        const std::string key = *activeKey;
        setEnabled(false); // first, so that whatever follows can play the next
        // Taking the name out first leaves the field free for the next clip. It is already empty
        // after a stop.
        if (const std::string clip = std::exchange(clipToFinish, {}); !clip.empty())
            myAnimation->sampleEnd(clip);
        if (allowAnimationEndCallback)
            dispatch(BinderProperty::animationEndCallback, {key});
    }

    // Keys still in the queue are dropped without a report. Resetting the active key is what lets
    // the same key play again.
    void onDisabled() override {
        unplayedKeys.clear();
        if (clearAnimationOnEnd)
            activeKey.reset();
    }

    void checkContent(Engine::ContentCheck& check) const override { requireClips(check, *this, myAnimation, settings); }

    Handle<Animation> myAnimation;
    ClipSettings settings;
    bool canPlayAnimation = true;
    bool canStopAnimation = true;
    bool canSkipAnimation = true;
    bool allowAnimationEndCallback = false;
    // When false, the last key stays active after its clip has ended, so asking for it again does
    // nothing until another key with a clip has been played.
    bool clearAnimationOnEnd = true;
    float mixTime = 0;

    std::optional<std::string> activeKey;
    std::string clipToFinish;              // whose last frame is to be shown at the end
    std::vector<std::string> unplayedKeys; // asked for without a clip, to be reported as ended

    ENGINE_FIELDS(CanvasBinder, myAnimation, settings, canPlayAnimation, canStopAnimation, canSkipAnimation,
                  allowAnimationEndCallback, clearAnimationOnEnd, mixTime)
};

/// Shows children by state, and plays a clip on entering a state that has one.
class CanvasAnimatedStatefulBinder final : public CanvasStatefulBinder {
    void onCreated() override {
        CanvasStatefulBinder::onCreated();
        findOwn(*this, myAnimation);
    }

    // Starts or ends the clip first and lets the base class switch the children afterwards, so the
    // children of the new state have the last word over a last frame sampled here.
    void doChangeState(const std::string& state) override {
        const std::string clip = clipOf(settings, *myAnimation, state).value_or("");
        if (clip.empty()) {
            // A state without a clip does not wait for the running one: that is stopped and put at
            // its last frame at once.
            finishClip();
        } else if (!myAnimation->isPlaying(clip)) {
            // Reached only if the clip is not playing yet, so two states that share a clip pass
            // from one to the other without starting it over.
            activeClip = clip;
            myAnimation->crossFade(clip, mixTime);
        }
        CanvasStatefulBinder::doChangeState(state);
    }

    void onFrame() override {
        if (activeClip.empty() || myAnimation->isPlaying())
            return;
        finishClip();
        CanvasStatefulBinder::doChangeState(currentState()); // the clip may have switched children
    }

    // Puts the started clip at its last frame, whether it ran out or was cut short. The name is
    // cleared on the way, so a second call does nothing.
    void finishClip() {
        if (activeClip.empty())
            return;
        myAnimation->stop();
        myAnimation->sampleEnd(std::exchange(activeClip, {}));
    }

    void checkContent(Engine::ContentCheck& check) const override { requireClips(check, *this, myAnimation, settings); }

    Handle<Animation> myAnimation;
    ClipSettings settings;
    float mixTime = 0;

    // Empty when no clip is waiting for its end to be shown.
    std::string activeClip;

    ENGINE_FIELDS(CanvasStatefulBinder, myAnimation, settings, mixTime)
};

// One edge of the state machine. With an empty `from`, `to` = "hit" and `when` = "hurt", it leads
// to "hit" from every state but "hit" itself once "hurt" is set.
struct AnimatorTransition {
    std::string from; ///< any other state when empty
    std::string to;
    std::string when; ///< a trigger or a parameter, or "!parameter"; when empty, the end of the clip
    float mixTime = 0;
    // A new field has to be named here as well for Boost.Describe to see it.
    BOOST_DESCRIBE_CLASS(AnimatorTransition, (), (from, to, when, mixTime), (), ())
};

/// A state machine whose states are the clips of the animation beside it. It takes one transition a frame at most.
class Animator final : public Engine::Component {
public:
    Animation& animation() const { return *Handle<Animation>(getComponent<Animation>()); }
    const std::string& state() const { return state_; }

    // The state changes at once, while its clip may still be fading in, so state() gives the new
    // name from this call on.
    void play(const std::string& state, float mixTime = 0) {
        state_ = state;
        animation().crossFade(state, mixTime);
    }
    /// It stays set until a transition uses it.
    void setTrigger(const std::string& trigger) { triggers.insert(trigger); }
    void setParameter(const std::string& parameter, bool value) { parameters[parameter] = value; }

private:
    // Enabling starts again from the entry state. Triggers and parameters set before are kept and
    // can lead on in the next frame.
    void onEnabled() override {
        if (!entry.empty())
            play(entry);
    }

    void onFrame() override {
        // The order of the list is the priority: of two transitions whose conditions both hold,
        // the earlier is taken and the later has to wait for another frame.
        for (const AnimatorTransition& transition : transitions) {
            const bool leadsOn = transition.from.empty() ? transition.to != state_ : transition.from == state_;
            // The state is tested first because takeCondition uses up a trigger. The other way
            // round, a transition from some other state would swallow it.
            if (leadsOn && takeCondition(transition.when))
                return play(transition.to, transition.mixTime);
        }
    }

    bool takeCondition(const std::string& when) {
        if (when.empty())
            return !animation().isPlaying();
        // A name that was never set reads as false, so "!open" holds until "open" is set to true.
        // A trigger is looked for before a parameter of the same name, and erasing it makes it
        // count once.
        return when.starts_with('!') ? !parameters[when.substr(1)] : triggers.erase(when) > 0 || parameters[when];
    }

    void checkContent(Engine::ContentCheck& check) const override {
        // Passing no animation makes requireClip take the one beside this component, the same that
        // animation() plays on. An empty entry passes.
        requireClip(check, *this, nullptr, entry);
        for (const AnimatorTransition& transition : transitions)
            requireClip(check, *this, nullptr, transition.to);
    }

    std::string entry;
    std::vector<AnimatorTransition> transitions;

    // Running state, not listed in ENGINE_FIELDS. state_ stays empty until the first play.
    std::string state_;
    std::set<std::string> triggers;
    std::map<std::string, bool> parameters;

    ENGINE_FIELDS(Engine::Component, entry, transitions)
};

/// Applies an `AnimatorElement`, and reports when the state it asked for has been left.
class CanvasAnimatorBinder final : public CanvasBinder {
    void onCreated() override { findOwn(*this, myAnimator); }

    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (canChangeState)
            monitorProperty(BinderProperty::animatorState, &CanvasAnimatorBinder::changeState);
        if (canChangeParameter)
            monitorProperty(BinderProperty::animatorParam, &CanvasAnimatorBinder::changeParameter);
        if (canChangeSpeed)
            monitorProperty(BinderProperty::animatorSpeed,
                            [this](float speed) { myAnimator->animation().speed = speed; });
        if (canSetTrigger)
            monitorProperty(BinderProperty::animatorTrigger, &CanvasAnimatorBinder::setTrigger);
    }

    void changeState(const std::string& state) {
        managedState = state;
        const Engine::AnimationClip* clip = myAnimator->animation().findClip(state);
        // The fade is a share of the new clip's length: with crossFade 0.25 and a clip of 2
        // seconds it takes 0.5 seconds. A state without a clip gets no fade.
        myAnimator->play(state, clip ? crossFade * clip->length() : 0);
    }

    void changeParameter(const AnimatorElement::Parameter& parameter) {
        const auto& [parameterName, value] = parameter;
        // Parameters are boolean in the Animator, so a number counts as true unless it is 0. A
        // value of another kind is ignored.
        if (value.isBool() || value.isNumber())
            myAnimator->setParameter(parameterName, value.isBool() ? value.as<bool>() : value.as<double>() != 0);
    }

    void setTrigger(const std::string& trigger) {
        // A trigger is expected to lead away from the state asked for, so that state is forgotten
        // and its end is not reported.
        managedState.clear();
        myAnimator->setTrigger(trigger);
    }

    void onFrame() override {
        if (!callbackOnFinish || managedState.empty() || myAnimator->state() == managedState)
            return;
        // Cleared before the dispatch so that the end is reported once and a state asked for by
        // the callback is not wiped out.
        managedState.clear();
        dispatch(BinderProperty::animationEndCallback);
    }

    Handle<Animator> myAnimator;
    bool canChangeState = true;
    bool canChangeParameter = false;
    bool canChangeSpeed = false;
    bool canSetTrigger = false;
    bool callbackOnFinish = false;
    float crossFade = 0; ///< a share of the clip's length

    // The state whose end is awaited; empty when there is none to report.
    std::string managedState;

    ENGINE_FIELDS(CanvasBinder, myAnimator, canChangeState, canChangeParameter, canChangeSpeed, canSetTrigger,
                  callbackOnFinish, crossFade)
};

/// Flips through sprites from the first each time it is enabled.
class CanvasSpriteSheetEnableAnimation : public Engine::Component {
protected:
    virtual void setEnable(bool shown) = 0;
    virtual void setSprite(const Engine::SpritePtr& sprite) = 0;

private:
    int count() const { return static_cast<int>(sprites.size()); }
    // With duration 1, timeScale 1 and 9 sprites this gives 0.9 seconds, and so an interval of 0.1
    // for each sprite.
    float scaledDuration() const { return duration / timeScale * 0.9f; }

    void onCreated() override {
        // The test for sprites also guards the division by their count. If it fails, interval
        // keeps its -1, which onEnabled and onFrame check in case the component is enabled again.
        if (!sprites.empty() && scaledDuration() >= 0) {
            interval = scaledDuration() / static_cast<float>(count());
        } else {
            setEnable(false);
            setEnabled(false);
        }
    }

    void onEnabled() override {
        timer = 0;
        index = 0;
        increment = 1;
        // During a delay the picture is hidden and timer counts the wait; begin then sets it back
        // to 0 for the frames.
        isDelaying = delay.has_value();
        if (isDelaying || interval < 0)
            setEnable(false);
        else
            begin();
    }

    void begin() {
        isDelaying = false;
        timer = 0;
        setEnable(true);
        if (interval > 0)
            return showFrame();
        // An interval of 0 goes straight to the end. The index past the last sprite marks the run
        // as over, which keeps onFrame from dividing by 0.
        index = count();
        showEnd();
    }

    void onFrame() override {
        if (interval < 0)
            return;
        if (isDelaying && timer < *delay) {
            timer += frameDelta(useUnscaledTime);
            return;
        }
        if (isDelaying)
            begin();
        if (index >= count())
            return;
        timer += frameDelta(useUnscaledTime);
        // A slow frame skips sprites: with interval 0.1 and timer 0.25 the index moves by 2, and
        // fmod keeps 0.05 for the next frame. The cap at the count keeps the cast to int within
        // range after a long stall.
        index += increment * static_cast<int>(std::min(timer / interval, static_cast<float>(count())));
        timer = std::fmod(timer, interval);
        showFrame();
    }

    void showFrame() {
        if (index < 0 || index >= count()) {
            // The modes that do not repeat leave the index past the end, so onFrame returns early
            // from then on.
            if (wrapMode != WrapMode::Loop && wrapMode != WrapMode::PingPong)
                return showEnd();
            increment = wrapMode == WrapMode::Loop ? 1 : -increment;
            // PingPong turns round on the sprite it has reached: with 4 sprites, index 4 becomes 3
            // and the next step leads to 2, so the last sprite stays for two intervals. Loop
            // starts from 0 and drops surplus steps.
            index = wrapMode == WrapMode::Loop ? 0 : std::clamp(index, 0, count() - 1);
        }
        setSprite(sprites[index]);
    }

    void showEnd() {
        if (disableOnEnd)
            setEnable(false);
        else
            setSprite(sprites.back());
    }

    std::vector<Engine::SpritePtr> sprites;
    float duration = 1;
    float timeScale = 1;
    WrapMode wrapMode = WrapMode::Default;
    bool useUnscaledTime = true;
    std::optional<float> delay;
    bool disableOnEnd = false;

    // From here on running state, worked out in onCreated or set back in onEnabled.
    float interval = -1; // negative when there is nothing to play
    float timer = 0;
    int index = 0;
    int increment = 1;
    bool isDelaying = false;

    ENGINE_FIELDS(Engine::Component, sprites, duration, timeScale, wrapMode, useUnscaledTime, delay, disableOnEnd)
};

// Hiding switches off the picture component alone, so this component keeps counting and can show
// it again after a delay.
template <class Picture>
class SpriteSheetOn final : public CanvasSpriteSheetEnableAnimation {
    Picture& picture() const { return *Handle<Picture>(getComponent<Picture>()); }
    void setEnable(bool shown) override { picture().setEnabled(shown); }
    void setSprite(const Engine::SpritePtr& sprite) override { picture().setSprite(sprite); }
};

} // namespace

void ActivationDeactivationAnimationSetting::play(const std::string& clip, std::function<void()> callback) {
    // This has to come before the new callback is stored: it may finish the other clip, which runs
    // whatever callback is held at that moment.
    reset(clip);
    animationEndCallback = std::move(callback);
    currentClip = clip;
    setEnabled(true);
    animation().crossFade(clip, mixTime);
}

void ActivationDeactivationAnimationSetting::reset(const std::string& clip) {
    // Asking for the clip already under way does not finish it; it goes back to its first frame.
    if (currentClip != clip && animation().isPlaying(currentClip))
        finish();
    animation().stop();
    animation().sample(clip, 0);
}

void ActivationDeactivationAnimationSetting::finish() {
    // The callback is taken out before it runs, so it can start another clip with a callback of
    // its own and is not run twice. The last frame is set before that, or it would overwrite the
    // pose of the clip so started.
    const std::function<void()> callback = std::exchange(animationEndCallback, {});
    animation().sampleEnd(currentClip);
    if (callback)
        callback();
}

Animation& ActivationDeactivationAnimationSetting::animation() const {
    return *Handle<Animation>(getComponent<Animation>());
}

void ActivationDeactivationAnimationSetting::onFrame() {
    if (animation().isPlaying())
        return;
    finish();
    setEnabled(animation().isPlaying()); // the callback may have started the other clip
}

void ActivationDeactivationAnimationSetting::onDisabled() {
    // A callback already taken by finish is gone from the field, so switching off after a normal
    // end does not run it again.
    if (animationEndCallback)
        NextFrame::execute(std::exchange(animationEndCallback, {}));
}

void ActivationDeactivationAnimationSetting::checkContent(Engine::ContentCheck& check) const {
    requireClip(check, *this, nullptr, ANIM_ACTIVATE);
    requireClip(check, *this, nullptr, ANIM_DEACTIVATE);
}

void registerAnimations(Engine::ComponentRegistry& registry) {
    registry.add<CanvasAnimationBinder, CanvasAnimatedStatefulBinder, Animator, CanvasAnimatorBinder,
                 ActivationDeactivationAnimationSetting>();
    // Both are instances of one template, so each is registered under a name of its own.
    registry.addAs<SpriteSheetOn<Engine::Image>>("CanvasSpriteSheetImageEnableAnimation");
    registry.addAs<SpriteSheetOn<Engine::SpriteRenderer>>("CanvasSpriteSheetSpriteRendererEnableAnimation");
}

} // namespace ZuRuntime::UI
