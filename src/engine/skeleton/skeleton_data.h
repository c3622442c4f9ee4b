#pragma once

#include "engine/math/affine.h"
#include "engine/math/curve.h"
#include "engine/render/sprite.h"

#include <map>
#include <optional>

namespace Engine {

/// One movement of a figure, such as "run" or "attack".
struct SkeletonClip {
    struct Event {
        std::string name;
        float time = 0;
    };
    /// Animates one of the numbers that a pose consists of.
    struct Track {
        std::size_t channel = 0;
        Curve curve;
    };

    /// The time of the first event of that name.
    std::optional<float> eventTime(std::string_view eventName) const;

    std::string name;
    float duration = 0;
    std::vector<Event> events; ///< in order of time
    std::vector<Track> tracks;
};

/// What all figures of one kind share: a tree of bones, the slots that show parts on them, skins and clips.
/// Lengths are art pixels and y points up. See docs/art.md for the source form.
class SkeletonData {
public:
    struct Bone {
        std::string name;
        int parent = -1; ///< always an earlier bone
        Vec2 position{};
        float rotation = 0;
        Vec2 scale{1};
    };
    struct Slot {
        std::string name;
        std::size_t bone = 0;
        Affine toBone;
        bool isAdditive = false;
        bool flashes = true;
        std::vector<std::string> choices{"default", "none"}; ///< what a clip can make it show
    };
    struct Part {
        SpritePtr sprite;
        Affine toBone;
    };
    /// By slot, then by choice.
    using Skin = std::vector<std::vector<Part>>;

    /// A pose is a list of numbers: these for each bone, then those for each slot.
    enum BoneChannel { X, Y, Rotation, Scale, ScaleX, ScaleY, BoneAlpha, BoneChannelCount };
    enum SlotChannel { SlotAlpha, Choice, SlotChannelCount };

    static constexpr const char* defaultSkin = "default";
    static constexpr const char* folder = "skeletons/";
    static constexpr const char* extension = ".skeleton";

    /// A figure that `prepare` made is taken as it is.
    static std::shared_ptr<const SkeletonData> loadAsset(const std::string& name);
    /// Has the figure decoded on the picture workers, so that the frame which first loads it does not: a load that
    /// comes before it is ready decodes it as ever, and one in use or on its way needs nothing. Of the figures made
    /// and not loaded yet the latest few are kept. A figure that cannot be read is left for its load to report.
    static void prepare(const std::string& name);
    /// `prepare` for every figure that the compiled template at `templatePath` (a path with no extension) shows.
    /// Its document is read on the workers too; a template that is not there, or is damaged, is passed over.
    static void prepareFiguresOf(const std::string& templatePath);
    /// Throws a `ContentError` for the line at fault.
    SkeletonData(std::string name, const ContentNode& document);

    const std::string& name() const { return name_; }
    float scale() const { return scale_; }
    /// Around the setup pose, in any skin.
    const Rect& bounds() const { return bounds_; }
    const std::vector<Bone>& bones() const { return bones_; }
    const std::vector<Slot>& slots() const { return slots_; }
    const std::vector<SkeletonClip>& clips() const { return clips_; }
    const std::vector<float>& setupPose() const { return setupPose_; }

    const SkeletonClip* findClip(std::string_view clipName) const;
    const Skin* findSkin(std::string_view skinName) const;
    std::optional<std::size_t> findBone(std::string_view boneName) const;
    std::optional<std::size_t> findSlot(std::string_view slotName) const;

    static std::size_t firstChannelOfBone(std::size_t bone) { return bone * BoneChannelCount; }
    std::size_t firstChannelOfSlot(std::size_t slot) const {
        return firstChannelOfBone(bones_.size()) + slot * SlotChannelCount;
    }

private:
    void readBone(const ContentNode& entry);
    void readSlot(const ContentNode& entry);
    void readSkin(const ContentNode& entry);
    void readClip(const ContentNode& entry);
    SkeletonClip::Track readTrack(const ContentNode& entry, float duration);
    Rect measure() const;
    std::size_t boneNamedBy(const ContentNode& node) const;

    std::string name_;
    float scale_ = 1;
    Rect bounds_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::map<std::string, Skin, std::less<>> skins;
    std::vector<SkeletonClip> clips_;
    std::vector<float> setupPose_;
};

} // namespace Engine
