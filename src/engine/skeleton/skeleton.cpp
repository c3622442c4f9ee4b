/*
 * Plays clips on one track and turns the moment reached into parts ready to draw. Advancing moves
 * the time, starts queued clips and fires events, without touching the pose. Asking for a pose
 * samples the playing clip's channels, mixes in the clip before it for a short while, multiplies
 * bone matrices from parent to child and picks a part for each slot. Listeners may change the
 * track in the middle of a step, which playFor notices by trackChanges. The const methods share
 * scratch vectors, so one skeleton must not be posed on two threads at once.
 */
#include "engine/skeleton/skeleton.h"

#include "core/events/smart_event.h"
#include "core/log.h"
#include "engine/render/draw_list.h"

#include <fmt/core.h>

#include <cmath>

namespace Engine {
namespace {

constexpr float blendSeconds = 0.1f;
/// After a very long step, further rounds pass unannounced.
constexpr int mostRoundsPerStep = 16;

} // namespace

struct Skeleton::Notices {
    SmartEvent<std::string> started;
    SmartEvent<std::string> completed;
    SmartEvent<std::string> event;
};

Skeleton::Skeleton() = default;
Skeleton::Skeleton(Skeleton&&) noexcept = default;
Skeleton::~Skeleton() = default;

Skeleton::Notices& Skeleton::heard() const {
    if (!notices)
        notices = std::make_unique<Notices>();
    return *notices;
}

const Event<std::string>& Skeleton::onStart() const {
    return heard().started;
}

const Event<std::string>& Skeleton::onComplete() const {
    return heard().completed;
}

const Event<std::string>& Skeleton::onEvent() const {
    return heard().event;
}

void Skeleton::setData(std::shared_ptr<const SkeletonData> data) {
    // Goes first: the entries point into the clips of the old data, which may die with the
    // assignment below.
    clearTrack();
    data_ = std::move(data);
    setSkin({});
}

void Skeleton::setSkin(std::string_view name) {
    if (!data_)
        return;
    if (const auto* found = data_->findSkin(name.empty() ? SkeletonData::defaultSkin : name))
        skin = found;
    else
        LogUtil::logWarning(fmt::format("The skeleton '{}' has no skin '{}'", data_->name(), name));
}

const SkeletonClip* Skeleton::findClip(std::string_view name) const {
    const SkeletonClip* clip = data_ ? data_->findClip(name) : nullptr;
    if (data_ && !clip)
        LogUtil::logWarning(fmt::format("The skeleton '{}' has no clip '{}'", data_->name(), name));
    return clip;
}

void Skeleton::setAnimation(std::string_view name, bool loop) {
    if (const SkeletonClip* clip = findClip(name)) {
        queue.clear();
        start({clip, loop});
    }
}

void Skeleton::addAnimation(std::string_view name, bool loop) {
    if (!playing.clip)
        setAnimation(name, loop);
    else if (const SkeletonClip* clip = findClip(name))
        queue.push_back({clip, loop});
}

void Skeleton::clearTrack() {
    queue.clear();
    playing = previous = {};
    blendLeft = 0;
    ++trackChanges;
}

void Skeleton::start(Entry entry) {
    // A clip that never got to move was not seen, so the blend goes on from the one before it.
    if (playing.time > 0 || blendLeft <= 0)
        previous = playing.time > 0 ? playing : Entry{};
    blendLeft = previous.clip ? blendSeconds : 0;
    playing = entry;
    nextEvent = 0;
    ++trackChanges;
    if (notices)
        notices->started.fire(std::string(entry.name()));
}

void Skeleton::advance(float seconds) {
    seconds *= timeScale * trackTimeScale;
    // A looping clip of 0.5 seconds, given a step of 10, plays 16 rounds or 8 seconds, and the
    // rest of the step is dropped. Starting a queued clip uses up a round but no time.
    for (int round = 0; playing.clip && seconds > 0 && round < mostRoundsPerStep; ++round) {
        if (playing.isFinished && !queue.empty()) {
            const Entry next = queue.front();
            queue.erase(queue.begin());
            start(next);
        } else {
            seconds = playFor(seconds);
        }
    }
}

float Skeleton::playFor(float seconds) {
    blendLeft = std::max(blendLeft - seconds, 0.0f);
    // The last pose is held, yet the blend above still runs out.
    if (playing.isFinished)
        return 0;

    const SkeletonClip& clip = *playing.clip;
    const std::uint64_t changesBefore = trackChanges;
    // From 0.9 in a clip of 1 second, a step of 0.3 leaves 0.2 over, which advance spends on the
    // next round or the next clip.
    const float leftOver = playing.time + seconds - clip.duration;
    playing.time = std::min(playing.time + seconds, clip.duration);
    while (nextEvent < clip.events.size() && clip.events[nextEvent].time <= playing.time) {
        const std::string& name = clip.events[nextEvent++].name;
        if (notices)
            notices->event.fire(std::string(name));
        // The listener replaced the clip and may even have released its data, so neither the clip
        // nor the rest of the step may be used.
        if (trackChanges != changesBefore)
            return 0;
    }
    if (leftOver < 0)
        return 0;

    // A looping clip ends here only if another one waits. This is settled before the notice, so a
    // clip that a listener then queues behind a loop waits one more round.
    playing.isFinished = !playing.loop || !queue.empty();
    if (!playing.isFinished) {
        playing.time = 0;
        nextEvent = 0;
    }
    if (notices && notices->completed.hasListeners())
        notices->completed.fire(std::string(clip.name));
    return trackChanges == changesBefore ? leftOver : 0;
}

void Skeleton::sample(const Entry& entry, std::vector<float>& values) const {
    values = data_->setupPose();
    if (!entry.clip)
        return;
    for (const SkeletonClip::Track& track : entry.clip->tracks)
        values[track.channel] = track.curve.evaluate(entry.time);
}

void Skeleton::blendFromPrevious() const {
    sample(previous, previousChannels);
    const std::size_t firstSlotChannel = data_->firstChannelOfSlot(0);
    // Falls from 1 to 0: with 0.075 seconds left, the old pose still weighs 0.75.
    const float weight = blendLeft / blendSeconds;
    // Bone channels come first, and only they are blended. A slot's choice is an index, and a
    // value between two could name some third part.
    for (std::size_t i = 0; i < firstSlotChannel; ++i) {
        const float difference = previousChannels[i] - channels[i];
        const bool isAngle = i % SkeletonData::BoneChannelCount == SkeletonData::Rotation;
        // The remainder takes the short way round: from 350 to 10 degrees the difference of 340
        // becomes -20, so halfway the angle is 0 and not 180.
        channels[i] += (isAngle ? std::remainder(difference, 360.0f) : difference) * weight;
    }
}

void Skeleton::poseBones() const {
    sample(playing, channels);
    if (blendLeft > 0)
        blendFromPrevious();

    using enum SkeletonData::BoneChannel;
    // Acts as the parent of the root bones, so the flips and the scale reach the whole figure
    // exactly once.
    const PosedBone figure{Affine::scaling(Vec2(flipX ? -1 : 1, flipY ? -1 : 1) * data_->scale()), 1};
    bones.clear();
    for (const SkeletonData::Bone& bone : data_->bones()) {
        const float* moved = &channels[SkeletonData::firstChannelOfBone(bones.size())];
        // Moves and turns are added to the bone's resting place and scales are multiplied, so
        // channel values of 0 and 1 leave it at rest.
        const Affine toParent = Affine::from(bone.position + Vec2(moved[X], moved[Y]), bone.rotation + moved[Rotation],
                                             bone.scale * Vec2(moved[ScaleX], moved[ScaleY]) * moved[Scale]);
        const PosedBone parent = bone.parent < 0 ? figure : bones[bone.parent];
        bones.push_back({parent.toFigure * toParent, parent.alpha * moved[BoneAlpha]});
    }
}

std::span<const Skeleton::PosedPart> Skeleton::pose() const {
    parts.clear();
    if (!data_)
        return parts;
    poseBones();
    for (std::size_t i = 0; i < skin->size(); ++i) {
        const SkeletonData::Slot& slot = data_->slots()[i];
        const float* values = &channels[data_->firstChannelOfSlot(i)];
        // Choices travel as floats, so the added half rounds to the nearest index where the cast
        // alone would cut off.
        const SkeletonData::Part& part = (*skin)[i][static_cast<std::size_t>(values[SkeletonData::Choice] + 0.5f)];
        const float alpha = bones[slot.bone].alpha * values[SkeletonData::SlotAlpha];
        if (part.sprite && alpha > 0)
            parts.push_back({&slot, part.sprite.get(), bones[slot.bone].toFigure * part.toBone, alpha});
    }
    return parts;
}

std::optional<Affine> Skeleton::boneToFigure(std::string_view boneName) const {
    const auto bone = data_ ? data_->findBone(boneName) : std::nullopt;
    if (!bone)
        return std::nullopt;
    poseBones();
    return bones[*bone].toFigure;
}

Rect Skeleton::bounds() const {
    std::optional<Rect> all;
    for (const PosedPart& part : pose()) {
        const Rect rect = part.toFigure.bounds(part.sprite->bounds());
        all = all ? all->united(rect) : rect;
    }
    return all.value_or(Rect{});
}

void Skeleton::draw(DrawList& list, const Affine& toPixels, const Paint& paint) const {
    for (const PosedPart& part : pose()) {
        Paint partPaint = paint;
        partPaint.tint.a *= part.alpha;
        if (part.slot->isAdditive)
            partPaint.blend = BlendMode::Additive;
        // The paint is a fresh copy for each part, so silencing the flash here does not carry over
        // to the next one.
        if (!part.slot->flashes)
            partPaint.flash.a = 0;
        list.draw(*part.sprite, toPixels * part.toFigure, partPaint);
    }
}

} // namespace Engine
