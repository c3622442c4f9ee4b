#pragma once

#include "core/containers/ordered_map.h"
#include "core/random.h"
#include "core/values/pair.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <type_traits>
#include <unordered_set>
#include <vector>

/// What `<algorithm>` leaves wordy, for anything that a range-for can walk. A function argument may also be a pointer
/// to a member: `toList(heroes, &Hero::id)`. For the rest use `std::ranges::any_of`, `std::erase_if` and their kin.
namespace ZuEngine::ListExtension {

template <class Range>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>;

template <class Range, class Fn>
using ResultOf = std::remove_cvref_t<std::invoke_result_t<Fn&, const ElementOf<Range>&>>;

/// The results of `select` for the elements that pass.
template <class Range, class Predicate, class Select = std::identity>
auto toListWhere(const Range& elements, Predicate passes, Select select = {}) {
    std::vector<ResultOf<Range, Select>> result;
    for (const auto& element : elements) {
        if (std::invoke(passes, element)) {
            result.push_back(std::invoke(select, element));
        }
    }
    return result;
}

template <class Range, class Select = std::identity>
auto toList(const Range& elements, Select select = {}) {
    std::vector<ResultOf<Range, Select>> result;
    if constexpr (requires { std::size(elements); }) {
        result.reserve(static_cast<std::size_t>(std::size(elements)));
    }
    for (const auto& element : elements) {
        result.push_back(std::invoke(select, element));
    }
    return result;
}

/// `select` takes the index and the element.
template <class Range, class Select>
auto mapWithIndex(const Range& elements, Select select) {
    int index = 0;
    return toList(elements, [&](const auto& element) { return select(index++, element); });
}

/// Pairs of index and element.
template <class Range>
auto zipWithIndex(const Range& elements) {
    return mapWithIndex(elements, [](int index, const auto& element) { return Pair{index, element}; });
}

/// `zip` of the elements taken side by side, as far as the shorter goes.
template <class RangeA, class RangeB, class Zip>
auto zipWith(const RangeA& as, const RangeB& bs, Zip zip) {
    std::vector<std::remove_cvref_t<decltype(zip(*std::begin(as), *std::begin(bs)))>> result;
    auto b = std::begin(bs);
    for (auto a = std::begin(as); a != std::end(as) && b != std::end(bs); ++a, ++b) {
        result.push_back(zip(*a, *b));
    }
    return result;
}

/// The distinct results of `select`, in the order first met.
template <class Range, class Select = std::identity>
auto toSet(const Range& elements, Select select = {}) {
    OrderedSet<ResultOf<Range, Select>> result;
    for (const auto& element : elements) {
        result.add(std::invoke(select, element));
    }
    return result;
}

/// Throws ArgumentException when two elements have the same key.
template <class Range, class KeyOf>
auto toDictionary(const Range& elements, KeyOf keyOf) {
    OrderedMap<ResultOf<Range, KeyOf>, ElementOf<Range>> result;
    for (const auto& element : elements) {
        result.add(std::invoke(keyOf, element), element);
    }
    return result;
}

/// The elements that pass, and those that do not.
template <class Range, class Predicate>
auto partition(const Range& elements, Predicate passes) {
    Pair<std::vector<ElementOf<Range>>, std::vector<ElementOf<Range>>> result;
    for (const auto& element : elements) {
        (std::invoke(passes, element) ? result.a : result.b).push_back(element);
    }
    return result;
}

/// -1 when no element passes.
template <class Range, class Predicate>
int firstIndexOf(const Range& elements, Predicate passes) {
    int index = 0;
    for (const auto& element : elements) {
        if (std::invoke(passes, element)) {
            return index;
        }
        ++index;
    }
    return -1;
}

template <class List, class Predicate>
int lastIndexOf(const List& list, Predicate passes) {
    int index = static_cast<int>(std::size(list)) - 1;
    while (index >= 0 && !std::invoke(passes, list[static_cast<std::size_t>(index)])) {
        --index;
    }
    return index;
}

template <class Range, class Value, class KeyOf = std::identity>
int indexOf(const Range& elements, const Value& value, KeyOf keyOf = {}) {
    return firstIndexOf(elements, [&](const auto& element) { return std::invoke(keyOf, element) == value; });
}

template <class Range, class Value>
bool contains(const Range& elements, const Value& value) {
    return indexOf(elements, value) >= 0;
}

template <class Range, class Predicate>
ElementOf<Range> firstOrDefault(const Range& elements, Predicate passes) {
    for (const auto& element : elements) {
        if (std::invoke(passes, element)) {
            return element;
        }
    }
    return {};
}

template <class Range, class KeyOf = std::identity>
bool isDistinct(const Range& elements, KeyOf keyOf = {}) {
    using Key = ResultOf<Range, KeyOf>;
    std::unordered_set<Key, Hash<Key>> seen;
    return firstIndexOf(elements,
                        [&](const auto& element) { return !seen.insert(std::invoke(keyOf, element)).second; }) < 0;
}

/// The earliest element whose key no other key beats; the default value when there are none.
template <class Range, class KeyOf, class Beats>
ElementOf<Range> bestElement(const Range& elements, KeyOf keyOf, Beats beats) {
    const auto best = std::min_element(std::begin(elements), std::end(elements), [&](const auto& a, const auto& b) {
        return beats(std::invoke(keyOf, a), std::invoke(keyOf, b));
    });
    return best == std::end(elements) ? ElementOf<Range>() : *best;
}

template <class Range, class KeyOf = std::identity>
ElementOf<Range> minElement(const Range& elements, KeyOf keyOf = {}) {
    return bestElement(elements, keyOf, std::less());
}

template <class Range, class KeyOf = std::identity>
ElementOf<Range> maxElement(const Range& elements, KeyOf keyOf = {}) {
    return bestElement(elements, keyOf, std::greater());
}

/// The smallest result of `select`; the default value when there are no elements.
template <class Range, class Select>
auto minOrDefault(const Range& elements, Select select) {
    return minElement(toList(elements, select));
}

template <class Range, class Select>
auto maxOrDefault(const Range& elements, Select select) {
    return maxElement(toList(elements, select));
}

/// This and the four below throw ArgumentOutOfRangeException when there is no such element.
template <class List>
ElementOf<List> last(const List& list) {
    return list[ContainerErrors::checkedIndex(std::ssize(list) - 1, std::size(list))];
}

template <class List>
ElementOf<List> random(const List& list) {
    const int index = Random::instance().next(static_cast<int>(std::size(list)));
    return list[ContainerErrors::checkedIndex(index, std::size(list))];
}

template <class T>
T removeAt(std::vector<T>& list, std::ptrdiff_t index) {
    T removed = std::move(list[ContainerErrors::checkedIndex(index, list.size())]);
    list.erase(list.begin() + index);
    return removed;
}

template <class T>
T removeLast(std::vector<T>& list) {
    return removeAt(list, std::ssize(list) - 1);
}

template <class T>
T removeRandom(std::vector<T>& list) {
    return removeAt(list, Random::instance().next(static_cast<int>(list.size())));
}

/// `more` must not be `list` itself.
template <class T, class Range>
void addRange(std::vector<T>& list, const Range& more) {
    list.insert(list.end(), std::begin(more), std::end(more));
}

} // namespace ZuEngine::ListExtension
