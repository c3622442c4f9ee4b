/*
 * Derives single values from a live sequence or map. Each class works out its first value in its
 * constructor, before `follow` subscribes it, and its handlers then answer the source's events
 * with `setContent` or `unSet`. The handlers read the source again and count on it already holding
 * the announced change. As `setContent` ignores equal values, listeners hear only of a result that
 * differs. The functions at the end build these views and return them as pointers to the base
 * class.
 */
#pragma once

#include "core/observable/map.h"

namespace ZuEngine {

enum class SeqEnd { first, last };

/// The element nearest one end of a sequence that passes a predicate. It keeps track of that element's index and
/// searches only when the element leaves or stops passing.
template <class T>
class TakeNearestSeq final : public SingleSeqMutation<T> {
public:
    TakeNearestSeq(Seq<T>& sequence, SeqEnd end, typename Seq<T>::Predicate test)
        : source(sequence), predicate(std::move(test)), fromLast(end == SeqEnd::last) {
        search(fromLast ? source.count() - 1 : 0);
        this->follow(
            source, [this](int index, const T& value) { handleAdded(index, value); },
            [this](int index, const T&) { handleRemoved(index); },
            [this](int index, const T& value, const T&) { handleUpdated(index, value); });
    }

private:
    bool isConsidered(const T& value) const { return !predicate || predicate(value); }
    // True for the current position too, and for every position while nothing is held.
    bool isNoFurther(int index) const {
        return currentIndex < 0 || (fromLast ? index >= currentIndex : index <= currentIndex);
    }

    void take(int index, const T& value) {
        // The index must be right before `setContent` runs listeners, and it moves even when an
        // equal value makes that call silent.
        currentIndex = index;
        this->setContent(value);
    }

    void search(int start) {
        // A start outside the sequence, such as -1 after the last view loses index 0, skips the
        // loop and clears the value.
        for (int i = start; i >= 0 && i < source.count(); i += fromLast ? -1 : 1) {
            if (const T value = source.at(i); isConsidered(value))
                return take(i, value);
        }
        currentIndex = -1;
        this->unSet();
    }

    void handleAdded(int index, const T& value) {
        // Shifting comes first, so both positions refer to the new state. With 2 held, an
        // insertion at 2 moves the held element to 3; the first view then considers the newcomer
        // at 2, while the last view keeps 3.
        if (index <= currentIndex)
            ++currentIndex;
        if (isNoFurther(index) && isConsidered(value))
            take(index, value);
    }

    void handleRemoved(int index) {
        if (index < currentIndex)
            --currentIndex;
        else if (index == currentIndex)
            search(fromLast ? index - 1 : index);
    }

    void handleUpdated(int index, const T& value) {
        if (isNoFurther(index) && isConsidered(value))
            take(index, value);
        else if (index == currentIndex)
            search(fromLast ? index - 1 : index + 1);
    }

    Seq<T>& source;
    typename Seq<T>::Predicate predicate;
    bool fromLast;
    // -1 means that no element passes; event indices start at 0, so none of them can match or
    // shift it.
    int currentIndex = -1;
};

/// The element at one index; empty while the sequence is shorter.
template <class T>
class CherryPickedSeq final : public SingleSeqMutation<T> {
public:
    CherryPickedSeq(Seq<T>& source, int picked) {
        // Serves additions, removals and the initial read alike. With 2 picked, an insertion at 0
        // brings a new element to position 2, but one at 5 leaves it alone and is ignored.
        const auto refreshFrom = [this, &source, picked](int index, const auto&...) {
            if (index > picked)
                return;
            if (picked < source.count())
                this->setContent(source.at(picked));
            else
                this->unSet();
        };
        refreshFrom(picked);
        this->follow(source, refreshFrom, refreshFrom, [this, picked](int index, const T& value, const T&) {
            if (index == picked)
                this->setContent(value);
        });
    }
};

/// The value of one key; empty while the key is absent.
template <class K, class V>
class CherryPickedMap final : public SingleSeqMutation<V> {
public:
    CherryPickedMap(Map<K, V>& source, K key) : picked(std::move(key)) {
        if (auto value = source.tryGetValue(picked))
            this->setContent(*std::move(value));
        // The trailing pack absorbs the old value that an update passes, so one handler serves
        // both additions and updates.
        const auto take = [this](const K& key, const V& value, const auto&...) {
            if (key == picked)
                this->setContent(value);
        };
        const auto drop = [this](const K& key, const V&) {
            if (key == picked)
                this->unSet();
        };
        this->follow(source, take, drop, take);
    }

private:
    K picked;
};

/// All elements combined from the first to the last, afresh on every change; empty for an empty sequence.
template <class T>
class ReducedSeq final : public SingleSeqMutation<T> {
public:
    ReducedSeq(Seq<T>& sequence, std::function<T(const T&, const T&)> combineFn)
        : source(sequence), reduceFn(std::move(combineFn)) {
        recalculate();
        const auto onChange = [this](const auto&...) { recalculate(); };
        this->follow(source, onChange, onChange, onChange);
    }

private:
    void recalculate() {
        // An empty source has no first element to start from, and reading index 0 would throw.
        if (source.empty())
            return this->unSet();
        T result = source.at(0);
        // Combines from the left, so 1, 2, 3 gives f(f(1, 2), 3); a lone element is returned
        // without calling the function.
        for (int i = 1; i < source.count(); ++i)
            result = reduceFn(result, source.at(i));
        this->setContent(std::move(result));
    }

    Seq<T>& source;
    std::function<T(const T&, const T&)> reduceFn;
};

/// All elements folded into a total that starts as `Total{}`. Without a remove function, a removal or an update folds
/// the whole sequence again.
template <class T, class Total>
class AggregatedSeq final : public SingleSeqMutation<Total> {
public:
    using Step = std::function<Total(const Total&, const T&)>;

    AggregatedSeq(Seq<T>& sequence, Step addStep, Step removeStep)
        : source(sequence), addFn(std::move(addStep)), removeFn(std::move(removeStep)) {
        // Holds a total from the start, even `Total{}` for an empty source, because the handlers
        // below read `content()`, which throws when nothing is held.
        this->setContent(fold());
        this->follow(
            source, [this](int, const T& value) { this->setContent(addFn(this->content(), value)); },
            [this](int, const T& old) { this->setContent(removeFn ? removeFn(this->content(), old) : fold()); },
            [this](int, const T& value, const T& old) {
                // The remove step must undo the add step: in a sum of 10, changing 3 to 5 gives 7
                // and then 12.
                this->setContent(removeFn ? addFn(removeFn(this->content(), old), value) : fold());
            });
    }

private:
    Total fold() const {
        Total total{};
        for (const T& element : source)
            total = addFn(total, element);
        return total;
    }

    Seq<T>& source;
    Step addFn;
    Step removeFn;
};

template <class T>
auto Seq<T>::takeFirst(Predicate predicate) {
    return SingleSeqPtr<T>(std::make_shared<TakeNearestSeq<T>>(*this, SeqEnd::first, std::move(predicate)));
}

template <class T>
auto Seq<T>::takeLast(Predicate predicate) {
    return SingleSeqPtr<T>(std::make_shared<TakeNearestSeq<T>>(*this, SeqEnd::last, std::move(predicate)));
}

template <class T>
auto Seq<T>::cherryPick(int index) {
    return SingleSeqPtr<T>(std::make_shared<CherryPickedSeq<T>>(*this, index));
}

template <class K, class V>
auto Map<K, V>::cherryPick(K key) {
    return SingleSeqPtr<V>(std::make_shared<CherryPickedMap<K, V>>(*this, std::move(key)));
}

template <class T>
auto Seq<T>::reduce(std::function<T(const T&, const T&)> reduceFn) {
    return SingleSeqPtr<T>(std::make_shared<ReducedSeq<T>>(*this, std::move(reduceFn)));
}

// `std::type_identity_t` keeps `Total` from being deduced from the functions, so lambdas convert
// freely and `Total` is `T` unless the caller names it.
template <class T>
template <class Total>
auto Seq<T>::aggregate(std::type_identity_t<std::function<Total(const Total&, const T&)>> addFn,
                       std::type_identity_t<std::function<Total(const Total&, const T&)>> removeFn) {
    return SingleSeqPtr<Total>(std::make_shared<AggregatedSeq<T, Total>>(*this, std::move(addFn), std::move(removeFn)));
}

} // namespace ZuEngine
