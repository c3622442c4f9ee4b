/*
 * Shows a sequence in another order, either reversed or random. The reversed view stores no
 * elements and only converts indexes on each read and announcement. The shuffled view holds its
 * own elements plus a table from source index to view position; every addition and removal must
 * change both together, or later changes would reach the wrong element.
 */
#pragma once

#include "core/observable/mutable_seq.h"
#include "core/random.h"

namespace ZuEngine {

/// The source back to front, without a copy.
template <class T>
class InversedSeq final : public Seq<T> {
public:
    explicit InversedSeq(SeqPtr<T> shown) : source(std::move(shown)) {
        // The source has already changed when it announces, so count() is the new count. Inserting
        // at 1 into four elements gives 5 - 1 - 1 = 3, the new element's mirrored place. Removing
        // it again leaves four, so mirrored(1) is 2, and the + 1 restores the place it had, 3.
        this->follow(
            *source, [this](int index, const T& value) { this->announceAdded(mirrored(index), value); },
            [this](int index, const T& old) { this->announceRemoved(mirrored(index) + 1, old); },
            [this](int index, const T& value, const T& old) { this->announceUpdated(mirrored(index), value, old); });
    }

    int count() const override { return source->count(); }

    T at(int index) const override {
        this->checkIndex(index, count());
        return source->at(mirrored(index));
    }

private:
    int mirrored(int index) const { return count() - 1 - index; }

    SeqPtr<T> source;
};

/// The source in a random order. Each element is given its place when it arrives; the others keep their order.
template <class T>
class ShuffledSeq final : public SeqMutation<T> {
public:
    explicit ShuffledSeq(Seq<T>& source) {
        for (int i = 0; i < source.count(); ++i)
            handleAdded(i, source.at(i));
        this->follow(
            source, [this](int index, const T& value) { handleAdded(index, value); },
            [this](int index, const T&) { handleRemoved(index); },
            [this](int index, const T& value, const T&) { this->update(positionOf(index), value); });
    }

private:
    int positionOf(int index) const {
        this->checkIndex(index, this->count());
        return indexList[index];
    }

    // Positions at or after the new one move up by one, so indexList stays a permutation of 0 to
    // count - 1. With [2, 0, 1], a new element at source index 0 that draws position 1 gives [1,
    // 3, 0, 2].
    void handleAdded(int index, const T& value) {
        this->checkIndex(index, this->count() + 1);
        const int position = Random::instance().next(this->count() + 1);
        for (int& other : indexList)
            other += other >= position;
        indexList.insert(indexList.begin() + index, position);
        this->insert(position, value);
    }

    // The reverse of handleAdded: the position is read before its entry is erased, and higher
    // positions close the gap, so [1, 3, 0, 2] without index 0 becomes [2, 0, 1].
    void handleRemoved(int index) {
        const int position = positionOf(index);
        indexList.erase(indexList.begin() + index);
        for (int& other : indexList)
            other -= other > position;
        this->removeAt(position);
    }

    std::vector<int> indexList; // for each element of the source, its position in the view
};

template <class T>
auto Seq<T>::inverse() {
    return SeqPtr<T>(std::make_shared<InversedSeq<T>>(this->share(this)));
}

template <class T>
auto Seq<T>::shuffle() {
    return SeqPtr<T>(std::make_shared<ShuffledSeq<T>>(*this));
}

} // namespace ZuEngine
