#pragma once

#include "core/containers/ordered_map.h"
#include "core/observable/map.h"

namespace ZuEngine {

/// The base of every map that stores its entries. A refused change fails before anything has changed; an accepted one
/// reaches the storage, the live sequences and the map's listeners, in that order, even if some listeners fail.
template <class K, class V>
class MapMutation : public Map<K, V> {
public:
    int count() const final { return static_cast<int>(storage.size()); }
    bool containsKey(const K& key) const final { return storage.contains(key); }

    std::optional<V> tryGetValue(const K& key) const final {
        const V* value = storage.find(key);
        return value ? std::optional<V>(std::in_place, *value) : std::nullopt;
    }

    void forEach(const typename Map<K, V>::Visitor& visit) const final {
        const auto revision = this->revision();
        for (const auto& [key, value] : storage) {
            visit(key, value);
            this->checkUnchangedSince(revision);
        }
    }

protected:
    void add(K key, V value) {
        storage.add(key, value);
        this->announceAdded(key, value);
    }

    void remove(K key) {
        const V old = std::move(storage.at(key));
        storage.erase(key);
        this->announceRemoved(key, old);
    }

    /// Announces the update even when the value is equal.
    void update(K key, V value) {
        const V old = std::exchange(storage.at(key), value);
        this->announceUpdated(key, value, old);
    }

    void upsert(K key, V value) {
        if (containsKey(key))
            update(std::move(key), std::move(value));
        else
            add(std::move(key), std::move(value));
    }

    void removeIfPresent(const K& key) {
        if (containsKey(key))
            remove(key);
    }

    /// Removes the present entries one by one, passing each value to `action` after its event. What a listener adds
    /// meanwhile stays, and what it removes is skipped.
    void clear(const std::function<void(const V&)>& action = {}) {
        const auto pinned = this->pin();
        for (const auto& [key, value] : this->entries()) {
            if (!containsKey(key))
                continue;
            remove(key);
            if (action)
                action(value);
        }
    }

    void ensureCapacity(int capacity) {
        if (capacity > 0)
            storage.reserve(capacity);
    }

private:
    OrderedMap<K, V> storage;
};

/// An observable dictionary that its holder changes. Adding a present key, and updating or removing an absent one,
/// are errors; the range operations stop at the first.
template <class K, class V>
class MutableMap final : public MapMutation<K, V> {
public:
    using Entry = std::pair<K, V>;

    static MutableMapPtr<K, V> create(std::vector<Entry> initial = {}) {
        auto map = std::make_shared<MutableMap>();
        map->addRange(std::move(initial));
        return map;
    }

    using MapMutation<K, V>::add;
    using MapMutation<K, V>::remove;
    using MapMutation<K, V>::removeIfPresent;
    using MapMutation<K, V>::update;
    using MapMutation<K, V>::upsert;
    using MapMutation<K, V>::clear;
    using MapMutation<K, V>::ensureCapacity;

    void addRange(std::vector<Entry> added) {
        const auto pinned = this->pin();
        for (auto& [key, value] : added)
            add(std::move(key), std::move(value));
    }

    void upsertRange(std::vector<Entry> changed) {
        const auto pinned = this->pin();
        for (auto& [key, value] : changed)
            upsert(std::move(key), std::move(value));
    }
};

} // namespace ZuEngine
