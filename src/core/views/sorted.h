#pragma once

#include "core/observable/mutable_seq.h"
#include "core/throw_error.h"

#include <algorithm>
#include <tuple>

namespace ZuEngine {

namespace detail {
/// The sorted views' warnings, out of line so that the log stays out of this header.
void warnSorted(const char* message);
} // namespace detail

/// The source's elements in the order of a sort key. Keys must be unique (end a combined key with an id), and an
/// element's key must not change while it is in the source; a breach is logged, and fails only the construction.
/// An element that moves is announced as a removal and then an addition.
template <class SK, class T>
class SortedSeq final : public SeqMutation<T> {
public:
    using Order = std::function<bool(const SK& before, const SK& after)>;

    static Order naturalOrder(bool ascending) {
        return [ascending](const SK& a, const SK& b) { return ascending ? a < b : b < a; };
    }

    SortedSeq(Seq<T>& source, std::function<SK(const T&)> keyFn, Order order)
        : sortKey(std::move(keyFn)), precedes(std::move(order)) {
        for (const T& value : source) {
            SK key = sortKey(value);
            const Place place = locate(key);
            if (place.taken)
                throwError<ArgumentException>("SortedSeq: two elements have the same sort key");
            insertAt(place.index, std::move(key), value);
        }
        this->follow(
            source, [this](int, const T& value) { upsert(sortKey(value), value); },
            [this](int, const T& old) { handleRemoved(old); },
            [this](int, const T& value, const T& old) { handleUpdated(value, old); });
    }

    /// The position of the element that has the value's sort key, or -1.
    int indexOf(const T& value) const {
        const Place place = locate(sortKey(value));
        return place.taken ? place.index : -1;
    }

private:
    struct Place {
        int index;
        bool taken;
    };

    Place locate(const SK& key) const {
        const auto found = std::lower_bound(keys.begin(), keys.end(), key, std::cref(precedes));
        return {static_cast<int>(found - keys.begin()), found != keys.end() && !precedes(key, *found)};
    }

    /// The position of an element that is leaving, or -1 when the view does not hold it.
    int positionOfLeaving(const SK& key, const T& old) const {
        const Place place = locate(key);
        if (!place.taken) {
            detail::warnSorted(
                "SortedSeq: attempt to remove a non-existing sort key. Please make sure the sort key is immutable");
            return -1;
        }
        if (elements::hasEquality<T> && !elements::same(this->at(place.index), old)) {
            detail::warnSorted("SortedSeq: attempt to remove a removed value");
            return -1;
        }
        return place.index;
    }

    void insertAt(int index, SK key, const T& value) {
        keys.insert(keys.begin() + index, std::move(key));
        this->insert(index, value);
    }

    void eraseAt(int index) {
        keys.erase(keys.begin() + index);
        this->removeAt(index);
    }

    void upsert(SK key, const T& value) {
        const Place place = locate(key);
        if (!place.taken)
            return insertAt(place.index, std::move(key), value);
        detail::warnSorted("SortedSeq: attempt to add an existing sort key. Please make sure sort key is unique");
        this->update(place.index, value);
    }

    void handleRemoved(const T& old) {
        if (const int index = positionOfLeaving(sortKey(old), old); index >= 0)
            eraseAt(index);
    }

    void handleUpdated(const T& value, const T& old) {
        const SK oldKey = sortKey(old);
        SK newKey = sortKey(value);
        // The key's own equality tells an unchanged key; a key that has none counts as changed at every update, so
        // the element it replaces is looked for and checked.
        if (elements::same(oldKey, newKey)) {
            const Place target = locate(newKey);
            return target.taken ? this->update(target.index, value) : insertAt(target.index, std::move(newKey), value);
        }

        const int from = positionOfLeaving(oldKey, old);
        Place target = locate(newKey);
        if (target.taken && target.index == from)
            target.taken = false; // the leaving element's own entry
        if (from >= 0 && !target.taken && (target.index == from || target.index == from + 1)) {
            keys[from] = std::move(newKey);
            return this->update(from, value);
        }
        if (from >= 0)
            eraseAt(from);
        upsert(std::move(newKey), value);
    }

    std::function<SK(const T&)> sortKey;
    Order precedes;
    std::vector<SK> keys; // one for each element
};

template <class T>
template <class F>
auto Seq<T>::sortBy(F sortKey, bool ascending) {
    using Sorted = SortedSeq<elements::Result<F, T>, T>;
    return std::make_shared<Sorted>(*this, std::move(sortKey), Sorted::naturalOrder(ascending));
}

/// `comparer` is a three-way comparison: its answer is below zero when its first key comes first.
template <class T>
template <class F, std::invocable<elements::Result<F, T>, elements::Result<F, T>> Comparer>
auto Seq<T>::sortBy(F sortKey, Comparer comparer) {
    using SK = elements::Result<F, T>;
    static_assert(!std::same_as<elements::Result<Comparer, SK, SK>, bool>, "the comparer must be three-way");
    return std::make_shared<SortedSeq<SK, T>>(
        *this, std::move(sortKey),
        [comparer = std::move(comparer)](const SK& a, const SK& b) { return comparer(a, b) < 0; });
}

/// A later key only breaks the ties of the earlier ones; descending reverses them all.
template <class T>
template <class F1, std::invocable<const T&> F2>
auto Seq<T>::sortBy(F1 primary, F2 secondary, bool ascending) {
    using SK = std::tuple<elements::Result<F1, T>, elements::Result<F2, T>>;
    return sortBy(
        [=](const T& value) {
            return SK{std::invoke(primary, value), std::invoke(secondary, value)};
        },
        ascending);
}

template <class T>
template <class F1, class F2, std::invocable<const T&> F3>
auto Seq<T>::sortBy(F1 primary, F2 secondary, F3 tertiary, bool ascending) {
    using Members = std::tuple<elements::Result<F1, T>, elements::Result<F2, T>, elements::Result<F3, T>>;
    // Ordered member by member, but with no equality: each key made is a key of its own.
    struct SK {
        Members members;
        bool operator<(const SK& other) const { return members < other.members; }
    };
    const auto combined = [=](const T& value) {
        return SK{{std::invoke(primary, value), std::invoke(secondary, value), std::invoke(tertiary, value)}};
    };
    return sortBy(combined, ascending);
}

} // namespace ZuEngine
