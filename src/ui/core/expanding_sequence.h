#pragma once

#include "core/views/windows.h"
#include "ui/core/sequence.h"

namespace ZuRuntime::UI {

/// A list that shows only the start of its sequence, and more of it each time its scroll view nears the end.
template <class T>
class ExpandingUISequence : public UISequence<T> {
public:
    using Ptr = std::shared_ptr<T>;
    using UISequence<T>::setSequence;

    void setSequence(SeqPtr<Ptr> seq) override {
        slicedSeq = seq ? seq->slice(0, initialSize) : nullptr;
        baseSequence_ = std::move(seq);
        UISequence<T>::setSequence(SeqPtr<Ptr>(slicedSeq));
    }

    /// The whole sequence; `sequence()` is the part shown.
    const SeqPtr<Ptr>& baseSequence() const { return baseSequence_; }
    int slicedCount() const { return slicedSeq ? slicedSeq->count() : 0; }

protected:
    explicit ExpandingUISequence(int initialSize) : initialSize(initialSize) {}

    /// Applies to the present sequence too.
    void setInitialSize(int size) {
        initialSize = size;
        if (slicedSeq)
            slicedSeq->setRange(0, size);
    }
    void expandBy(int count) {
        if (slicedSeq && count > 0 && slicedSeq->size() < slicedSeq->max())
            slicedSeq->expandBy(count);
    }

private:
    int initialSize;
    SeqPtr<Ptr> baseSequence_;
    std::shared_ptr<SlicedSeq<Ptr>> slicedSeq;
};

/// Grows by a fixed number of items.
template <class T>
class FixedExpandingUISequence : public ExpandingUISequence<T> {
public:
    FixedExpandingUISequence(int initialSize, int expandSize) : ExpandingUISequence<T>(initialSize) {
        this->setCallback(BinderProperty::scrollExpandCallback, [this, expandSize] { this->expandBy(expandSize); });
    }
};

/// Starts with two pages of its scroll view, once that has told their size, and grows by a page.
template <class T>
class AutoExpandingUISequence : public ExpandingUISequence<T> {
public:
    AutoExpandingUISequence() : ExpandingUISequence<T>(0) {
        this->template setCallback<int>(BinderProperty::scrollGetItemCountCallback, [this](int itemsPerPage) {
            this->setInitialSize(IndexRange::clamp(std::int64_t{itemsPerPage} * 2));
        });
        this->template setCallback<int>(BinderProperty::scrollExpandCallback,
                                        [this](int itemsPerPage) { this->expandBy(itemsPerPage); });
    }
};

} // namespace ZuRuntime::UI
