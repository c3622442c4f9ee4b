#include "engine/host/textures_ahead.h"

#include <algorithm>

namespace Engine {

TexturesAhead::TexturesAhead(std::int64_t bytesKept, double frameMilliseconds)
    : bytesKept(bytesKept), frameMilliseconds(frameMilliseconds) {}

TexturesAhead::Known* TexturesAhead::find(Shape shape) {
    const auto found = std::ranges::find(known, shape, &Known::shape);
    return found == known.end() ? nullptr : &*found;
}

void TexturesAhead::madeOnDemand(Shape shape, double milliseconds) {
    // One made in no time is not worth its memory ahead.
    constexpr double worthMaking = 1;
    if (shape.bytes() > bytesKept || milliseconds < worthMaking)
        return;
    if (Known* entry = find(shape)) {
        entry->cost = milliseconds;
        entry->isWanted = true;
    } else {
        known.push_back({shape, milliseconds});
    }
}

bool TexturesAhead::take(Shape shape) {
    Known* entry = find(shape);
    if (!entry || !entry->isReady)
        return false;
    entry->isReady = false;
    entry->isWanted = true;
    return true;
}

std::optional<TexturesAhead::Shape> TexturesAhead::toMake(double frameSoFar) const {
    const std::int64_t room = bytesKept - readyBytes();
    for (const Known& entry : known)
        if (entry.isWanted && !entry.isReady && entry.shape.bytes() <= room &&
            frameSoFar + entry.cost <= frameMilliseconds)
            return entry.shape;
    return std::nullopt;
}

void TexturesAhead::madeAhead(Shape shape, bool made, double milliseconds) {
    Known* entry = find(shape);
    if (!entry)
        return;
    entry->isReady = made;
    entry->isWanted = made;
    if (made)
        entry->cost = milliseconds;
}

std::int64_t TexturesAhead::readyBytes() const {
    std::int64_t bytes = 0;
    for (const Known& entry : known)
        if (entry.isReady)
            bytes += entry.shape.bytes();
    return bytes;
}

} // namespace Engine
