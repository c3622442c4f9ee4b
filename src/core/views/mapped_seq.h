#pragma once

#include "core/observable/mutable_seq.h"

// Sequences whose elements are a function of another's.

namespace ZuEngine {

/// A function of each element, computed when the element is added or updated and never on a read.
template <class A, class B>
class MappedSeq final : public SeqMutation<B> {
public:
    MappedSeq(Seq<A>& source, std::function<B(int index, const A&)> fn) : mapFn(std::move(fn)) {
        for (int i = 0; i < source.count(); ++i)
            this->add(mapFn(i, source.at(i)));
        this->follow(
            source, [this](int index, const A& value) { this->insert(index, mapFn(index, value)); },
            [this](int index, const A&) { this->removeAt(index); },
            [this](int index, const A& value, const A&) { this->update(index, mapFn(index, value)); });
    }

private:
    std::function<B(int, const A&)> mapFn;
};

/// A function of an optional value; it announces nothing when the result stays equal.
template <class A, class B>
class MappedSingleSeq final : public SingleSeqMutation<B> {
public:
    MappedSingleSeq(SingleSeq<A>& source, std::function<B(const A&)> fn) : mapFn(std::move(fn)) {
        if (source.hasContent())
            this->setContent(mapFn(source.content()));
        const auto take = [this](int, const A& value, const auto&...) { this->setContent(mapFn(value)); };
        this->follow(
            source, take, [this](int, const A&) { this->unSet(); }, take);
    }

private:
    std::function<B(const A&)> mapFn;
};

/// Shows a sequence unchanged, but never shifts positions under a listener: a change in the middle is announced as
/// updates of the later positions and one addition or removal at the end.
template <class T>
class OrderEnforcedSeq final : public Seq<T> {
public:
    explicit OrderEnforcedSeq(SeqPtr<T> shown) : source(std::move(shown)) {
        this->follow(
            *source, [this](int index, const T&) { handleAdded(index); },
            [this](int index, const T& old) { handleRemoved(index, old); },
            [this](int index, const T& value, const T& old) { this->announceUpdated(index, value, old); });
    }

    int count() const override { return source->count(); }
    T at(int index) const override { return source->at(index); }

private:
    void handleAdded(int index) {
        const int last = count() - 1;
        for (int i = index; i < last; ++i)
            this->announceUpdated(i, at(i), at(i + 1));
        this->announceAdded(last, at(last));
    }

    void handleRemoved(int index, const T& removed) {
        const auto formerlyAt = [&](int i) { return i == index ? removed : at(i - 1); };
        const int oldLast = count();
        this->announceRemoved(oldLast, formerlyAt(oldLast));
        for (int i = oldLast - 1; i >= index; --i)
            this->announceUpdated(i, at(i), formerlyAt(i));
    }

    SeqPtr<T> source;
};

template <class T>
template <class F>
auto Seq<T>::map(F mapFn) {
    using B = elements::Result<F, T>;
    auto ignoringIndex = [mapFn = std::move(mapFn)](int, const T& value) mutable -> B {
        return std::invoke(mapFn, value);
    };
    return SeqPtr<B>(std::make_shared<MappedSeq<T, B>>(*this, std::move(ignoringIndex)));
}

template <class T>
auto Seq<T>::enforceOrder() {
    return SeqPtr<T>(std::make_shared<OrderEnforcedSeq<T>>(this->share(this)));
}

/// `indexMapFn(index, element)` runs again for every position whose element shifts.
template <class T>
template <class F>
auto Seq<T>::mapWithIndex(F indexMapFn) {
    using B = elements::Result<F, int, T>;
    return SeqPtr<B>(std::make_shared<MappedSeq<T, B>>(*enforceOrder(), std::move(indexMapFn)));
}

template <class T>
template <class F>
auto SingleSeq<T>::map(F mapFn) {
    using B = elements::Result<F, T>;
    return SingleSeqPtr<B>(std::make_shared<MappedSingleSeq<T, B>>(*this, std::move(mapFn)));
}

} // namespace ZuEngine
