#pragma once

#include "engine/skeleton/skeleton_data.h"

#include <memory>
#include <span>
#include <string>

namespace ZuEngine {
template <typename... Args>
class Event;
} // namespace ZuEngine

namespace Engine {

class DrawList;
struct Paint;

/// One animated figure: a skin, the clip it is playing, and those queued after it. Advancing it only moves time and
/// fires notices; the pose is worked out when someone asks for it, so a figure that is not seen costs next to nothing.
class Skeleton {
public:
    /// A clip on the track.
    struct Entry {
        const SkeletonClip* clip = nullptr;
        bool loop = false;
        float time = 0; ///< within the clip; one that does not loop stays at its end
        bool isFinished = false;

        const std::string& name() const { return clip->name; }
    };
    /// A part as the current pose shows it.
    struct PosedPart {
        const SkeletonData::Slot* slot;
        const Sprite* sprite;
        Affine toFigure;
        float alpha;
    };

    Skeleton();
    Skeleton(Skeleton&&) noexcept;
    ~Skeleton();

    /// Null until `setData`; until then nothing plays or shows.
    const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    /// Starts afresh: the default skin, and an empty track.
    void setData(std::shared_ptr<const SkeletonData> data);
    /// The empty name is the default skin. An unknown one is logged and changes nothing.
    void setSkin(std::string_view name);

    /// Null when the track is empty.
    const Entry* current() const { return playing.clip ? &playing : nullptr; }
    /// Plays a clip from its start and drops the queue. An unknown clip is logged and changes nothing.
    void setAnimation(std::string_view name, bool loop);
    /// Plays a clip once those before it have ended; a looping one gives way at the end of a round.
    void addAnimation(std::string_view name, bool loop);
    void clearQueue() { queue.clear(); }
    /// Empties the track, which returns the figure to its setup pose.
    void clearTrack();
    /// Moves on by `seconds` times both time scales.
    void advance(float seconds);

    /// Back to front, in art pixels from the figure's feet. Good until the skeleton changes.
    std::span<const PosedPart> pose() const;
    /// Where a bone is in the current pose.
    std::optional<Affine> boneToFigure(std::string_view boneName) const;
    /// The rectangle around the current pose.
    Rect bounds() const;
    void draw(DrawList& list, const Affine& toPixels, const Paint& paint) const;

    float timeScale = 1;      ///< of the figure: slowed or paused as a whole
    float trackTimeScale = 1; ///< of what it is doing: a quicker attack
    bool flipX = false;
    bool flipY = false;

    // Each passes the name of the clip or event. Listeners may change the track.
    const Event<std::string>& onStart() const;
    const Event<std::string>& onComplete() const; ///< once for every round of a loop
    const Event<std::string>& onEvent() const;

private:
    struct Notices;
    struct PosedBone {
        Affine toFigure;
        float alpha;
    };

    Notices& heard() const;
    const SkeletonClip* findClip(std::string_view name) const;
    void start(Entry entry);
    /// Plays up to the end of the clip at most, and answers the seconds left over.
    float playFor(float seconds);
    void sample(const Entry& entry, std::vector<float>& values) const;
    void blendFromPrevious() const;
    void poseBones() const;

    std::shared_ptr<const SkeletonData> data_;
    const SkeletonData::Skin* skin = nullptr;
    Entry playing;
    Entry previous; // held where it was left, to blend from
    float blendLeft = 0;
    std::size_t nextEvent = 0;
    std::uint64_t trackChanges = 0; // tells whether a listener replaced what was playing
    std::vector<Entry> queue;
    mutable std::unique_ptr<Notices> notices; // made by the first subscription: a figure nobody hears fires nothing

    mutable std::vector<float> channels;
    mutable std::vector<float> previousChannels;
    mutable std::vector<PosedBone> bones;
    mutable std::vector<PosedPart> parts;
};

} // namespace Engine
