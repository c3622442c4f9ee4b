#pragma once

#include "core/observable/seq.h"
#include "core/views/filtered.h"
#include "core/views/mapped.h"

#include <algorithm>

namespace ZuEngine {

/// The live number of a sequence's elements.
template <class T>
class CountSingleSeq final : public SingleSeqMutation<int> {
public:
    explicit CountSingleSeq(Seq<T>& source) {
        const auto recount = [this, &source](const auto&...) { setContent(source.count()); };
        recount();
        follow(source, recount, recount, recount);
    }
};

/// The live sum of a number taken from each element. It is only ever adjusted by what a change adds or takes away, so
/// a floating-point sum may drift from a fresh one. An integer sum wraps around.
template <class T, class Number>
class SumSingleSeq final : public SingleSeqMutation<Number> {
public:
    SumSingleSeq(Seq<T>& source, std::function<Number(const T&)> sumFn) : numberOf(std::move(sumFn)) {
        Number total{};
        for (const T& element : source)
            total = plus(total, numberOf(element));
        this->setContent(total);
        this->follow(
            source, [this](int, const T& value) { this->setContent(plus(this->content(), numberOf(value))); },
            [this](int, const T& old) { this->setContent(minus(this->content(), numberOf(old))); },
            [this](int, const T& value, const T& old) {
                const Number gained = numberOf(value);
                this->setContent(plus(this->content(), minus(gained, numberOf(old))));
            });
    }

private:
    static Number plus(const Number& a, const Number& b) {
        if constexpr (std::integral<Number>)
            return static_cast<Number>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
        else
            return a + b;
    }

    static Number minus(const Number& a, const Number& b) {
        if constexpr (std::integral<Number>)
            return static_cast<Number>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
        else
            return a - b;
    }

    std::function<Number(const T&)> numberOf;
};

/// The live largest element (the smallest, with `std::greater`); empty while the source is. The source is scanned only
/// when that element leaves or shrinks.
template <class T, class Less = std::less<>>
class MaxSingleSeq final : public SingleSeqMutation<T> {
public:
    explicit MaxSingleSeq(Seq<T>& sequence) : source(sequence) {
        rescan();
        this->follow(
            source, [this](int, const T& value) { takeIfGreater(value); },
            [this](int, const T& old) { rescanIfHeld(old); },
            [this](int, const T& value, const T& old) {
                if (!takeIfGreater(value))
                    rescanIfHeld(old);
            });
    }

private:
    bool takeIfGreater(const T& value) {
        const bool greater = !this->hasContent() || Less()(this->content(), value);
        if (greater)
            this->setContent(value);
        return greater;
    }

    void rescanIfHeld(const T& old) {
        if (!this->hasContent() || !Less()(old, this->content()))
            rescan();
    }

    void rescan() {
        const std::vector<T> candidates = source.toVector();
        if (candidates.empty())
            this->unSet();
        else
            this->setContent(*std::max_element(candidates.begin(), candidates.end(), Less()));
    }

    Seq<T>& source;
};

/// How many elements pass the filter; without one, how many there are.
template <class T>
auto Seq<T>::countBy(Predicate filter) {
    const SeqPtr<T> counted = filter ? filterBy(std::move(filter)) : this->share(this);
    return SingleSeqPtr<int>(std::make_shared<CountSingleSeq<T>>(*counted));
}

/// Whether some element passes. Without a selector: whether some element is true or, for other elements than truth
/// values, whether there is one.
template <class T>
auto Seq<T>::any(Predicate selector) {
    if constexpr (std::same_as<T, bool>) {
        if (!selector)
            selector = std::identity();
    }
    return countBy(std::move(selector))->map([](int passing) { return passing > 0; });
}

/// Whether every element passes; true for an empty sequence.
template <class T>
auto Seq<T>::all(Predicate selector) {
    return countBy(std::not_fn(std::move(selector)))->map([](int failing) { return failing == 0; });
}

template <class T>
auto Seq<T>::all() {
    static_assert(std::same_as<T, bool>, "all() needs a selector unless the elements are truth values");
    return all(std::identity());
}

template <class T>
template <class F>
auto Seq<T>::sumBy(F sumFn) {
    using Number = elements::Result<F, T>;
    return SingleSeqPtr<Number>(std::make_shared<SumSingleSeq<T, Number>>(*this, std::move(sumFn)));
}

template <class T>
auto Seq<T>::sumBy() {
    return sumBy(std::identity());
}

template <class T>
auto Seq<T>::maxBy() {
    return SingleSeqPtr<T>(std::make_shared<MaxSingleSeq<T>>(*this));
}

} // namespace ZuEngine
