/*
 * Shows part of a sequence, mostly through a range of indexes that can move. SlicedSeq stores the
 * elements in its range: setRange rebuilds them, while changes of the source are applied one by
 * one to keep the window equal to that part of the source. After each addition or removal it calls
 * adjustToMax, where paging and the view of the last elements move their range, and then fires
 * maxChanged. SkipLastSeq is separate: it stores nothing and translates announcements around the
 * hidden last element.
 */
#pragma once

#include "core/events/event_slot.h"
#include "core/observable/mutable_seq.h"
#include "core/throw_error.h"

#include <algorithm>
#include <limits>

namespace ZuEngine {

/// The indexes from `start` up to, but without, `end`.
struct IndexRange {
    int start = 0;
    int end = 0;

    bool operator==(const IndexRange&) const = default;

    /// Index arithmetic stops at the ends of `int`, as an open window ends at the largest one.
    static int clamp(std::int64_t index) {
        using Limits = std::numeric_limits<int>;
        return static_cast<int>(std::clamp<std::int64_t>(index, Limits::min(), Limits::max()));
    }
};

/// The source's elements in a movable range of indexes. A range that starts below 0 is shown from 0, at its full size.
template <class T>
class SlicedSeq : public SeqMutation<T> {
public:
    // The window is filled before the source is followed. An override of adjustToMax cannot run
    // from here, so a subclass that needs it at the start must call it in its own constructor.
    SlicedSeq(SeqPtr<T> shown, IndexRange initial) : source(std::move(shown)) {
        setRange(initial);
        this->follow(
            *source, [this](int index, const T& value) { handleAdded(index, value); },
            [this](int index, const T&) { handleRemoved(index); },
            [this](int index, const T& value, const T&) { handleUpdated(index, value); });
    }

    IndexRange range() const { return range_; }
    /// The length of the range, which the source need not fill.
    int size() const { return IndexRange::clamp(std::int64_t{range_.end} - range_.start); }
    /// The source's count.
    int max() const { return source->count(); }

    /// After `setRange`; not after expanding or contracting.
    const Event<>& onRangeChanged() { return rangeChanged.event(this->pin()); }
    /// After every addition to, or removal from, the source.
    const Event<>& onMaxChanged() { return maxChanged.event(this->pin()); }

    void setRange(int start, int end) { setRange({start, end}); }

    // A range of {-2, 3} has size 5 and shows source indexes 0 to 4. A range that ends before it
    // starts shows nothing, and one past the source's end shows what there is. The pin is held to
    // the end because rangeChanged is still used after replaceWith has run.
    void setRange(IndexRange range) {
        const auto pinned = this->pin();
        range_ = range;
        std::vector<T> window;
        for (int i = first(); i < max() && i - first() < size(); ++i)
            window.push_back(source->at(i));
        this->replaceWith(std::move(window));
        rangeChanged.fire();
    }

    // Accepts the current end or a later index. With ten elements and the range {2, 5}, expanding
    // to 7 adds source elements 5 and 6, one at a time. The end may lie beyond the source; the
    // window then fills as the source grows.
    void expandTo(int index) {
        if (index < range_.end)
            throwError<ArgumentException>("Invalid index");
        const auto pinned = this->pin();
        range_.end = index;
        while (canGrow())
            grow();
    }

    // The index may equal the start, which empties the window. The new end is stored first,
    // because size() is computed from it.
    void contractTo(int index) {
        if (index > range_.end || index < range_.start)
            throwError<ArgumentException>("Invalid index");
        range_.end = index;
        this->clearUntilRemaining(size());
    }

    void expandBy(int amount) { expandTo(IndexRange::clamp(std::int64_t{range_.end} + amount)); }
    void contractBy(int amount) { contractTo(IndexRange::clamp(std::int64_t{range_.end} - amount)); }

    void unregister() final {
        const auto pinned = this->pin();
        SeqMutation<T>::unregister();
        maxChanged.clear();
        rangeChanged.clear();
    }

protected:
    /// Lets a window move when the source has grown or shrunk, before the listeners of `onMaxChanged` hear of it.
    virtual void adjustToMax() {}

private:
    int first() const { return std::max(range_.start, 0); }
    // Growing needs both room in the range and a source element after the last one shown. If the
    // range starts beyond the source, max() - first() is not positive and the answer is false.
    bool canGrow() const { return this->count() < size() && this->count() < max() - first(); }
    void grow() { this->add(source->at(first() + this->count())); }

    // An addition before the window shifts the source under it, so what enters is the element now
    // at first(). With {2, 5} over a b c d e, the window is c d e; adding x in front drops e and
    // inserts b, giving b c d. The last element is dropped first, so the window never exceeds its
    // size. If the source still ends before first(), nothing enters.
    void handleAdded(int index, const T& value) {
        const int position = std::max(index - first(), 0);
        if (position < size() && first() < max()) {
            const T entering = index < first() ? source->at(first()) : value;
            this->clearUntilRemaining(size() - 1);
            this->insert(position, entering);
        }
        announceMaxChanged();
    }

    // A removal before the window takes out its first element, since everything moves down by one.
    // With {2, 5} over a b c d e f, removing a turns c d e into d e, and f is then added at the
    // end. Fullness is read before the removal: a window that was not full already reached the
    // source's end, so nothing can follow.
    void handleRemoved(int index) {
        if (const int position = std::max(index - first(), 0); position < this->count()) {
            const bool wasFull = this->count() == size();
            this->removeAt(position);
            if (wasFull && canGrow())
                grow();
        }
        announceMaxChanged();
    }

    void handleUpdated(int index, const T& value) {
        if (index >= first() && index - first() < size())
            this->update(index - first(), value);
    }

    void announceMaxChanged() {
        adjustToMax();
        maxChanged.fire();
    }

    SeqPtr<T> source;
    IndexRange range_;
    EventSlot<> rangeChanged;
    EventSlot<> maxChanged;
};

/// One page of the source at a time. Pages count from 1; when the shown one disappears the last one is shown.
template <class T>
class Paging final : public SlicedSeq<T> {
public:
    // The size is checked here, before toPageIdx can divide by it.
    Paging(SeqPtr<T> shown, int size) : SlicedSeq<T>(std::move(shown), {0, size}), pageSize(size) {
        if (pageSize <= 0)
            throwError<ArgumentOutOfRangeException>("pageSize");
    }

    // Rounds up without adding to nthItem, which could overflow. With a page size of 10, items 10
    // and 11 are on pages 1 and 2. Zero items still count as page 1, so an empty source has one
    // page.
    int toPageIdx(int nthItem) const { return nthItem == 0 ? 1 : nthItem / pageSize + (nthItem % pageSize != 0); }
    int maxPage() const { return toPageIdx(this->max()); }
    int currentPage() const { return toPageIdx(this->range().end); }

    // A page beyond the last, or the one already shown, is ignored. With a page size of 10, page 3
    // becomes the range {20, 30}.
    void setCurrentPage(int page) {
        if (page <= maxPage() && page != currentPage())
            moveTo((std::int64_t{page} - 1) * pageSize);
    }

    void nextPage() {
        if (this->range().end < this->max())
            moveTo(std::int64_t{this->range().start} + pageSize);
    }

    void prevPage() {
        if (this->range().start > 0)
            moveTo(this->range().start - pageSize);
    }

private:
    // The sum is made in 64 bits and then clamped, so a page near the largest index does not
    // overflow.
    void moveTo(std::int64_t start) { this->setRange(IndexRange::clamp(start), IndexRange::clamp(start + pageSize)); }

    // With a page size of 10 and 21 elements, page 3 shows one element; once that is removed,
    // maxPage() is 2 and the range becomes {10, 20}.
    void adjustToMax() override {
        if (maxPage() < currentPage())
            setCurrentPage(maxPage());
    }

    int pageSize;
};

/// Always the source's last elements.
template <class T>
class TakeRight final : public SlicedSeq<T> {
public:
    // The base starts with an empty range because takeAmount is not set until the base is
    // complete; only then can the real range be computed. A negative amount counts as 0.
    TakeRight(SeqPtr<T> shown, int amount) : SlicedSeq<T>(std::move(shown), {}), takeAmount(std::max(amount, 0)) {
        adjustToMax();
    }

private:
    // Runs after each addition and removal, when the base has already applied the change to the
    // old range. Taking 3 of 10 elements gives {7, 10}, and after one addition {8, 11}. If the
    // source holds fewer than takeAmount, all of it is shown.
    void adjustToMax() override { this->setRange(std::max(0, this->max() - takeAmount), this->max()); }

    int takeAmount;
};

/// Everything from a movable start index on.
template <class T>
class ShiftedIndexSeq final : public SlicedSeq<T> {
public:
    ShiftedIndexSeq(SeqPtr<T> shown, int startIdx)
        : SlicedSeq<T>(std::move(shown), {startIdx, std::numeric_limits<int>::max()}) {}

    // The offset is relative to the current start. A result below 0 throws before the range is
    // touched.
    void shift(int offset) {
        const int start = IndexRange::clamp(std::int64_t{this->range().start} + offset);
        if (start < 0)
            throwError<ArgumentOutOfRangeException>("New Index is Negative");
        this->setRange(start, this->range().end);
    }
};

/// Every element of the source but the last, without a copy.
template <class T>
class SkipLastSeq final : public Seq<T> {
public:
    explicit SkipLastSeq(SeqPtr<T> shown) : source(std::move(shown)) {
        this->follow(
            *source, [this](int index, const T& value) { handleAdded(index, value); },
            [this](int index, const T& old) { handleRemoved(index, old); },
            [this](int index, const T& value, const T& old) {
                // An update of the source's last element stays silent, as this view does not show
                // it.
                if (index < count())
                    this->announceUpdated(index, value, old);
            });
    }

    int count() const override { return std::max(source->count() - 1, 0); }

    T at(int index) const override {
        this->checkIndex(index, count());
        return source->at(index);
    }

private:
    // count() already includes the addition. When c is appended to a b, c stays hidden and b
    // appears, so b is announced at index 1. The first element of an empty source announces
    // nothing.
    void handleAdded(int index, const T& value) {
        if (index < count())
            this->announceAdded(index, value);
        else if (index > 0)
            this->announceAdded(index - 1, source->at(index - 1));
    }

    // The source is already shorter, so an index equal to its count means that the last element
    // left. When c leaves a b c, b becomes the hidden one and is announced as removed from index
    // 1.
    void handleRemoved(int index, const T& old) {
        if (index < source->count())
            this->announceRemoved(index, old);
        else if (index > 0)
            this->announceRemoved(index - 1, source->at(index - 1));
    }

    SeqPtr<T> source;
};

template <class T>
auto Seq<T>::slice(int startIndex, int endIndex) {
    // Returns the concrete class, so the caller can move the range; takeLeft wraps the same view
    // as a plain sequence.
    return std::make_shared<SlicedSeq<T>>(this->share(this), IndexRange{startIndex, endIndex});
}

template <class T>
auto Seq<T>::takeLeft(int size) {
    return SeqPtr<T>(slice(0, size));
}

template <class T>
auto Seq<T>::takeRight(int size) {
    return SeqPtr<T>(std::make_shared<TakeRight<T>>(this->share(this), size));
}

template <class T>
auto Seq<T>::paged(int pageSize) {
    return std::make_shared<Paging<T>>(this->share(this), pageSize);
}

template <class T>
auto Seq<T>::skipLast() {
    return SeqPtr<T>(std::make_shared<SkipLastSeq<T>>(this->share(this)));
}

} // namespace ZuEngine
