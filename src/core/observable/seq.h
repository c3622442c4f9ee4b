#pragma once

#include "core/observable/change_events.h"
#include "core/observable/elements.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

namespace ZuEngine {

namespace detail {
/// Throws the `Exception` of a single sequence that is asked for a value while it holds none.
[[noreturn]] void throwValueNotSet();
/// Throws the `Exception` of a walk of a single sequence that is read where it stands on no element.
[[noreturn]] void throwNoCurrentElement();
} // namespace detail

/// A read-only list that announces every change, with the index as the key.
///
/// The operations that return `auto` make a live view. Each is defined in the header named above it, and all but the
/// windows come with "core/views/views.h"; a compiler that complains of a "use before deduction" is missing one of
/// these includes.
template <class T>
class Seq : public ChangeEvents<int, T> {
public:
    using Element = T;
    using Predicate = std::function<bool(const T&)>;

    /// Walks by index and yields copies. Stepping on after the sequence has changed is an error.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const Seq& walked, int start) : seq(&walked), index(start), revision(walked.revision()) {}

        T operator*() const { return seq->at(index); }
        Iterator& operator++() {
            seq->checkUnchangedSince(revision);
            ++index;
            return *this;
        }
        Iterator operator++(int) {
            const Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return index == other.index; }

    private:
        const Seq* seq = nullptr;
        int index = 0;
        std::uint32_t revision = 0;
    };

    virtual int count() const = 0;
    /// Throws when the index is out of range.
    virtual T at(int index) const = 0;

    bool empty() const { return count() == 0; }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, count()}; }

    /// The index of the first equal element, or -1.
    int indexOf(const T& value) const {
        static_assert(elements::hasEquality<T>, "searching by value needs operator==");
        for (int i = 0; i < count(); ++i)
            if (elements::same(at(i), value))
                return i;
        return -1;
    }

    std::vector<T> toVector() const {
        std::vector<T> copy;
        copy.reserve(count());
        for (int i = 0; i < count(); ++i)
            copy.push_back(at(i));
        return copy;
    }

    // core/views/mapped.h
    template <class F>
    auto map(F mapFn);
    template <class F>
    auto mapWithIndex(F indexMapFn);
    auto enforceOrder();

    // core/views/casted.h
    template <class Base>
    auto castTo();
    template <class Derived>
    auto castToCovariant();

    // core/views/filtered.h
    auto filterBy(Predicate filter);

    // core/views/sorted.h
    template <class F>
    auto sortBy(F sortKey, bool ascending = true);
    template <class F, std::invocable<elements::Result<F, T>, elements::Result<F, T>> Comparer>
    auto sortBy(F sortKey, Comparer comparer);
    template <class F1, std::invocable<const T&> F2>
    auto sortBy(F1 primary, F2 secondary, bool ascending = true);
    template <class F1, class F2, std::invocable<const T&> F3>
    auto sortBy(F1 primary, F2 secondary, F3 tertiary, bool ascending = true);

    // core/views/reordered.h
    auto inverse();
    auto shuffle();

    // core/views/concatenated.h
    auto join(SeqPtr<T> other);
    auto join(std::vector<SeqPtr<T>> others);
    auto append(T value);
    auto prepend(T value);
    auto flatten();

    // core/views/padded.h
    auto padRight(std::function<T(int index)> createPadding, int padToCount);
    auto padLeft(std::function<T(int index)> createPadding, int padToCount);

    // core/views/windows.h
    auto slice(int startIndex, int endIndex);
    auto takeLeft(int size);
    auto takeRight(int size);
    auto paged(int pageSize);
    auto skipLast();

    // core/views/grouped.h
    template <class F>
    auto groupBy(F selector);

    // core/views/indexed.h
    template <class F>
    auto indexBy(F indexFn);

    // core/views/unique.h
    auto asUniqueSet();
    template <class F>
    auto asUniqueSet(F mapFn);

    // core/views/cherry_picked.h
    auto cherryPickMany(std::vector<int> indices);

    // core/observable/aggregates.h
    auto all();
    auto all(Predicate selector);
    auto any(Predicate selector = {});
    auto countBy(Predicate filter = {});
    auto sumBy();
    template <class F>
    auto sumBy(F sumFn);
    auto maxBy();

    // core/observable/pickers.h
    auto takeFirst(Predicate predicate = {});
    auto takeLast(Predicate predicate = {});
    auto cherryPick(int index);
    auto reduce(std::function<T(const T&, const T&)> reduceFn);
    template <class Total = T>
    auto aggregate(std::type_identity_t<std::function<Total(const Total&, const T&)>> addFn,
                   std::type_identity_t<std::function<Total(const Total&, const T&)>> removeFn = {});
};

/// An observable optional value: a sequence of at most one element, always announced at index 0.
template <class T>
class SingleSeq : public Seq<T> {
public:
    /// Walks the value held when the walk began: setting or clearing the value meanwhile does not reach it.
    class SnapshotIterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        SnapshotIterator() = default;
        explicit SnapshotIterator(std::optional<T> held) : current(std::move(held)) {}

        const T& operator*() const {
            if (!current)
                detail::throwNoCurrentElement();
            return *current;
        }
        SnapshotIterator& operator++() {
            current.reset();
            return *this;
        }
        SnapshotIterator operator++(int) {
            SnapshotIterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const SnapshotIterator& other) const {
            return current.has_value() == other.current.has_value();
        }

    private:
        std::optional<T> current;
    };

    SnapshotIterator begin() const { return SnapshotIterator(held); }
    SnapshotIterator end() const { return {}; }

    int count() const final { return hasContent() ? 1 : 0; }
    T at(int) const final { return content(); }

    bool hasContent() const { return held.has_value(); }
    std::optional<T> tryGetContent() const { return held; }
    T contentOr(T fallback) const { return held ? *held : std::move(fallback); }

    /// Throws while no value is held.
    T content() const {
        if (!held)
            detail::throwValueNotSet();
        return *held;
    }

    /// The held pointer as a pointer to `Derived`; null when nothing is held or it is of another class.
    template <class Derived>
    std::shared_ptr<Derived> tryGetContent() const {
        return held ? std::dynamic_pointer_cast<Derived>(*held) : nullptr;
    }

    // core/views/mapped.h
    template <class F>
    auto map(F mapFn);

protected:
    /// A value equal to the held one is neither stored nor announced.
    void setContent(T value) {
        if (!held) {
            held.emplace(value);
            this->announceAdded(0, value);
        } else if (!elements::same(value, *held)) {
            const T old = std::exchange(*held, value);
            this->announceUpdated(0, value, old);
        }
    }

    void unSet() {
        if (const auto old = std::exchange(held, std::nullopt))
            this->announceRemoved(0, *old);
    }

private:
    std::optional<T> held;
};

/// The base of derived single values, which `follow` their sources and answer with `setContent` and `unSet`.
template <class T>
using SingleSeqMutation = SingleSeq<T>;

/// An observable sequence of distinct values with a constant-time membership test.
template <class T>
class Set : public Seq<T> {
public:
    virtual bool contains(const T& value) const = 0;

    // core/views/unique.h
    template <class Source>
    auto lookup(const std::shared_ptr<Source>& map);
};

} // namespace ZuEngine
