#include "engine/host/textures_ahead.h"

#include <algorithm>
#include <functional>

namespace Engine {

TexturesAhead::TexturesAhead(std::int64_t bytesKept, double frameMilliseconds, std::int64_t framesUnasked)
    : bytesKept(bytesKept), frameMilliseconds(frameMilliseconds), framesUnasked(framesUnasked) {}

TexturesAhead::Known* TexturesAhead::find(Shape shape) {
    const auto found = std::ranges::find(known, shape, &Known::shape);
    return found == known.end() ? nullptr : &*found;
}

void TexturesAhead::madeOnDemand(Shape shape, double milliseconds) {
    // One made in no time is not worth its memory ahead.
    constexpr double worthMaking = 1;
    if (shape.bytes() > bytesKept || milliseconds < worthMaking)
        return;
    Known* entry = find(shape);
    if (!entry)
        entry = &known.emplace_back(Known{.shape = shape, .wantedSince = frame});
    else if (!entry->isWanted)
        entry->wantedSince = frame;
    entry->cost.add(milliseconds);
    entry->asked = frame;
    entry->isWanted = true;
}

bool TexturesAhead::take(Shape shape) {
    Known* entry = find(shape);
    if (!entry || !entry->isReady)
        return false;
    entry->isReady = false;
    entry->isWanted = true;
    entry->asked = frame;
    entry->wantedSince = frame;
    return true;
}

std::optional<TexturesAhead::Plan> TexturesAhead::toMake(double frameSoFar, const std::vector<Shape>& atHand) {
    const auto costOf = [](const Known* entry) { return entry->cost.worst(); };
    const auto judgedCost = [this](const Known& entry) {
        return frame - entry.wantedSince >= framesPatient ? entry.cost.latest() : entry.cost.worst();
    };
    std::vector<const Known*> candidates;
    for (const Known& entry : known)
        if (entry.isWanted && !entry.isReady && frameSoFar + judgedCost(entry) <= frameMilliseconds &&
            std::ranges::find(atHand, entry.shape) == atHand.end())
            candidates.push_back(&entry);
    std::ranges::sort(candidates, std::greater{}, costOf);
    for (const Known* candidate : candidates) {
        std::vector<Known*> quicker;
        for (Known& entry : known)
            if (entry.isReady && entry.cost.worst() < candidate->cost.worst())
                quicker.push_back(&entry);
        std::ranges::sort(quicker, std::less{}, costOf);
        Plan plan{candidate->shape, {}};
        std::int64_t bytes = readyBytes() + candidate->shape.bytes();
        for (auto entry = quicker.begin(); bytes > bytesKept && entry != quicker.end(); ++entry) {
            bytes -= (*entry)->shape.bytes();
            plan.letGo.push_back((*entry)->shape);
        }
        if (bytes > bytesKept)
            continue;
        for (const Shape& shape : plan.letGo) {
            Known* entry = find(shape);
            entry->isReady = false;
            entry->wantedSince = frame;
        }
        return plan;
    }
    return std::nullopt;
}

void TexturesAhead::madeAhead(Shape shape, bool made, double milliseconds) {
    Known* entry = find(shape);
    if (!entry)
        return;
    entry->isReady = made;
    entry->isWanted = made;
    if (made)
        entry->cost.add(milliseconds);
}

std::vector<TexturesAhead::Shape> TexturesAhead::frameShown() {
    ++frame;
    std::vector<Shape> unasked;
    for (Known& entry : known) {
        if (frame - std::max(entry.asked, lastLarge) <= framesUnasked)
            continue;
        if (entry.isReady)
            unasked.push_back(entry.shape);
        entry.isReady = false;
        entry.isWanted = false;
    }
    return unasked;
}

std::int64_t TexturesAhead::readyBytes() const {
    std::int64_t bytes = 0;
    for (const Known& entry : known)
        if (entry.isReady)
            bytes += entry.shape.bytes();
    return bytes;
}

} // namespace Engine
