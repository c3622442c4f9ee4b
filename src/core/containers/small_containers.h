#pragma once

#include "core/containers/container_errors.h"
#include "core/values/counters.h"
#include "core/values/pair.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace ZuEngine {

/// Values by priority, smallest first, and first in, first out among equals. An empty queue gives default values.
template <class Priority, class V>
class PriorityQueue {
public:
    PriorityQueue() = default;
    /// A full queue makes room by dropping the entry that would leave next.
    explicit PriorityQueue(std::size_t maxSize) : maxSize(maxSize) {}

    int count() const { return static_cast<int>(entries.size()); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    void enqueue(Priority priority, V value) {
        if (entries.size() >= maxSize) {
            dequeue();
        }
        entries.emplace(std::move(priority), std::move(value));
    }

    V dequeue() { return entries.empty() ? V() : std::move(entries.extract(entries.begin()).mapped()); }
    V peek() const { return entries.empty() ? V() : begin()->second; }
    std::optional<Pair<Priority, V>> peekPair() const {
        return entries.empty() ? std::nullopt : std::optional(Pair{begin()->first, begin()->second});
    }

    bool contains(const V& value) const {
        return std::ranges::any_of(entries, [&](const auto& entry) { return entry.second == value; });
    }
    void removeAllValueOfKey(const Priority& priority) { entries.erase(priority); }
    void clear() { entries.clear(); }

private:
    std::multimap<Priority, V> entries;
    std::size_t maxSize = SIZE_MAX;
};

/// A queue over fixed items that can be rewound. Reading past the end throws InvalidOperationException.
template <class T>
class RestorableQueue {
public:
    explicit RestorableQueue(std::vector<T> items) : items(std::move(items)) {}

    int totalCount() const { return static_cast<int>(items.size()); }
    int currentCount() const { return static_cast<int>(items.size() - index); }

    const T& peek() const {
        if (index == items.size()) {
            ContainerErrors::invalidOperation("The queue is empty");
        }
        return items[index];
    }
    const T& dequeue() {
        const T& item = peek();
        ++index;
        return item;
    }
    void restore() { index = 0; }

private:
    std::vector<T> items;
    std::size_t index = 0;
};

/// Fixed items read through a cursor that wraps around. Reading an empty list throws ArgumentOutOfRangeException.
template <class T>
class CircularList {
public:
    explicit CircularList(std::vector<T> values) : items(std::move(values)), index(count()) {}

    int count() const { return static_cast<int>(items.size()); }
    int currentIdx() const { return index; }
    const T& currentItem() const { return items[ContainerErrors::checkedIndex(index, items.size())]; }
    const T& nextItem() {
        inc();
        return currentItem();
    }
    void inc() { index.inc(); }
    void reset() { index.reset(); }

private:
    std::vector<T> items;
    CircularInt index;
};

/// A view of a list, which must outlive it, in which the elements that fail a condition read as the default value.
template <class T>
class MaskedList {
public:
    MaskedList(const std::vector<T>& list, std::function<bool(const T&)> condition)
        : list(list), condition(std::move(condition)) {}

    int count() const { return static_cast<int>(list.size()); }
    T operator[](int index) const {
        const T& element = list[ContainerErrors::checkedIndex(index, list.size())];
        return condition(element) ? element : T();
    }
    int indexOf(const T& item) const {
        const auto found = condition(item) ? std::ranges::find(list, item) : list.end();
        return found == list.end() ? -1 : static_cast<int>(found - list.begin());
    }
    bool contains(const T& item) const { return indexOf(item) >= 0; }

    /// Copies the elements as the list holds them, masked ones included. Throws ArgumentOutOfRangeException when they
    /// do not fit from `arrayIndex` on.
    void copyTo(std::span<T> array, int arrayIndex) const {
        const std::size_t start = ContainerErrors::checkedIndex(arrayIndex, array.size() + 1);
        if (array.size() - start < list.size()) {
            ContainerErrors::indexOutOfRange(static_cast<std::ptrdiff_t>(start + list.size()), array.size());
        }
        std::ranges::copy(list, array.begin() + static_cast<std::ptrdiff_t>(start));
    }

    /// Walks the elements in order, each one that fails the condition read as the default value.
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        T operator*() const { return (*owner)[position]; }
        Iterator& operator++() {
            ++position;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++position;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        friend class MaskedList;
        Iterator(const MaskedList* owner, int position) : owner(owner), position(position) {}

        const MaskedList* owner = nullptr;
        int position = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count()}; }

private:
    const std::vector<T>& list;
    std::function<bool(const T&)> condition;
};

/// A sorted map in which a key that is not stored reads as the nearest stored key below it (a floor table) or above it.
template <class K, class V>
class ApproximateLookupTable {
public:
    explicit ApproximateLookupTable(bool isFloor) : isFloor(isFloor) {}

    std::optional<K> tryGetKeyApproximately(const K& key) const {
        if (isFloor) {
            const auto above = entries.upper_bound(key);
            return above == entries.begin() ? std::nullopt : std::optional(std::prev(above)->first);
        }
        const auto atLeast = entries.lower_bound(key);
        return atLeast == entries.end() ? std::nullopt : std::optional(atLeast->first);
    }

    /// The default value when no key answers.
    V operator[](const K& key) const {
        const auto nearest = tryGetKeyApproximately(key);
        return nearest ? entries.at(*nearest) : V();
    }

    /// Throws ArgumentException when the key is stored already.
    void add(const K& key, V value) {
        if (!entries.try_emplace(key, std::move(value)).second) {
            ContainerErrors::duplicateKey(ContainerErrors::keyText(key));
        }
    }
    void upsert(const K& key, V value) { entries.insert_or_assign(key, std::move(value)); }
    void remove(const K& key) { entries.erase(key); }

private:
    bool isFloor;
    std::map<K, V> entries;
};

} // namespace ZuEngine
