/*
 * Reads a figure's document into bones, slots, clips and skins, and can do so ahead of need on
 * worker threads. The constructor fills its tables in a fixed order, as later ones lean on earlier
 * ones, while bones and slots append their resting values to one flat setup pose that tracks
 * address by channel. A figure prepared ahead waits in a short list until loadAsset takes it; one
 * that is not there is read on the spot. The lists of FiguresAhead have no lock, so they belong to
 * one thread, and the functions run by workers leave them alone.
 */
#include "engine/skeleton/skeleton_data.h"

#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/content/template_loader.h"
#include "engine/render/picture_workers.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>

namespace Engine {
namespace {

// The index of a name here is its channel in readTrack, so the order must match BoneChannel and
// the resting values that readBone appends.
constexpr std::array<std::string_view, SkeletonData::BoneChannelCount> boneChannelNames{
    "x", "y", "rotation", "scale", "scaleX", "scaleY", "alpha"};
constexpr std::size_t noPart = 1; // among a slot's choices

template <class List, class Projection = std::identity>
std::optional<std::size_t> indexOf(const List& list, std::string_view name, Projection projection = {}) {
    const auto found = std::ranges::find(list, name, projection);
    return found == list.end() ? std::nullopt : std::optional<std::size_t>(found - list.begin());
}

float floatOr(const ContentNode& node, float fallback) {
    return node.isNull() ? fallback : node.asFloat();
}

/// `at`, `rotation` and `scale`, turned from the sources' axes (y down, clockwise) into ours.
struct Placement {
    // A place of 3, 5 becomes (3, -5) and a rotation of 30 becomes -30. Missing values give no
    // move, no turn and a scale of 1.
    explicit Placement(const ContentNode& node)
        : position(node["at"].isNull() ? Vec2(0) : node["at"].asVec2() * Vec2(1, -1)),
          rotation(-floatOr(node["rotation"], 0)), scale(node["scale"].isNull() ? Vec2(1) : node["scale"].asVec2()) {}

    Affine matrix() const { return Affine::from(position, rotation, scale); }

    Vec2 position;
    float rotation;
    Vec2 scale;
};

float numberIn(const std::string& text, const ContentNode& node) {
    const std::optional<float> number = tryParseFloat(text);
    // Infinities are refused too, as one such key would spread into the matrices of all bones
    // below its own. The value is read right after, which relies on fail not returning.
    if (!number || !std::isfinite(*number))
        node.fail(fmt::format("'{}' is not a number", text));
    return *number;
}

Ease easeNamed(const std::string& name, const ContentNode& node) {
    // A value without an ease moves smoothly.
    if (name.empty() || name == "smooth")
        return Ease::InOut;
    const std::optional<Ease> shape = name == "back" ? Ease::OutBack : parseEase(name);
    if (!shape)
        node.fail(fmt::format("unknown easing '{}'", name));
    return *shape;
}

using KeyReader = std::function<Curve::Key(float time, const ContentNode& value)>;

// A track has three forms: a lone value is one key at 0, a list is spread evenly over the clip,
// and a map gives the time of each value as its key.
std::vector<Curve::Key> readKeys(const ContentNode& track, float duration, const KeyReader& readKey) {
    std::vector<Curve::Key> keys;
    if (track.isScalar()) {
        keys.push_back(readKey(0, track));
    } else if (track.isList()) {
        // Five items over 2 seconds lie 0.5 apart, the last at the very end. The size becomes a
        // float before the subtraction, so an empty list gives -1 instead of wrapping round, and
        // the maximum keeps a list of one from dividing by zero.
        const float step = duration / std::max(float(track.items().size()) - 1, 1.0f);
        for (const ContentNode& item : track.items())
            keys.push_back(readKey(step * float(keys.size()), item));
    } else {
        for (const ContentNode& entry : track.entries())
            keys.push_back(readKey(numberIn(entry.key(), entry), entry));
    }
    if (keys.empty())
        track.fail("a track needs a key");
    // Map entries may come in any order; keys at the same time keep the order of the document.
    std::ranges::stable_sort(keys, {}, &Curve::Key::time);
    return keys;
}

Curve readNumberCurve(const ContentNode& track, float duration, float sign) {
    return Curve(readKeys(track, duration, [sign](float time, const ContentNode& value) {
        const std::string& text = value.asString();
        // A value such as '12 back' holds a number and its ease, parted by a space.
        return Curve::Key{time, sign * numberIn(before(text, ' '), value), easeNamed(after(text, ' '), value)};
    }));
}

/// The values are indices into `choices`, which gains those that it lacks.
Curve readChoiceCurve(const ContentNode& track, float duration, std::vector<std::string>& choices) {
    auto keys = readKeys(track, duration, [&](float time, const ContentNode& value) {
        if (!indexOf(choices, value.asString()))
            choices.push_back(value.asString());
        // Indices of earlier names never shift, as new ones go to the end. Stepping keeps the
        // curve on whole indices between keys.
        return Curve::Key{time, float(*indexOf(choices, value.asString())), Ease::Step};
    });
    // Until its first key the slot shows choice 0, its main part.
    if (keys.front().time > 0)
        keys.insert(keys.begin(), {0, 0, Ease::Step});
    return Curve(std::move(keys));
}

std::vector<SkeletonClip::Event> readEvents(const ContentNode& node, float duration) {
    std::vector<SkeletonClip::Event> events;
    for (const ContentNode& entry : node.entries()) {
        for (const ContentNode& time : entry.isList() ? std::span(entry.items()) : std::span(&entry, 1)) {
            // Put this way round, the test refuses not-a-number as well. Playback stops at the
            // duration, so it would never reach a later event.
            if (!(time.asFloat() >= 0 && time.asFloat() <= duration))
                time.fail(fmt::format("the event '{}' lies outside its clip", entry.key()));
            events.push_back({entry.key(), time.asFloat()});
        }
    }
    // Playback walks the events with a single forward index, and eventTime answers the first match
    // as the earliest, so both need this order.
    std::ranges::stable_sort(events, {}, &SkeletonClip::Event::time);
    return events;
}

/// The figures decoded ahead and not loaded yet, the latest last; those on their way; and every figure made, so that
/// one still in use is not made again.
struct FiguresAhead : Singleton<FiguresAhead> {
    std::vector<std::shared_ptr<const SkeletonData>> ready;
    std::set<std::string, std::less<>> decoding;
    std::map<std::string, std::weak_ptr<const SkeletonData>, std::less<>> made;

    auto findReady(std::string_view name) {
        return std::ranges::find_if(ready, [name](const auto& figure) { return figure->name() == name; });
    }
    // The map holds weak pointers and keeps no figure alive; once the last holder lets go, the
    // figure may be prepared again.
    bool isInUse(const std::string& name) const {
        const auto found = made.find(name);
        return found != made.end() && !found->second.expired();
    }
};

/// A ten's worth of new heroes, and a few more.
constexpr std::size_t mostKeptAhead = 16;

std::string fileOf(const std::string& name) {
    return SkeletonData::folder + name + SkeletonData::extension;
}

} // namespace

std::optional<float> SkeletonClip::eventTime(std::string_view eventName) const {
    const auto index = indexOf(events, eventName, &Event::name);
    return index ? std::optional(events[*index].time) : std::nullopt;
}

std::shared_ptr<const SkeletonData> SkeletonData::loadAsset(const std::string& name) {
    FiguresAhead& ahead = FiguresAhead::instance();
    std::shared_ptr<const SkeletonData> figure;
    if (const auto found = ahead.findReady(name); found != ahead.ready.end()) {
        // Taken out of the list, which gives up its share, so that from here on the figure lives
        // only as long as its holders.
        figure = std::move(*found);
        ahead.ready.erase(found);
    } else {
        figure = std::make_shared<SkeletonData>(name, Resources::instance().readDocument(fileOf(name)));
    }
    ahead.made[name] = figure;
    return figure;
}

void SkeletonData::prepare(const std::string& name) {
    FiguresAhead& ahead = FiguresAhead::instance();
    if (ahead.decoding.contains(name) || ahead.findReady(name) != ahead.ready.end() || ahead.isInUse(name))
        return;
    std::function<std::string()> read;
    // Preparing is only a head start, so a failure here stays silent: loadAsset reads for itself
    // whatever is not ready.
    try {
        read = Resources::instance().readLater(fileOf(name));
    } catch (const ContentError&) {
        return;
    }
    // Marked before the work is handed over, so that a second call in the meantime does not decode
    // the figure twice.
    ahead.decoding.insert(name);
    using Figure = std::shared_ptr<const SkeletonData>;
    PictureWorkers::instance().submitWork<Figure>(
        [name, read = std::move(read)]() -> Figure {
            try {
                // The whole constructor runs on the worker, reading of sprites included, so
                // nothing in it may touch FiguresAhead.
                return std::make_shared<const SkeletonData>(name, ContentNode::decode(read(), fileOf(name)));
            } catch (const ContentError&) {
                return nullptr;
            }
        },
        [name](Figure figure) {
            // Looked up again rather than captured, as the singleton may be gone by the time the
            // work is done.
            FiguresAhead* ahead = Singletons::find<FiguresAhead>();
            if (!ahead)
                return; // the game is ending
            // Comes before the returns below, so that a figure that failed can be tried again.
            ahead->decoding.erase(name);
            if (!figure || ahead->isInUse(name))
                return; // loaded in the meantime
            ahead->ready.push_back(std::move(figure));
            // The seventeenth figure pushes out the one that has waited longest.
            if (ahead->ready.size() > mostKeptAhead)
                ahead->ready.erase(ahead->ready.begin());
        });
}

void SkeletonData::prepareFiguresOf(const std::string& templatePath) {
    const std::string file = templatePath + std::string(Resources::templateExtension);
    std::function<std::string()> read;
    try {
        read = Resources::instance().readLater(file);
    } catch (const ContentError&) {
        return;
    }
    PictureWorkers::instance().submitWork<std::optional<ContentNode>>(
        [file, read = std::move(read)]() -> std::optional<ContentNode> {
            try {
                return ContentNode::decode(read(), file);
            } catch (const ContentError&) {
                return std::nullopt;
            }
        },
        [](std::optional<ContentNode> document) {
            // The document is empty if reading or decoding failed, and prepare needs Resources,
            // which may have gone while the worker was busy.
            if (!document || !Resources::hasInstance())
                return;
            try {
                // Each figure named in the template becomes a piece of work of its own; prepare
                // passes over repeats and those already in hand.
                for (const std::string& name :
                     TemplateLoader::assetPaths(*document, typeid(std::shared_ptr<const SkeletonData>)))
                    prepare(name);
            } catch (const ContentError&) {
                // a damaged template is reported when it is loaded
            }
        });
}

SkeletonData::SkeletonData(std::string name, const ContentNode& document)
    : name_(std::move(name)), scale_(floatOr(document["scale"], 1)) {
    for (const ContentNode& entry : document.at("bones").entries())
        readBone(entry);
    for (const ContentNode& entry : document["slots"].entries())
        readSlot(entry);
    // Must come before the skins: clips add choices to the slots, and a skin read earlier would
    // have rows too short for the indices that a pose looks up.
    for (const ContentNode& entry : document["clips"].entries())
        readClip(entry);
    // Read even when absent: a null node still makes a default skin, of empty parts, so setSkin
    // can count on finding one. The loop below passes it by, since a second reading would append
    // its slots again.
    readSkin(document["skins"][defaultSkin]);
    for (const ContentNode& entry : document["skins"].entries()) {
        if (entry.key() != defaultSkin)
            readSkin(entry);
    }
    bounds_ = measure();
}

// Walks the bones as Skeleton::poseBones does, but at rest and unflipped. It takes in the main
// parts of all skins, so the result does not depend on the one worn.
Rect SkeletonData::measure() const {
    std::vector<Affine> toFigure;
    for (const Bone& bone : bones_) {
        const Affine parent = bone.parent < 0 ? Affine::scaling(Vec2(scale_)) : toFigure[bone.parent];
        toFigure.push_back(parent * Affine::from(bone.position, bone.rotation, bone.scale));
    }
    Rect all;
    for (const auto& [skinName, skin] : skins) {
        for (std::size_t slot = 0; slot < skin.size(); ++slot) {
            const Part& part = skin[slot].front();
            if (part.sprite && setupPose_[firstChannelOfSlot(slot) + SlotAlpha] > 0)
                all = all.united((toFigure[slots_[slot].bone] * part.toBone).bounds(part.sprite->bounds()));
        }
    }
    return all;
}

const SkeletonClip* SkeletonData::findClip(std::string_view clipName) const {
    // The answer points into clips_, which stays as it is after construction, so it holds for as
    // long as this object lives.
    const auto index = indexOf(clips_, clipName, &SkeletonClip::name);
    return index ? &clips_[*index] : nullptr;
}

const SkeletonData::Skin* SkeletonData::findSkin(std::string_view skinName) const {
    const auto found = skins.find(skinName);
    return found == skins.end() ? nullptr : &found->second;
}

std::optional<std::size_t> SkeletonData::findBone(std::string_view boneName) const {
    return indexOf(bones_, boneName, &Bone::name);
}

std::optional<std::size_t> SkeletonData::findSlot(std::string_view slotName) const {
    return indexOf(slots_, slotName, &Slot::name);
}

std::size_t SkeletonData::boneNamedBy(const ContentNode& node) const {
    // Only bones read so far can be found. A parent therefore has a lower index than its child,
    // which the walks in measure and poseBones rely on, and bones cannot form a ring.
    const auto bone = findBone(node.asString());
    if (!bone)
        node.fail(fmt::format("'{}' has no bone '{}' (parents come first)", name_, node.asString()));
    return *bone;
}

void SkeletonData::readBone(const ContentNode& entry) {
    entry.allowKeys({"parent", "at", "rotation", "scale"});
    const Placement placement(entry);
    const int parent = entry["parent"].isNull() ? -1 : static_cast<int>(boneNamedBy(entry["parent"]));
    bones_.push_back({entry.key(), parent, placement.position, placement.rotation, placement.scale});
    // Offsets of 0 and factors of 1 leave the bone at rest. All bones come before the slots, so
    // with three bones the first slot begins at channel 21.
    setupPose_.insert(setupPose_.end(), {0, 0, 0, 1, 1, 1, 1});
}

void SkeletonData::readSlot(const ContentNode& entry) {
    entry.allowKeys({"bone", "at", "rotation", "scale", "alpha", "additive", "flash"});
    slots_.push_back({.name = entry.key(),
                      .bone = boneNamedBy(entry.at("bone")),
                      .toBone = Placement(entry).matrix(),
                      .isAdditive = !entry["additive"].isNull() && entry["additive"].asBool(),
                      .flashes = entry["flash"].isNull() || entry["flash"].asBool()});
    // Alpha first, then choice 0, the main part.
    setupPose_.insert(setupPose_.end(), {floatOr(entry["alpha"], 1), 0});
}

void SkeletonData::readSkin(const ContentNode& entry) {
    for (const ContentNode& part : entry.entries()) {
        // Keys name a slot, or a slot and a choice as in 'eyes.shut'. The loop below asks only for
        // names it knows, so without this check a misspelt slot would go unnoticed.
        if (!findSlot(before(part.key(), '.')))
            part.fail(fmt::format("'{}' has no slot '{}'", name_, before(part.key(), '.')));
    }
    Skin& skin = skins[entry.isNull() ? defaultSkin : entry.key()];
    for (const Slot& slot : slots_) {
        const auto readPart = [&](const ContentNode& node) {
            // The part's own placement applies first, then that of its slot.
            return node["sprite"].isNull() ? Part{}
                                           : Part{Sprite::read(node["sprite"]), slot.toBone * Placement(node).matrix()};
        };
        // Each choice starts out as the main part, so one that this skin has no alternative for
        // still shows that part. The choice that stands for no part is then emptied.
        std::vector<Part>& parts = skin.emplace_back(slot.choices.size(), readPart(entry[slot.name]));
        parts[noPart] = {};
        for (std::size_t choice = noPart + 1; choice < parts.size(); ++choice) {
            if (const ContentNode* alternative = entry.find(slot.name + '.' + slot.choices[choice]))
                parts[choice] = readPart(*alternative);
        }
    }
}

void SkeletonData::readClip(const ContentNode& entry) {
    SkeletonClip clip{.name = entry.key(), .duration = entry.at("duration").asFloat()};
    // Not-a-number fails this test too. A round must take time, or a looping clip would never use
    // up its step.
    if (!(clip.duration >= 0.01f))
        entry["duration"].fail("a clip must last at least 0.01 seconds");
    clip.events = readEvents(entry["events"], clip.duration);
    for (const ContentNode& track : entry.entries()) {
        // Whatever else stands in a clip is taken for a track, so a misspelt key fails in
        // readTrack.
        if (track.key() != "duration" && track.key() != "events")
            clip.tracks.push_back(readTrack(track, clip.duration));
    }
    clips_.push_back(std::move(clip));
}

SkeletonClip::Track SkeletonData::readTrack(const ContentNode& entry, float duration) {
    const std::string target = before(entry.key(), '.');
    const std::string property = after(entry.key(), '.');
    // A slot and a bone may share a name: with both called head, 'head.alpha' goes to the slot,
    // while 'head.rotation' falls through to the bone.
    if (const auto slot = findSlot(target)) {
        if (property == "alpha")
            return {firstChannelOfSlot(*slot) + SlotAlpha, readNumberCurve(entry, duration, 1)};
        if (property == "part")
            return {firstChannelOfSlot(*slot) + Choice, readChoiceCurve(entry, duration, slots_[*slot].choices)};
    }
    const auto bone = findBone(target);
    const auto channel = indexOf(boneChannelNames, property);
    if (!bone || !channel)
        entry.fail(fmt::format("'{}' has no bone or slot with the track '{}'", name_, entry.key()));
    // The same turn of axes as in Placement: a rotation key of 30 is stored as -30.
    const float sign = *channel == Y || *channel == Rotation ? -1 : 1;
    return {firstChannelOfBone(*bone) + *channel, readNumberCurve(entry, duration, sign)};
}

} // namespace Engine
