/*
 * Shows several sequences as one by shifting indexes, without storing elements. Reads walk the
 * parts with their live counts, while announcements are placed by the counts announced so far,
 * which can lag behind. `FlattenedSeq` adds and removes parts as its outer sequence changes, and
 * the `Seq` methods at the end build joined, extended and flattened views.
 */
#pragma once

#include "core/events/registration.h"
#include "core/observable/mutable_single_seq.h"
#include "core/throw_error.h"

#include <list>

namespace ZuEngine {

/// Several sequences one after another, without a copy.
template <class T>
class ConcatenatedSeq : public Seq<T> {
public:
    explicit ConcatenatedSeq(const std::vector<SeqPtr<T>>& seqs) {
        for (const SeqPtr<T>& seq : seqs)
            attach(parts.end(), seq);
    }

    int count() const final {
        int total = 0;
        for (const Part& part : parts)
            total += part.seq->count();
        return total;
    }

    // Subtracts the length of each part passed: with parts of 3 and 2 elements, index 4 becomes
    // index 1 of the second.
    T at(int index) const final {
        for (const Part& part : parts) {
            if (index < part.seq->count())
                return part.seq->at(index);
            index -= part.seq->count();
        }
        throwError<IndexOutOfRangeException>("idx is greater than count: " + std::to_string(count()));
    }

    // Ends the subscriptions to the parts as well as the view's own. Reads still reach the parts
    // afterwards.
    void unregister() final {
        const auto pinned = this->pin();
        for (const Part& part : parts)
            part.registration.unregister();
        Seq<T>::unregister();
    }

protected:
    void insertPart(int position, const SeqPtr<T>& seq) {
        // One past the last part is a valid position and appends.
        this->checkIndex(position, static_cast<int>(parts.size()) + 1);
        int index = getStartingIndex(attach(std::next(parts.begin(), position), seq));
        // The loop runs over a copy, so a listener that changes `seq` does not disturb it. The
        // whole part is attached before its first element is announced.
        for (const T& value : seq->toVector())
            this->announceAdded(index++, value);
    }

    void removePart(int position) {
        this->checkIndex(position, static_cast<int>(parts.size()));
        const auto part = std::next(parts.begin(), position);
        // The start and the elements must be taken before the erase, which destroys the part along
        // with its token.
        const int start = getStartingIndex(*part);
        const std::vector<T> leaving = part->seq->toVector();
        parts.erase(part);
        // Going backwards keeps each index valid for a listener that mirrors the view: three
        // elements starting at 2 leave as 4, 3, 2.
        for (int i = static_cast<int>(leaving.size()) - 1; i >= 0; --i)
            this->announceRemoved(start + i, leaving[i]);
    }

private:
    struct Part {
        SeqPtr<T> seq;
        /// As its events have told it. When two parts derive from one source, `seq` can be a change ahead.
        int announcedCount;
        Registration registration;
    };

    Part& attach(typename std::list<Part>::iterator before, const SeqPtr<T>& seq) {
        // The part is inserted before subscribing because the handlers capture its address.
        Part& part = *parts.insert(before, Part{seq, seq->count(), {}});
        part.registration = seq->subscribe(
            [this, &part](int index, const T& value) {
                // Counted before announcing, so that a change which a listener sets off in a later
                // part already gets the right start.
                ++part.announcedCount;
                this->announceAdded(getStartingIndex(part) + index, value);
            },
            [this, &part](int index, const T& old) {
                --part.announcedCount;
                this->announceRemoved(getStartingIndex(part) + index, old);
            },
            [this, &part](int index, const T& value, const T& old) {
                this->announceUpdated(getStartingIndex(part) + index, value, old);
            });
        return part;
    }

    // Finds the part by address, so it must be in the list; the loop has no end check.
    int getStartingIndex(const Part& part) const {
        int start = 0;
        for (auto earlier = parts.begin(); &*earlier != &part; ++earlier)
            start += earlier->announcedCount;
        return start;
    }

    // A list, since its elements stay in place when others are inserted or erased, and the
    // handlers refer to them.
    std::list<Part> parts;
};

/// The concatenation of the sequences that an observable sequence holds, as they come and go.
template <class T, class Inner = SeqPtr<T>>
class FlattenedSeq final : public ConcatenatedSeq<T> {
public:
    explicit FlattenedSeq(Seq<Inner>& outer) : ConcatenatedSeq<T>(std::vector<SeqPtr<T>>(outer.begin(), outer.end())) {
        this->follow(
            outer, [this](int position, const Inner& inner) { this->insertPart(position, inner); },
            [this](int position, const Inner&) { this->removePart(position); },
            [this](int position, const Inner& inner, const Inner&) {
                // Replacing an inner sequence is heard as removals followed by additions, not as
                // updates, as the two can differ in length.
                this->removePart(position);
                this->insertPart(position, inner);
            });
    }
};

template <class T>
auto Seq<T>::join(std::vector<SeqPtr<T>> others) {
    others.insert(others.begin(), this->share(this));
    return SeqPtr<T>(std::make_shared<ConcatenatedSeq<T>>(others));
}

/// To join sequences of different element types, `castTo` their common type first.
template <class T>
auto Seq<T>::join(SeqPtr<T> other) {
    return join(std::vector<SeqPtr<T>>(1, other));
}

template <class T>
auto Seq<T>::append(T value) {
    return join(MutableSingleSeq<T>::create(std::move(value)));
}

template <class T>
auto Seq<T>::prepend(T value) {
    // The single element leads the join, so this sequence's indexes all move up by one.
    return MutableSingleSeq<T>::create(std::move(value))->join(this->share(this));
}

template <class T>
auto Seq<T>::flatten() {
    using Inner = typename T::element_type::Element;
    return SeqPtr<Inner>(std::make_shared<FlattenedSeq<Inner, T>>(*this));
}

} // namespace ZuEngine
