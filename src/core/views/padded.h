#pragma once

#include "core/observable/seq.h"

namespace ZuEngine {

enum class PaddingSide { left, right };

/// A sequence filled up to a minimum count with cells made on demand, from their index. While there are cells the
/// count stays the same, and a change of the source is announced as an update of every position that it reaches.
template <class T>
class PaddedSeq final : public Seq<T> {
public:
    PaddedSeq(SeqPtr<T> shown, std::function<T(int)> createPadding, int minimumCount, PaddingSide side)
        : source(std::move(shown)), createPaddingFn(std::move(createPadding)), padToCount(minimumCount),
          onLeft(side == PaddingSide::left) {
        for (int index = onLeft ? 0 : source->count(); count() < padToCount; ++index)
            paddings.push_back(createPaddingFn(index));
        this->follow(
            *source, [this](int index, const T& value) { handleAdded(index, value); },
            [this](int index, const T& old) { handleRemoved(index, old); },
            [this](int index, const T& value, const T& old) { this->announceUpdated(getRealIdx(index), value, old); });
    }

    int count() const override { return source->count() + cellCount(); }

    T at(int index) const override {
        this->checkIndex(index, count());
        if (onLeft)
            return index < cellCount() ? paddings[index] : source->at(index - cellCount());
        return index < source->count() ? source->at(index) : paddings[index - source->count()];
    }

private:
    int cellCount() const { return static_cast<int>(paddings.size()); }
    int getRealIdx(int sourceIndex) const { return onLeft ? sourceIndex + cellCount() : sourceIndex; }

    void handleAdded(int index, const T& value) {
        if (paddings.empty())
            return this->announceAdded(index, value);
        const T cell = paddings.front();
        paddings.erase(paddings.begin());
        if (onLeft)
            announceMovedDown(0, getRealIdx(index), cell);
        else
            announceMovedUp(index, source->count() - 1, cell);
    }

    void handleRemoved(int index, const T& old) {
        if (count() >= padToCount)
            return this->announceRemoved(index, old);
        const int vacated = getRealIdx(index);
        paddings.insert(paddings.begin(), createPaddingFn(onLeft ? 0 : source->count()));
        if (onLeft)
            announceMovedUp(0, vacated, old);
        else
            announceMovedDown(vacated, source->count(), old);
    }

    /// Something entered at `first` and pushed `displaced` out at `last`.
    void announceMovedUp(int first, int last, const T& displaced) {
        for (int i = first; i <= last; ++i)
            this->announceUpdated(i, at(i), i == last ? displaced : at(i + 1));
    }

    /// Something entered at `last` and pushed `displaced` out at `first`.
    void announceMovedDown(int first, int last, const T& displaced) {
        for (int i = first; i <= last; ++i)
            this->announceUpdated(i, at(i), i == first ? displaced : at(i - 1));
    }

    SeqPtr<T> source;
    std::function<T(int)> createPaddingFn;
    int padToCount;
    bool onLeft;
    std::vector<T> paddings;
};

/// For cells of another class than the source's elements, `castTo` their common type first.
template <class T>
auto Seq<T>::padRight(std::function<T(int index)> createPadding, int padToCount) {
    return SeqPtr<T>(
        std::make_shared<PaddedSeq<T>>(this->share(this), std::move(createPadding), padToCount, PaddingSide::right));
}

template <class T>
auto Seq<T>::padLeft(std::function<T(int index)> createPadding, int padToCount) {
    return SeqPtr<T>(
        std::make_shared<PaddedSeq<T>>(this->share(this), std::move(createPadding), padToCount, PaddingSide::left));
}

} // namespace ZuEngine
