#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace Engine {

/// The worst of the last few times that something took, for deciding whether the next one fits in the time left: such
/// times vary from one to the next by half again (the memory of a new texture, a busy machine), and one that overruns
/// holds a frame back, where one that waits costs nothing.
class RecentWorst {
public:
    static constexpr int kept = 4;

    void add(double value) {
        values[next] = value;
        next = (next + 1) % kept;
        count = std::min(count + 1, kept);
    }
    [[nodiscard]] bool isKnown() const { return count > 0; }
    /// 0 while nothing is known.
    [[nodiscard]] double worst() const {
        return count == 0 ? 0 : *std::max_element(values.begin(), values.begin() + count);
    }
    /// The one added last; 0 while nothing is known.
    [[nodiscard]] double latest() const { return count == 0 ? 0 : values[(next + kept - 1) % kept]; }

private:
    std::array<double, kept> values{};
    int next = 0;
    int count = 0;
};

/// Decides which of the card's textures a device makes before a frame asks for them. A driver without a card spends
/// most of a frame on a new texture's memory (11 ms for 2048 by 2048, 3 ms for 1024 by 1024), and sprite pages and
/// render targets come back in the same few sizes. So for each size and kind that a frame had to make, one copy is
/// made ahead, in a later frame whose own work leaves room for it, and the next texture of that size and kind takes
/// it; two where two of its shape were asked for within a second, as when two caches change their pages together,
/// counting the spares at hand of that shape. What is made ahead is bounded in bytes, beyond which a second copy may
/// take only the room that the spares leave of theirs; a size larger than the bound is never made ahead. A copy whose
/// size no frame has asked for in a while, and while no large texture of any size came or went either, goes, as a
/// screen that stays open needs no new pages: it is made ahead again once a frame has had to make one of its size.
/// Whether a making fits in a frame is judged by the longest it took of late; a copy that has found no frame with that
/// much room for a while is judged by the last making alone, as one slow time (a busy moment at launch) would otherwise
/// keep it from being made at all, and it would be made in a hurry instead, when a frame needs it.
class TexturesAhead {
public:
    /// A second's worth of frames.
    static constexpr std::int64_t framesPatient = 60;
    /// A texture of at least this many bytes coming or going tells that pages still do: its memory is a block of its
    /// own.
    static constexpr std::int64_t largeBytes = std::int64_t{1} << 20;

    struct Shape {
        int width = 0;
        int height = 0;
        int kind = 0; ///< the device's own tell of how the texture is used

        [[nodiscard]] std::int64_t bytes() const { return std::int64_t{width} * height * 4; }
        bool operator==(const Shape&) const = default;
    };

    /// Keeps at most `bytesKept` made ahead, and makes one only where the frame can take it in `frameMilliseconds`;
    /// a copy goes once `framesUnasked` frames have been shown without one of its shape asked for.
    TexturesAhead(std::int64_t bytesKept, double frameMilliseconds, std::int64_t framesUnasked);

    /// A frame had to make a texture of `shape`, which took `milliseconds`. One under `largeBytes` that took under a
    /// millisecond is not made ahead.
    void madeOnDemand(Shape shape, double milliseconds);
    /// Whether a copy of `shape` made ahead is there; if so the caller takes it, and another is wanted.
    bool take(Shape shape);
    /// A spare of `shape`, a copy of a texture that went, was taken for a new texture: an ask as `take` is.
    void tookSpare(Shape shape);
    /// A texture of `shape` was made or taken over, made ahead or not, or went.
    void cameOrWent(Shape shape) {
        if (shape.bytes() >= largeBytes)
            lastLarge = frame;
    }
    /// What making a copy of a shape would take now, in ms, where the caller knows that better than the times of late.
    using CostNow = std::function<std::optional<double>(Shape)>;

    /// What to make now, and which copies ahead to let go first to keep within the bound.
    struct Plan {
        Shape shape;
        std::vector<Shape> letGo;
    };

    /// What to make now, in a frame whose work so far took `frameSoFar` ms, or nothing: of those wanted whose making,
    /// at the longest it took of late (or, for one wanted for `framesPatient`, as it took last), fits in what is left
    /// of the frame, the slowest to make, for which copies ahead that are quicker to make give way where the bound has
    /// no room for it. Copies of a shape `atHand` otherwise, once for each, count as made, as the next textures of
    /// that shape will take those. A second copy of a shape may also take `spareRoom` bytes beyond the bound. The
    /// caller lets those go, makes it and calls `madeAhead`. Where `costNow` tells what a shape's making would take
    /// now (its memory is at hand, or is still to be readied), that is judged in place of what it took of late.
    [[nodiscard]] std::optional<Plan> toMake(double frameSoFar, const std::vector<Shape>& atHand = {},
                                             std::int64_t spareRoom = 0, const CostNow& costNow = {});
    /// The shape that `toMake` would give next in a frame with all the room it asks, without changing what is
    /// ready: for the caller to ready what its making needs beforehand.
    [[nodiscard]] std::optional<Shape> nextToMake(const std::vector<Shape>& atHand = {},
                                                  std::int64_t spareRoom = 0) const;
    /// The copies ahead to let go so that they hold `bytes` at most, second copies of a shape first, the quickest to
    /// make first of those: for when the spares take back the room that second copies took of theirs.
    [[nodiscard]] std::vector<Shape> keepWithin(std::int64_t bytes);
    /// The copies ahead to let go as the copies of textures that went (`atHand`) now serve their shapes: of a shape
    /// for which a copy ahead and a spare are at hand, only as many are kept as the next textures of that shape want,
    /// the spares first, as a page that went leaves a spare of the very shape that was made ahead for its successor.
    [[nodiscard]] std::vector<Shape> servedByThoseAtHand(const std::vector<Shape>& atHand);
    /// A copy of `shape` was made ahead, taking `milliseconds`; or, failing, `made` is false and it is no longer
    /// wanted, so that a driver out of memory is not asked each frame.
    void madeAhead(Shape shape, bool made, double milliseconds);
    /// A frame has been shown. Gives the copies ahead whose shape no frame has asked for in a while, in which no large
    /// texture came or went either, which the caller lets go; none is made again until a frame has to make one of that
    /// shape.
    [[nodiscard]] std::vector<Shape> frameShown();

    [[nodiscard]] std::int64_t readyBytes() const;
    /// Whether a copy of `shape` made ahead is there to take.
    [[nodiscard]] bool isReady(Shape shape) const {
        return std::ranges::any_of(known, [&](const Known& entry) { return entry.shape == shape && entry.ready > 0; });
    }

private:
    struct Known {
        Shape shape;
        RecentWorst cost;                 ///< the milliseconds its making took
        std::int64_t asked = never;       ///< the frame that last made or took one of its shape
        std::int64_t askedBefore = never; ///< the ask before that
        std::int64_t wantedSince = 0;     ///< the frame since which a copy has been wanted and not made
        int ready = 0;                    ///< copies made ahead
        bool isWanted = true;
    };

    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::min() / 2;

    Known* find(Shape shape);
    /// What `toMake` gives, with nothing changed yet.
    [[nodiscard]] std::optional<Plan> choose(double frameSoFar, const std::vector<Shape>& atHand,
                                             std::int64_t spareRoom, const CostNow& costNow) const;
    void noteAsked(Known& entry);
    /// One, or two where two of its shape were asked for within a second.
    [[nodiscard]] static int copiesWanted(const Known& entry) {
        return entry.asked - entry.askedBefore <= framesPatient ? 2 : 1;
    }

    std::int64_t bytesKept;
    double frameMilliseconds;
    std::int64_t framesUnasked;
    std::int64_t frame = 0;     ///< the frames shown
    std::int64_t lastLarge = 0; ///< the frame in which a large texture last came or went
    std::vector<Known> known;
};

/// The time after a frame is shown that a device may spend on what later frames need, without holding back the next
/// frame: what is left of a frame when the next takes as long as the slower of the last two, less a little for the
/// frames that vary. A frame's time runs from its start to the end of showing it, a wait for the display included.
class RoomAfterShowing {
public:
    /// The frames whose room `mostOfLate` tells of: a second's worth.
    static constexpr int framesOfLate = 60;

    explicit RoomAfterShowing(double frameMilliseconds) : frameMilliseconds(frameMilliseconds) {}

    /// A frame was shown `busy` ms after it started: the room before the next, which may be none.
    double frameShown(double busy) {
        constexpr double margin = 1;
        const double slower = std::max(busy, std::exchange(busyBefore, busy));
        const double room = frameMilliseconds - margin - slower;
        rooms[next] = room;
        next = (next + 1) % framesOfLate;
        count = std::min(count + 1, framesOfLate);
        return room;
    }
    /// The most room that one of the last `framesOfLate` frames left; none before the first.
    [[nodiscard]] double mostOfLate() const {
        return count == 0 ? -std::numeric_limits<double>::infinity()
                          : *std::max_element(rooms.begin(), rooms.begin() + count);
    }

private:
    double frameMilliseconds;
    double busyBefore = 0;
    std::array<double, framesOfLate> rooms{};
    int next = 0;
    int count = 0;
};

/// A texture that a frame will soon draw from, waiting for the time after showing a frame with room to make the
/// card's copy in. What waits for it gives up after a while and draws from it all the same, and then the frame that
/// draws first makes the copy, on top of its own work and of bringing the pixels across; that frame is often an
/// opening one with more to do than others. A copy whose making at the longest it took of late fits in the room after
/// a frame is made there. One that a frame of late had room for, as its making took last, waits up to `framesForRoom`
/// for such a frame: a screen that opens has a few heavy frames, and a copy made after one of them holds back the
/// next, where what waits for the copy only shows its pictures a little later. Once it has waited `framesWaiting` it
/// takes a frame whose room its last making fits, and by `framesForRoom` it is made all the same, before what waits
/// for it gives up. One that no frame of late had room for gains nothing by waiting, as on a busy machine: it is made
/// once it has waited `framesWaiting`, after a frame with as much room as any while it waited, so that the frame it
/// holds back is the least held back, and by `framesAtMost` in any case.
class ExpectedWait {
public:
    static constexpr int framesWaiting = 8;
    static constexpr int framesAtMost = 16;
    static constexpr int framesForRoom = 30;

    /// Announced when the most room that a frame left of late was `roomOfLate` ms.
    explicit ExpectedWait(double roomOfLate) : roomOfLate(roomOfLate) {}

    /// A frame was shown that left `room` ms.
    void frameShown(double room) {
        ++framesShown;
        mostRoom = std::max(mostRoom, room);
    }
    /// The frames shown since it was announced.
    [[nodiscard]] int framesWaited() const { return framesShown; }
    /// Whether to make the copy now, in the `room` left after the frame shown last, where making it took `slowest` ms
    /// at the longest of late and `last` ms the last time.
    [[nodiscard]] bool isTimeToMake(double slowest, double last, double room) const {
        if (slowest <= room)
            return true;
        if (last <= std::max(roomOfLate, mostRoom))
            return framesShown >= framesForRoom || (framesShown >= framesWaiting && last <= room);
        return framesShown >= framesAtMost || (framesShown >= framesWaiting && room >= mostRoom);
    }

private:
    double roomOfLate;
    int framesShown = 0; ///< since it was announced
    double mostRoom = -std::numeric_limits<double>::infinity();
};

/// The card's copies of textures that have gone, kept a while for new textures of their size and kind to take over,
/// since a software driver takes far longer over a new texture's memory than over pixels brought to an old one. Sprite
/// pages go and come back in turn, a page of one size giving way to one of the next and back, so a copy of each size
/// that went is what is kept first: within a bound in bytes, a second copy of a size goes before the only copy of
/// another, and otherwise the oldest goes. A copy larger than the largest kept goes at once: it would push out the
/// spares of every other size, and a page that large is seldom needed again soon. They are kept while large textures
/// still come and go, as they do while the player goes from screen to screen and a round of screens comes back to the
/// sizes it had, and all go once a while has passed in which none did, so that a screen left open holds none of them.
/// `Handle` owns a copy and is empty once moved from.
template <typename Handle>
class SpareTextures {
public:
    using Shape = TexturesAhead::Shape;
    static constexpr std::int64_t largeBytes = TexturesAhead::largeBytes;

    /// Keeps at most `bytesKept`, none larger than `largestKept`, until `framesKept` frames have been shown with no
    /// large texture asked for or gone.
    SpareTextures(std::int64_t bytesKept, std::int64_t largestKept, std::int64_t framesKept)
        : bytesKept(bytesKept), largestKept(std::min(largestKept, bytesKept)), framesKept(framesKept) {}

    /// The copy of a texture that went.
    void keep(Shape shape, Handle copy) {
        noteLarge(shape);
        if (shape.bytes() > largestKept)
            return;
        spares.push_back({shape, std::move(copy)});
        while (heldBytes() > bytesKept) {
            const auto repeated = std::ranges::find_if(spares, [this](const Spare& spare) {
                return std::ranges::count(spares, spare.shape, &Spare::shape) > 1;
            });
            spares.erase(repeated != spares.end() ? repeated : spares.begin());
        }
    }

    /// A new texture of that shape is asked for: a copy of that shape, which the caller fills anew, if one is kept.
    std::optional<Handle> take(Shape shape) {
        noteLarge(shape);
        const auto spare = std::ranges::find(spares, shape, &Spare::shape);
        if (spare == spares.end())
            return std::nullopt;
        Handle taken = std::move(spare->copy);
        spares.erase(spare);
        return taken;
    }

    [[nodiscard]] bool holds(Shape shape) const {
        return std::ranges::find(spares, shape, &Spare::shape) != spares.end();
    }

    /// A frame has been shown: once large textures have stopped coming and going for long enough, all go.
    void frameShown() {
        ++frame;
        if (frame - lastLarge > framesKept)
            spares.clear();
    }

    [[nodiscard]] std::int64_t heldBytes() const {
        std::int64_t bytes = 0;
        for (const Spare& spare : spares)
            bytes += spare.shape.bytes();
        return bytes;
    }
    /// The shapes of the copies kept, once each or more.
    [[nodiscard]] std::vector<Shape> shapes() const {
        std::vector<Shape> held;
        for (const Spare& spare : spares)
            held.push_back(spare.shape);
        return held;
    }

private:
    struct Spare {
        Shape shape;
        Handle copy;
    };

    void noteLarge(Shape shape) {
        if (shape.bytes() >= largeBytes)
            lastLarge = frame;
    }

    std::int64_t bytesKept;
    std::int64_t largestKept;
    std::int64_t framesKept;
    std::int64_t frame = 0;
    std::int64_t lastLarge = 0; ///< the frame in which a large texture last came or went
    std::vector<Spare> spares;  // the newest last
};

} // namespace Engine
