#pragma once

#include "core/containers/container_errors.h"
#include "core/hash.h"

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ZuEngine {

/// A list whose values are also found by key in constant time. Keys are unique, and a change that fails leaves the
/// list as it was: a duplicate key throws ArgumentException, a bad position ArgumentOutOfRangeException.
template <class K, class V>
class LookupList {
public:
    explicit LookupList(std::function<K(const V&)> keySelector) : keySelector(std::move(keySelector)) {}

    int count() const { return static_cast<int>(list.size()); }
    bool empty() const { return list.empty(); }
    const V& operator[](int index) const { return list[checked(index)]; }
    auto begin() const { return list.begin(); }
    auto end() const { return list.end(); }

    bool containsKey(const K& key) const { return indices.contains(key); }
    std::optional<int> tryGetIndex(const K& key) const {
        const auto found = indices.find(key);
        return found == indices.end() ? std::nullopt : std::optional(found->second);
    }
    /// Null when the key is absent.
    const V* tryGetValue(const K& key) const {
        const auto index = tryGetIndex(key);
        return index ? &(*this)[*index] : nullptr;
    }
    /// The position of the value that has the same key, or -1.
    int indexOf(const V& value) const { return tryGetIndex(keySelector(value)).value_or(-1); }

    void add(V value) { insert(count(), std::move(value)); }

    void insert(int index, V value) {
        const std::size_t position = ContainerErrors::checkedIndex(index, list.size() + 1);
        K key = keySelector(value);
        enter(key, index);
        keys.insert(keys.begin() + index, std::move(key));
        list.insert(list.begin() + index, std::move(value));
        renumberFrom(position + 1);
    }

    void set(int index, V value) {
        K& oldKey = keys[checked(index)];
        if (K newKey = keySelector(value); !(newKey == oldKey)) {
            enter(newKey, index);
            indices.erase(std::exchange(oldKey, std::move(newKey)));
        }
        list[checked(index)] = std::move(value);
    }

    void removeAt(int index) {
        const std::size_t position = checked(index);
        indices.erase(keys[position]);
        keys.erase(keys.begin() + index);
        list.erase(list.begin() + index);
        renumberFrom(position);
    }

    /// Removes the value that has the same key, if there is one.
    bool remove(const V& value) {
        const int index = indexOf(value);
        if (index >= 0) {
            removeAt(index);
        }
        return index >= 0;
    }

    /// Asks about each value once, in order, and tells how many were removed.
    template <class Predicate>
    int removeAll(Predicate shouldRemove) {
        std::vector<std::size_t> doomed;
        for (std::size_t position = 0; position < list.size(); ++position) {
            if (shouldRemove(std::as_const(list[position]))) {
                doomed.push_back(position);
            }
        }
        if (!doomed.empty()) {
            removeAscending(doomed);
        }
        return static_cast<int>(doomed.size());
    }

    void clear() {
        list.clear();
        keys.clear();
        indices.clear();
    }

private:
    std::size_t checked(int index) const { return ContainerErrors::checkedIndex(index, list.size()); }

    void enter(const K& key, int index) {
        if (!indices.emplace(key, index).second) {
            ContainerErrors::duplicateKey(ContainerErrors::keyText(key));
        }
    }

    void renumberFrom(std::size_t position) {
        for (; position < keys.size(); ++position) {
            indices[keys[position]] = static_cast<int>(position);
        }
    }

    void removeAscending(const std::vector<std::size_t>& positions) {
        auto next = positions.begin();
        std::size_t kept = *next;
        for (std::size_t position = kept; position < list.size(); ++position) {
            if (next != positions.end() && *next == position) {
                indices.erase(keys[position]);
                ++next;
            } else {
                list[kept] = std::move(list[position]);
                keys[kept++] = std::move(keys[position]);
            }
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(kept), keys.end());
        renumberFrom(positions.front());
    }

    std::vector<V> list;
    std::vector<K> keys; // each value's key as it was stored, so that a value that changes cannot derail `indices`
    std::unordered_map<K, int, Hash<K>> indices;
    std::function<K(const V&)> keySelector;
};

} // namespace ZuEngine
