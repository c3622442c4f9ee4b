#pragma once

#include "core/events/fwd.h"
#include "engine/content/content_node.h"
#include "engine/math/curve.h"
#include "engine/scene/component.h"

#include <map>
#include <memory>
#include <string>

namespace Engine {

/// Keyed changes to the fields of an object and its descendants. Copies share their tracks.
///
///     loop: true
///     Frame.scale: {0: 0.6, 0.25 outBack: 1}
///     Frame/Bar.Image.fillAmount: {0: 0, 1: 1}
class AnimationClip {
public:
    struct Key {
        float time = 0;
        Ease ease = Ease::Linear; ///< how the value arrives from the key before
        ContentNode value;
    };
    struct Track {
        ContentNode source; ///< its key is "path.Component.field.part"
        std::vector<Key> keys;
    };

    float length() const { return length_; }
    bool loops() const { return loops_; }
    bool isEmpty() const { return tracks().empty(); }
    std::span<const Track> tracks() const { return tracks_ ? *tracks_ : std::span<const Track>(); }

    void readField(const ContentNode& node, const FieldContext& context);

private:
    std::shared_ptr<const std::vector<Track>> tracks_;
    float length_ = 0;
    bool loops_ = false;
};

/// Plays one of its named clips at a time, on unscaled time. A clip that runs out, also an empty or unknown one,
/// reports its end in a later animation step; one that is stopped or replaced does not. Disabling stops it.
class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    float speed = 1;
    /// With the name of the clip, whose last frame has been applied.
    const Event<std::string>& onFinished() const;

    /// Null when it has none of that name.
    const AnimationClip* findClip(const std::string& clipName) const;
    void addClip(const std::string& clipName, AnimationClip clip);

    /// Starts from the beginning, and applies the first frame at once.
    void play(const std::string& clipName) { crossFade(clipName, 0); }
    /// As `play`, blending in from the present values over `seconds`.
    void crossFade(const std::string& clipName, float seconds);
    /// Leaves the fields as they are.
    void stop();
    bool isPlaying() const { return playing != nullptr; }
    bool isPlaying(const std::string& clipName) const { return playing && current == clipName; }
    /// Applies a clip as it is at `seconds`, without playing it.
    void sample(const std::string& clipName, float seconds);
    void sampleEnd(const std::string& clipName);

    void onEnabled() override;
    void onDisabled() override { stop(); }
    void checkContent(ContentCheck& check) const override;

private:
    friend class AnimationSystem;
    class BoundClip;

    std::shared_ptr<BoundClip> bound(const std::string& clipName);
    void advance(float seconds);

    std::map<std::string, AnimationClip> clips;
    std::string autoPlay; // whenever it is enabled

    std::map<std::string, std::shared_ptr<BoundClip>> boundClips;
    std::shared_ptr<BoundClip> playing;
    std::string current;
    double time = 0;
    float fadeSeconds = 0;
    bool scheduled = false;
    mutable std::unique_ptr<SmartEvent<std::string>> clipFinished; // made by the first subscription

    ENGINE_FIELDS(Component, clips, autoPlay, speed)
    ENGINE_ACTIONS(Component, play, stop)
};

} // namespace Engine
