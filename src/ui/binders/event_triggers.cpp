/*
 * Keeps one state for a widget from pointer, selection and interactable flags, and plays a sound
 * or an animation clip when that state changes. An event sets a flag; updateState derives the
 * wanted state from the flags and, if it differs and the component is active, calls triggerState
 * and then stores it. A click or submit calls triggerState directly and stores nothing. The sound
 * trigger just plays what is set for the state, while the animation trigger also remembers which
 * clip is running, so that clips can refuse interruption and be followed by the clip of the state
 * reached meanwhile.
 */
#include "core/log.h"
#include "core/text/strings.h"
#include "engine/input/event_system.h"
#include "engine/scene/component_class.h"
#include "engine/ui/widgets.h"
#include "ui/anim/clips.h"
#include "ui/binders/canvas_audio_manager.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"
#include "ui/core/binder.h"

#include <map>

namespace ZuRuntime::UI {
namespace {

using Engine::PointerEvent;

/// Follows the pointer and the selection over its object, and reacts on entering each state. `Submitted` is never
/// stayed in: it is the reaction to a click.
class CanvasEventTriggerBase : public CanvasBinder,
                               public Engine::IPointerDownHandler,
                               public Engine::IPointerUpHandler,
                               public Engine::IPointerClickHandler,
                               public Engine::ISubmitHandler,
                               public Engine::IPointerEnterHandler,
                               public Engine::IPointerExitHandler,
                               public Engine::ISelectHandler,
                               public Engine::IDeselectHandler {
public:
    enum class State : std::uint8_t { Normal, Highlighted, Pressed, Selected, Disabled, Submitted };
    BOOST_DESCRIBE_NESTED_ENUM(State, Normal, Highlighted, Pressed, Selected, Disabled, Submitted)
    /// Where the selection comes from.
    enum class SelectType { None, Binder, EventSystem };
    BOOST_DESCRIBE_NESTED_ENUM(SelectType, None, Binder, EventSystem)

protected:
    // Called while current() still gives the state being left; for Submitted, current() stays as
    // it is.
    virtual void triggerState(State state) = 0;
    State current() const { return current_; }

    void onCreated() override {
        const auto* widget = getComponent<Engine::Selectable>();
        isInteractable = !widget || widget->interactable();
    }

    void onStarted() override {
        CanvasBinder::onStarted();
        // Set first, so that updateState triggers only for something beyond this starting state,
        // such as a selection.
        current_ = isInteractable ? State::Normal : State::Disabled;
        updateState();
    }

    void onEnabled() override {
        // onDisabled has cleared the flag, so the selection is asked for afresh.
        if (selectType == SelectType::EventSystem)
            isSelected = Engine::EventSystem::instance().selected() == &sceneObject();
        updateState();
    }

    void onDisabled() override {
        if (selectType == SelectType::EventSystem)
            isSelected = false;
        // Cleared without a trigger; the next onEnabled brings the state up to date.
        isPressed = isHighlighting = false;
    }

private:
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        if (monitorInteractable)
            monitorProperty(BinderProperty::interactable, [this](bool value) { set(isInteractable, value); });
        if (selectType == SelectType::Binder)
            monitorProperty(BinderProperty::selectElement, [this](bool value) { set(isSelected, value); });
    }

    void onPointerDown(PointerEvent& event) override { setPressed(event, true); }
    void onPointerUp(PointerEvent& event) override { setPressed(event, false); }
    void onPointerEnter(PointerEvent&) override { set(isHighlighting, true); }
    void onPointerExit(PointerEvent&) override { set(isHighlighting, false); }
    void onSelect() override { setSelected(true); }
    void onDeselect() override { setSelected(false); }
    void onPointerClick(PointerEvent&) override { onSubmit(); }
    void onSubmit() override {
        if (isInteractable)
            triggerState(State::Submitted);
    }

    void setPressed(const PointerEvent& event, bool value) {
        if (event.button == Engine::PointerButton::Left)
            set(isPressed, value);
    }
    void setSelected(bool value) {
        if (selectType == SelectType::EventSystem)
            set(isSelected, value);
    }
    void set(bool& flag, bool value) {
        flag = value;
        updateState();
    }

    // The order is the priority. A selection by the binder wins even over a disabled widget, while
    // one by the event system then gives way to Disabled; pressed beats highlighted.
    State wantedState() const {
        if (isSelected && (isInteractable || selectType == SelectType::Binder))
            return State::Selected;
        if (!isInteractable)
            return State::Disabled;
        return isPressed ? State::Pressed : isHighlighting ? State::Highlighted : State::Normal;
    }

    void updateState() {
        const State wanted = wantedState();
        // While inactive the flags can still change but nothing plays; onEnabled catches up.
        if (!isActiveAndEnabled() || wanted == current_)
            return;
        triggerState(wanted);
        current_ = wanted;
    }

    bool monitorInteractable = false;
    SelectType selectType = SelectType::None;

    bool isInteractable = true;
    bool isPressed = false;
    bool isHighlighting = false;
    bool isSelected = false;
    State current_ = State::Normal;

    ENGINE_FIELDS(CanvasBinder, monitorInteractable, selectType)
};

using State = CanvasEventTriggerBase::State;

/// Plays a sound for a state.
class CanvasAudioEventTrigger final : public CanvasEventTriggerBase {
    void onCreated() override {
        CanvasEventTriggerBase::onCreated();
        // Blank names go first, so they are neither loaded nor played, and a trigger left with
        // none switches itself off.
        std::erase_if(settings, [](const auto& setting) { return isBlank(setting.second); });
        for (const auto& [state, eventName] : settings)
            CanvasAudioManager::loadAudio(eventName);
        if (settings.empty())
            setEnabled(false);
    }

    void triggerState(State state) override {
        if (const auto found = settings.find(state); found != settings.end())
            CanvasAudioManager::playOneShot(found->second);
    }

    void checkContent(Engine::ContentCheck& check) const override {
        for (const auto& [state, eventName] : settings)
            check.require(Engine::ContentCheck::Kind::Sound, eventName);
    }

    std::map<State, std::string> settings;

    ENGINE_FIELDS(CanvasEventTriggerBase, settings)
};

struct StateClip {
    std::string clip;
    // When false, a new state does not cut the clip short; onFrame moves on when it has ended.
    bool canInterrupt = true;
    BOOST_DESCRIBE_CLASS(StateClip, (), (clip, canInterrupt), (), ())
};

// Replaces the default mix time for this one pair of states.
struct MixSetting {
    State from{}, to{};
    float mixTime = 0;
    BOOST_DESCRIBE_CLASS(MixSetting, (), (from, to, mixTime), (), ())
};

struct MuteSetting {
    State from{}, to{};
    // A muted pair starts no clip; with false the entry has the same effect as none.
    bool muted = true;
    BOOST_DESCRIBE_CLASS(MuteSetting, (), (from, to, muted), (), ())
};

/// Plays a clip for a state. When one ends, the clip of the state it is in by then follows.
class CanvasAnimationEventTrigger final : public CanvasEventTriggerBase {
    void onCreated() override {
        CanvasEventTriggerBase::onCreated();
        findOwn(*this, myAnimation);
        std::erase_if(settings, [](const auto& setting) { return setting.second.clip.empty(); });
        // The entries stay in the list, but transitionTo refuses equal states anyway, so they have
        // no effect.
        warnOfSelfTransitions(mixSettings, "Mix");
        warnOfSelfTransitions(muteSettings, "Mute");
        if (!myAnimation || settings.empty())
            setEnabled(false);
    }

    void onStarted() override {
        CanvasEventTriggerBase::onStarted();
        // play is called directly, because transitionTo would refuse to go from Normal to Normal.
        if (settings.contains(current()))
            play(current(), 0);
    }

    void onEnabled() override {
        CanvasEventTriggerBase::onEnabled();
        // Asks even when the state did not change. If the base has just started this clip, from
        // and to are equal and it is not started twice.
        triggerState(current());
    }

    void onDisabled() override {
        CanvasEventTriggerBase::onDisabled();
        if (myAnimation)
            myAnimation->stop();
        playing.reset();
    }

    void onFrame() override {
        lastFrameState = current();
        // A Pressed clip that cannot be interrupted, with the button released meanwhile, ends here
        // and passes to Normal. If there is nowhere to go, since the state is the same, muted or
        // without a clip, the end of the finished clip is sampled once and playing is cleared.
        if (playing && !myAnimation->isPlaying() && !transitionTo(*playing, current()))
            myAnimation->sampleEnd(settings.at(*std::exchange(playing, std::nullopt)).clip);
    }

    void triggerState(State state) override {
        // With no clip running, the change counts from the state of the last frame, so Normal to
        // Highlighted to Pressed within one frame is looked up as Normal to Pressed when
        // Highlighted has no clip.
        if (!playing || settings.at(*playing).canInterrupt)
            transitionTo(playing.value_or(lastFrameState), state);
    }

    bool transitionTo(State from, State to) {
        const MuteSetting* mute = findPair(muteSettings, from, to);
        // A state without a clip leaves the running one alone.
        if (from == to || !settings.contains(to) || (mute && mute->muted))
            return false;
        const MixSetting* mix = findPair(mixSettings, from, to);
        play(to, mix ? mix->mixTime : defaultMixTime);
        return true;
    }

    // The state must have an entry in settings, since at() throws otherwise; callers check that
    // first.
    void play(State state, float mixTime) {
        playing = state;
        myAnimation->crossFade(settings.at(state).clip, mixTime);
    }

    template <class Setting>
    static const Setting* findPair(const std::vector<Setting>& list, State from, State to) {
        for (const Setting& setting : list) {
            // The first match counts; a later duplicate of the pair is not reached.
            if (setting.from == from && setting.to == to)
                return &setting;
        }
        return nullptr;
    }

    template <class Setting>
    static void warnOfSelfTransitions(const std::vector<Setting>& list, const std::string& kind) {
        for (const Setting& setting : list) {
            if (setting.from == setting.to)
                LogUtil::logWarning("Invalid " + kind + " Setting - Transition to self is not allowed");
        }
    }

    void checkContent(Engine::ContentCheck& check) const override {
        for (const auto& [state, setting] : settings)
            requireClip(check, *this, myAnimation, setting.clip);
    }

    Engine::Handle<Engine::Animation> myAnimation;
    std::map<State, StateClip> settings;
    float defaultMixTime = 0;
    std::vector<MixSetting> mixSettings;
    std::vector<MuteSetting> muteSettings;

    std::optional<State> playing; // the state whose clip was started last
    State lastFrameState = State::Normal;

    ENGINE_FIELDS(CanvasEventTriggerBase, myAnimation, settings, defaultMixTime, mixSettings, muteSettings)
};

} // namespace

void registerEventTriggers(Engine::ComponentRegistry& registry) {
    registry.add<CanvasAudioEventTrigger, CanvasAnimationEventTrigger>();
}

} // namespace ZuRuntime::UI
