/*
 * Reads clips into tracks of keys, ties each track to a field of an object, and moves those fields
 * as time passes. `crossFade` binds a clip, enters the animation in `AnimationSystem` and applies
 * the first frame; the system's step then calls `advance` until the clip runs out or is stopped.
 * Bindings are cached by clip name and rebuilt once a component they move is gone. They hold raw
 * pointers into the scene, so a handle to the owner is checked before any use. Applying a frame
 * can run other components' code, so the clip in use is held by a local `shared_ptr` meanwhile.
 */
#include "engine/ui/animation.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/content/content_check.h"
#include "engine/content/content_error.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

/// Takes the text up to the next `separator`, and that too, off `text`.
std::string_view takeWord(std::string_view& text, char separator) {
    // Without a separator the whole text is the word, and `min` keeps the removal within the text:
    // `0.25` removes 4 characters, not 5.
    const std::string_view word = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(word.size() + 1, text.size()));
    return word;
}

/// From an entry such as `0.25 outBack: 1`.
AnimationClip::Key readKey(const ContentNode& entry) {
    std::string_view words = entry.key();
    const float time = ContentNode::scalar(std::string(takeWord(words, ' ')), entry.location()).asFloat();
    AnimationClip::Key key{time, Ease::Linear, entry};
    if (!words.empty())
        readValue(key.ease, ContentNode::scalar(std::string(words), entry.location()));
    return key;
}

AnimationClip::Track readTrack(const ContentNode& node) {
    AnimationClip::Track track{node};
    if (!node.isMap() || node.entries().empty())
        node.fail("a track needs keys, such as {0: 0, 0.3 out: 1}");
    for (const ContentNode& entry : node.entries()) {
        AnimationClip::Key key = readKey(entry);
        // The binary search in `BoundTrack::apply` relies on this order. Equal times are allowed
        // and make a jump: from that time on the later entry counts.
        if (key.time < (track.keys.empty() ? 0 : track.keys.back().time))
            entry.fail("the keys of a track must be in order of time, from 0 on");
        track.keys.push_back(std::move(key));
    }
    return track;
}

/// What a track's name leads to.
struct Target {
    // `NewGroupAlpha` is the alpha of a `CanvasGroup` still to be added. Finding a target changes
    // nothing in the scene, so `checkTrack` can do it too; `BoundTrack` adds the group.
    enum class Kind { Field, Activity, NewGroupAlpha };

    Kind kind = Kind::Field;
    SceneObject* object = nullptr;
    Component* component = nullptr;
    FieldRef field;
    std::span<float> floats; // empty for a field that can only be set in steps
};

// The first component with such a field wins; to reach a later one, a track must name the
// component.
Component* ownerOfField(const SceneObject& object, std::string_view field) {
    for (const auto& component : object.components()) {
        if (component->findField(field))
            return component.get();
    }
    return nullptr;
}

Target fieldTarget(Component& component, std::string_view fieldName, std::string_view part, const ContentNode& source) {
    const FieldRef field = component.findField(fieldName);
    if (!field)
        source.fail(fmt::format("{} has no field '{}'", component.componentType().name(), fieldName));
    std::span<float> floats = field.floats();
    if (!part.empty()) {
        // The place of the letter is the index of the float: `a` of a colour is 3. A `z` on a
        // field of two floats gives 2 and is refused, as is an unknown letter, for which `find`
        // gives `npos`. The size check stops runs such as `xy`, which `find` would accept.
        const std::size_t index = std::string_view(field.as<Color>() ? "rgba" : "xyzw").find(part);
        if (part.size() != 1 || index >= floats.size())
            source.fail(fmt::format("the field '{}' has no part '{}'", fieldName, part));
        floats = floats.subspan(index, 1);
    }
    return {Target::Kind::Field, &component.sceneObject(), &component, field, floats};
}

/// A group's alpha in a canvas, and the colour's in the world.
Target alphaTarget(SceneObject& object, const ContentNode& source) {
    if (Component* owner = ownerOfField(object, "alpha"))
        return fieldTarget(*owner, "alpha", {}, source);
    // A `Graphic`'s own colour is passed over, so that its fade goes through a `CanvasGroup` and
    // takes the objects below along.
    if (Component* owner = ownerOfField(object, "color"); owner && !owner->as<Graphic>())
        return fieldTarget(*owner, "color", "a", source);
    return {Target::Kind::NewGroupAlpha, &object};
}

Target findTarget(SceneObject& root, const ContentNode& source) {
    std::string_view rest = source.key();
    // The first dot ends the path: `Frame/Bar.Image.fillAmount` splits into `Frame/Bar`, `Image`
    // and `fillAmount`, while `position.x` looks for an object called `position`. A name without a
    // dot has an empty path.
    const std::string_view path = rest.find('.') == rest.npos ? std::string_view() : takeWord(rest, '.');
    SceneObject* object = root.find(path);
    if (!object)
        object = root.findDescendant(path);
    if (!object)
        source.fail(fmt::format("there is no object '{}' below '{}'", path, root.name()));

    const std::string_view word = takeWord(rest, '.');
    // Component names come before the short words `active`, `alpha`, `x` and `y`, and those before
    // a field of any component.
    if (Component* component = object->findComponent(word)) {
        const std::string_view field = takeWord(rest, '.');
        return fieldTarget(*component, field, rest, source);
    }
    if (word == "active")
        return {Target::Kind::Activity, object};
    if (word == "alpha")
        return alphaTarget(*object, source);
    if (word == "x" || word == "y")
        return fieldTarget(object->transform(), "position", word, source);
    if (Component* owner = ownerOfField(*object, word))
        return fieldTarget(*owner, word, rest, source);
    source.fail(fmt::format("'{}' has no component or field '{}'", object->name(), word));
}

Vec4 readFloats(const Target& target, const ContentNode& value) {
    if (target.field.as<Color>() && target.floats.size() == 4) {
        const Color color = value.asColor();
        return {color.r, color.g, color.b, color.a};
    }
    std::array<float, 4> floats{};
    // A `NewGroupAlpha` target has no floats yet, but its keys hold one number, hence at least 1.
    value.readFloats(std::span(floats).first(std::max<std::size_t>(target.floats.size(), 1)));
    return {floats[0], floats[1], floats[2], floats[3]};
}

/// Throws for a track that could not be played.
void checkTrack(SceneObject& root, const AnimationClip::Track& track) {
    // Reads the values as playing would and discards them; only the exceptions matter.
    const Target target = findTarget(root, track.source);
    for (const AnimationClip::Key& key : track.keys) {
        if (target.kind == Target::Kind::Activity || target.field.as<bool>()) {
            key.value.asBool();
        } else if (target.field.as<SpritePtr>()) {
            SpritePtr sprite;
            readValue(sprite, key.value);
        } else if (target.kind == Target::Kind::NewGroupAlpha || !target.floats.empty()) {
            readFloats(target, key.value);
        }
    }
}

/// A track tied to the field it moves.
class BoundTrack {
public:
    BoundTrack(SceneObject& root, const AnimationClip::Track& track)
        : keys(track.keys), target(findTarget(root, track.source)) {
        // The group now exists, so later tracks and bindings find it by its field and add no
        // second one.
        if (target.kind == Target::Kind::NewGroupAlpha)
            target = fieldTarget(target.object->addComponent<CanvasGroup>(), "alpha", {}, track.source);
        // An activity track has no component, so the transform stands in to tell whether the
        // object still lives.
        owner = target.component ? target.component : &target.object->transform();
        // Values are read once here rather than in every frame. `values` stays empty for a field
        // set in steps, which is how `apply` tells the two apart.
        if (!target.floats.empty()) {
            for (const AnimationClip::Key& key : keys)
                values.push_back(readFloats(target, key.value));
        }
    }

    bool isAlive() const { return bool(owner); }

    /// Remembers the value to blend in from.
    void begin() {
        // Forgetting the key makes a replayed clip set its stepped fields again, even if it begins
        // with the key it ended on.
        appliedKey = nullptr;
        for (int i = 0; owner && i < std::ssize(target.floats); ++i)
            start[i] = target.floats[i];
    }

    void apply(float time, float weight) {
        if (!owner)
            return;
        // `next` is the first key later than `time`. With keys at 0, 0.25 and 1, time 0.5 gives
        // `next` 2 and `last` 1, a third of the way between them. Before the first key and after
        // the last, the nearest key's value holds.
        const auto next =
            std::size_t(std::ranges::upper_bound(keys, time, {}, &AnimationClip::Key::time) - keys.begin());
        const std::size_t last = next == 0 ? 0 : next - 1;
        // Stepped fields ignore the weight: in a cross-fade they switch at once.
        if (values.empty())
            return step(keys[last]);

        Vec4 value = values[last];
        if (next > 0 && next < keys.size())
            value = glm::mix(value, values[next],
                             ease(keys[next].ease, inverseLerp(keys[last].time, keys[next].time, time)));
        if (weight < 1)
            value = glm::mix(start, value, weight);
        // The owner is told only if a number differs, so a track holding still does not notify it
        // every frame.
        bool changed = false;
        for (int i = 0; i < std::ssize(target.floats); ++i)
            changed |= std::exchange(target.floats[i], value[i]) != value[i];
        if (changed)
            owner->fieldsChanged();
    }

private:
    void step(const AnimationClip::Key& key) {
        // Each key is applied once when reached, not every frame, so a change made elsewhere
        // stands until the next key.
        if (std::exchange(appliedKey, &key) == &key)
            return;
        if (target.kind == Target::Kind::Activity)
            return target.object->setActive(key.value.asBool());
        target.field.read(key.value, {target.object});
        owner->fieldsChanged();
    }

    // Points into the tracks that `BoundClip::clip` shares, so it is good only as long as that
    // clip.
    std::span<const AnimationClip::Key> keys;
    Target target; // good while `owner` lives
    Handle<Component> owner;
    std::vector<Vec4> values;
    Vec4 start{};
    const AnimationClip::Key* appliedKey = nullptr;
};

} // namespace

void AnimationClip::readField(const ContentNode& node, const FieldContext&) {
    *this = {};
    std::vector<Track> all;
    for (const ContentNode& entry : node.entries()) {
        if (entry.key() == "loop") {
            loops_ = entry.asBool();
        } else if (entry.key() == "length") {
            // A length can extend a clip but not cut it: with a last key at 0.5, `length: 2` holds
            // the final values until 2, and `length: 0.2` leaves 0.5.
            length_ = std::max(length_, entry.asFloat());
        } else {
            all.push_back(readTrack(entry));
            length_ = std::max(length_, all.back().keys.back().time);
        }
    }
    // The tracks are replaced, not altered, so a bound clip holding an earlier copy keeps valid
    // keys.
    tracks_ = std::make_shared<const std::vector<Track>>(std::move(all));
}

class Animation::BoundClip {
public:
    BoundClip(SceneObject& root, AnimationClip source) : clip(std::move(source)) {
        // Each track is bound on its own, so one whose target is not found is left out and the
        // others still play.
        for (const AnimationClip::Track& track : clip.tracks())
            LogUtil::logFailures([&] { tracks.emplace_back(root, track); });
    }

    void begin() {
        for (BoundTrack& track : tracks)
            track.begin();
    }

    void apply(float time, float weight) {
        for (BoundTrack& track : tracks)
            track.apply(time, weight);
    }

    bool isIntact() const { return std::ranges::all_of(tracks, &BoundTrack::isAlive); }

    // Declared before `tracks`, so it is made first and destroyed last, as they point into its
    // keys.
    const AnimationClip clip;

private:
    std::vector<BoundTrack> tracks;
};

/// Advances the animations that are playing; the others cost nothing.
class AnimationSystem : public Singleton<AnimationSystem> {
public:
    void add(Animation& animation) {
        if (!std::exchange(animation.scheduled, true))
            animations.emplace_back(&animation);
    }

private:
    void step() {
        // After a hitch, such as the loading of the very popup that is about to spring in, the clip is still seen.
        const float seconds = std::min(Time::unscaledDeltaTime(), 0.1f);
        // Clips may start other animations while they are applied. The count is taken beforehand,
        // so those wait for the next step, and indices stay good if the vector grows.
        for (std::size_t i = 0, count = animations.size(); i < count; ++i) {
            if (Animation* animation = animations[i].get(); animation && animation->playing)
                LogUtil::logFailures([&] { animation->advance(seconds); });
        }
        // Also writes the flag back, so an animation dropped here can be added again. One stopped
        // and restarted before this point keeps its single entry.
        std::erase_if(animations, [](const Handle<Animation>& animation) {
            return !animation || !(animation->scheduled = animation->isPlaying());
        });
    }

    std::vector<Handle<Animation>> animations;
    Registration system = Application::instance().addSystem(Phase::Animation, [this] { step(); });
};

Animation::Animation() = default;
Animation::~Animation() = default;

const Event<std::string>& Animation::onFinished() const {
    if (!clipFinished)
        clipFinished = std::make_unique<SmartEvent<std::string>>();
    return *clipFinished;
}

const AnimationClip* Animation::findClip(const std::string& clipName) const {
    const auto found = clips.find(clipName);
    return found == clips.end() ? nullptr : &found->second;
}

void Animation::addClip(const std::string& clipName, AnimationClip clip) {
    clips[clipName] = std::move(clip);
    // The next start binds the new clip. If the old one is playing, `playing` keeps it alive and
    // it runs on.
    boundClips.erase(clipName);
}

std::shared_ptr<Animation::BoundClip> Animation::bound(const std::string& clipName) {
    if (const auto found = boundClips.find(clipName); found != boundClips.end() && found->second->isIntact())
        return found->second;
    const AnimationClip* clip = findClip(clipName);
    // An unknown name gets an empty clip of length 0, which ends at the next `advance` and so
    // still reports its finish.
    return boundClips[clipName] = std::make_shared<BoundClip>(sceneObject(), clip ? *clip : AnimationClip());
}

void Animation::crossFade(const std::string& clipName, float seconds) {
    const std::shared_ptr<BoundClip> clip = bound(clipName);
    // The state is complete before the first frame is applied, so a stop or another start which
    // that frame causes is not overwritten.
    playing = clip;
    current = clipName;
    time = 0;
    fadeSeconds = seconds;
    AnimationSystem::instance().add(*this);
    clip->begin();
    // At weight 0 the floats keep their present values, while stepped fields take their first key
    // already.
    clip->apply(0, seconds > 0 ? 0 : 1);
}

void Animation::stop() {
    playing = nullptr;
}

void Animation::sample(const std::string& clipName, float seconds) {
    const std::shared_ptr<BoundClip> clip = bound(clipName);
    clip->begin();
    clip->apply(seconds, 1);
}

void Animation::sampleEnd(const std::string& clipName) {
    // Later than any key, so each track holds its last value; `sample` does not wrap the time of a
    // looping clip.
    sample(clipName, std::numeric_limits<float>::max());
}

void Animation::advance(float seconds) {
    const std::shared_ptr<BoundClip> clip = playing;
    const float length = clip->clip.length();
    time += seconds * std::max(speed, 0.0f);
    // A looping clip of length 0 ends like any other, as `fmod` by zero gives no number.
    const bool loops = clip->clip.loops() && length > 0;
    if (loops || time < length) {
        // `time` runs on across loops, so a fade may outlast the first round: with length 1 and a
        // fade of 3, time 2.25 applies the clip at 0.25 with weight 0.75.
        const float weight = time < fadeSeconds ? float(time / fadeSeconds) : 1;
        return clip->apply(float(loops ? std::fmod(time, length) : time), weight);
    }

    // The last frame may switch this very object off, or start another clip by way of a component it enables.
    const std::string finished = current;
    playing = nullptr;
    clip->apply(length, 1);
    if (clipFinished)
        clipFinished->fire(finished);
}

void Animation::onEnabled() {
    if (!autoPlay.empty())
        play(autoPlay);
}

void Animation::checkContent(ContentCheck& check) const {
    if (!autoPlay.empty() && !findClip(autoPlay))
        check.fail("unknown clip '" + autoPlay + "'");
    for (const auto& [clipName, clip] : clips) {
        for (const AnimationClip::Track& track : clip.tracks()) {
            // Caught for each track, so that one check reports all the tracks that fail.
            try {
                checkTrack(sceneObject(), track);
            } catch (const ContentError& error) {
                check.fail(error.what());
            }
        }
    }
}

} // namespace Engine
