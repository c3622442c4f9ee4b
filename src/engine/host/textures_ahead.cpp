/*
 * Keeps count of textures made before they are asked for, by shape, within a budget of bytes and
 * of time per frame. A shape enters through madeOnDemand; toMake picks one to make ahead,
 * madeAhead counts it once made, and take hands it out. No texture is held here, only counts: a
 * list of shapes to let go has already been subtracted, so the caller must drop those copies to
 * stay in step. frameShown moves the clock by which waits and disuse are measured.
 */
#include "engine/host/textures_ahead.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace Engine {

TexturesAhead::TexturesAhead(std::int64_t bytesKept, double frameMilliseconds, std::int64_t framesUnasked)
    : bytesKept(bytesKept), frameMilliseconds(frameMilliseconds), framesUnasked(framesUnasked) {}

TexturesAhead::Known* TexturesAhead::find(Shape shape) {
    const auto found = std::ranges::find(known, shape, &Known::shape);
    return found == known.end() ? nullptr : &*found;
}

// Keeps the last two asks: asked at 7 and again at frame 9 leaves askedBefore 7 and asked 9.
void TexturesAhead::noteAsked(Known& entry) {
    entry.askedBefore = std::exchange(entry.asked, frame);
}

void TexturesAhead::madeOnDemand(Shape shape, double milliseconds) {
    // One made in no time is not worth its memory ahead. A large one is quick to make only in memory faulted in for it
    // beforehand, which the next of its size would wait for again: it is worth it however quick that was.
    constexpr double worthMaking = 1;
    // A shape larger than the whole budget is not entered, since choose could never fit its first
    // copy.
    if (shape.bytes() > bytesKept || (milliseconds < worthMaking && shape.bytes() < largeBytes))
        return;
    Known* entry = find(shape);
    // The wait restarts only if the shape was not wanted, so repeated misses let it grow towards
    // framesPatient.
    if (!entry)
        entry = &known.emplace_back(Known{.shape = shape, .wantedSince = frame});
    else if (!entry->isWanted)
        entry->wantedSince = frame;
    entry->cost.add(milliseconds);
    noteAsked(*entry);
    entry->isWanted = true;
}

bool TexturesAhead::take(Shape shape) {
    Known* entry = find(shape);
    // A miss is not noted as an ask here; madeOnDemand does that.
    if (!entry || entry->ready == 0)
        return false;
    --entry->ready;
    entry->isWanted = true;
    noteAsked(*entry);
    entry->wantedSince = frame;
    return true;
}

// Counts as an ask without using up a ready copy, which keeps the shape from lapsing in
// frameShown.
void TexturesAhead::tookSpare(Shape shape) {
    if (Known* entry = find(shape))
        noteAsked(*entry);
}

std::optional<TexturesAhead::Plan> TexturesAhead::choose(double frameSoFar, const std::vector<Shape>& atHand,
                                                         std::int64_t spareRoom, const CostNow& costNow) const {
    const auto costOf = [](const Known* entry) { return entry->cost.worst(); };
    const auto judgedCost = [&](const Known& entry) {
        if (costNow)
            if (const std::optional<double> now = costNow(entry.shape))
                return *now;
        // After a long wait the latest cost stands in for the worst, lest one slow making shut a
        // shape out. With 10 of 16 ms gone, a worst of 9 does not fit but a latest of 3 does.
        return frame - entry.wantedSince >= framesPatient ? entry.cost.latest() : entry.cost.worst();
    };
    const auto copiesAtHand = [&](const Known& entry) {
        return entry.ready + static_cast<int>(std::ranges::count(atHand, entry.shape));
    };
    std::vector<const Known*> candidates;
    for (const Known& entry : known)
        if (entry.isWanted && copiesAtHand(entry) < copiesWanted(entry) &&
            frameSoFar + judgedCost(entry) <= frameMilliseconds)
            candidates.push_back(&entry);
    std::ranges::sort(candidates, std::greater{}, costOf);
    for (const Known* candidate : candidates) {
        // Only strictly quicker shapes give way, so two of equal cost cannot keep displacing each
        // other.
        std::vector<const Known*> quicker;
        for (const Known& entry : known)
            if (entry.ready > 0 && entry.cost.worst() < candidate->cost.worst())
                quicker.push_back(&entry);
        std::ranges::sort(quicker, std::less{}, costOf);
        // A second copy may borrow the room that the spares leave; a first keeps within the bound.
        const std::int64_t bound = bytesKept + (candidate->ready > 0 ? spareRoom : 0);
        Plan plan{candidate->shape, {}};
        std::int64_t bytes = readyBytes() + candidate->shape.bytes();
        // Quickest go first, and no more than needed: with a bound of 100, 90 ready and 30 to add,
        // two copies of 15 bring 120 to 105, then 90.
        for (auto entry = quicker.begin(); bytes > bound && entry != quicker.end(); ++entry) {
            for (int copy = 0; copy < (*entry)->ready && bytes > bound; ++copy) {
                bytes -= (*entry)->shape.bytes();
                plan.letGo.push_back((*entry)->shape);
            }
        }
        if (bytes <= bound)
            return plan;
    }
    return std::nullopt;
}

std::optional<TexturesAhead::Plan> TexturesAhead::toMake(double frameSoFar, const std::vector<Shape>& atHand,
                                                         std::int64_t spareRoom, const CostNow& costNow) {
    std::optional<Plan> plan = choose(frameSoFar, atHand, spareRoom, costNow);
    if (!plan)
        return plan;
    // Carries out the plan's removals; the new texture is counted only when madeAhead reports it.
    for (const Shape& shape : plan->letGo) {
        Known* entry = find(shape);
        --entry->ready;
        entry->wantedSince = frame;
    }
    return plan;
}

std::optional<TexturesAhead::Shape> TexturesAhead::nextToMake(const std::vector<Shape>& atHand,
                                                              std::int64_t spareRoom) const {
    // Endless time and no cost leave only want and room to decide. The plan's removals are not
    // carried out.
    const std::optional<Plan> plan =
        choose(-std::numeric_limits<double>::infinity(), atHand, spareRoom, [](Shape) { return 0.0; });
    return plan ? std::optional(plan->shape) : std::nullopt;
}

std::vector<TexturesAhead::Shape> TexturesAhead::keepWithin(std::int64_t bytes) {
    std::vector<Known*> held;
    for (Known& entry : known)
        if (entry.ready > 0)
            held.push_back(&entry);
    std::ranges::sort(held, std::less{}, [](const Known* entry) { return entry->cost.worst(); });
    std::vector<Shape> letGo;
    // Every shape comes down to one copy, quickest first, before any loses its last.
    for (const int least : {1, 0}) { // second copies first
        for (Known* entry : held) {
            while (readyBytes() > bytes && entry->ready > least) {
                --entry->ready;
                entry->wantedSince = frame;
                letGo.push_back(entry->shape);
            }
        }
    }
    return letGo;
}

std::vector<TexturesAhead::Shape> TexturesAhead::servedByThoseAtHand(const std::vector<Shape>& atHand) {
    std::vector<Shape> letGo;
    for (Known& entry : known) {
        const auto spares = static_cast<int>(std::ranges::count(atHand, entry.shape));
        // With 2 ready, 1 spare and 2 wanted, 1 goes. Never more than are ready; a negative result
        // lets none go.
        const int beyond = std::min(entry.ready, entry.ready + spares - copiesWanted(entry));
        for (int copy = 0; copy < beyond; ++copy) {
            --entry.ready;
            letGo.push_back(entry.shape);
        }
    }
    return letGo;
}

void TexturesAhead::madeAhead(Shape shape, bool made, double milliseconds) {
    Known* entry = find(shape);
    if (!entry)
        return;
    // A failed making clears the want, so choose passes the shape over until it is asked for
    // again.
    entry->isWanted = made;
    if (made) {
        ++entry->ready;
        entry->cost.add(milliseconds);
    }
}

std::vector<TexturesAhead::Shape> TexturesAhead::frameShown() {
    ++frame;
    std::vector<Shape> unasked;
    for (Known& entry : known) {
        // Disuse counts from the later of the last ask and lastLarge: with 100 frames allowed, an
        // ask at 20 and lastLarge at 50, copies stay through frame 150 and go at 151.
        if (frame - std::max(entry.asked, lastLarge) <= framesUnasked)
            continue;
        unasked.insert(unasked.end(), entry.ready, entry.shape);
        entry.ready = 0;
        // The entry stays with its costs, so a later madeOnDemand can revive it.
        entry.isWanted = false;
    }
    return unasked;
}

std::int64_t TexturesAhead::readyBytes() const {
    std::int64_t bytes = 0;
    for (const Known& entry : known)
        bytes += entry.ready * entry.shape.bytes();
    return bytes;
}

} // namespace Engine
