#pragma once

#include "core/containers/container_errors.h"
#include "core/hash.h"

#include <initializer_list>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZuEngine {

/// The storage of OrderedMap and OrderedSet: entries in numbered slots, found by key.
///
/// A walk visits the slots in order, so it meets entries in the order they were added, except that a new entry takes
/// the most recently freed slot. An entry never moves, and adding or erasing during a walk is safe.
template <class K, class Entry>
class SlotTable {
public:
    template <class Value>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<Value>;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        explicit Iterator(const SlotTable* table) : table(table) { skipFreeSlots(); }

        Value& operator*() const { return *table->slots[slot]; }
        Value* operator->() const { return table->slots[slot].get(); }
        Iterator& operator++() {
            ++slot;
            skipFreeSlots();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        void skipFreeSlots() {
            while (slot < table->slots.size() && !table->slots[slot]) {
                ++slot;
            }
            if (slot >= table->slots.size()) {
                *this = {};
            }
        }

        const SlotTable* table = nullptr; // null at the end
        std::size_t slot = 0;
    };

    using key_type = K;
    using value_type = std::remove_const_t<Entry>;
    using iterator = Iterator<Entry>;
    using const_iterator = Iterator<const Entry>;

    SlotTable() = default;
    SlotTable(const SlotTable& other) : slotOfKey(other.slotOfKey), freeSlots(other.freeSlots) {
        slots.reserve(other.slots.size());
        for (const auto& entry : other.slots) {
            slots.push_back(entry ? std::make_unique<Entry>(*entry) : nullptr);
        }
    }
    SlotTable(SlotTable&&) noexcept = default;
    SlotTable& operator=(const SlotTable& other) { return *this = SlotTable(other); }
    SlotTable& operator=(SlotTable&&) noexcept = default;

    std::size_t size() const { return slotOfKey.size(); }
    bool empty() const { return slotOfKey.empty(); }
    bool contains(const K& key) const { return slotOfKey.contains(key); }

    iterator begin() { return iterator(this); }
    iterator end() { return {}; }
    const_iterator begin() const { return const_iterator(this); }
    const_iterator end() const { return {}; }

    /// False when the key is absent. The entry is destroyed last, so its destructor may use the container.
    bool erase(const K& key) {
        const auto found = slotOfKey.find(key);
        if (found == slotOfKey.end()) {
            return false;
        }
        freeSlots.push_back(found->second);
        const auto erased = std::move(slots[found->second]);
        slotOfKey.erase(found);
        return true;
    }

    void clear() {
        const auto erased = std::exchange(slots, {});
        slotOfKey.clear();
        freeSlots.clear();
    }

    void reserve(std::size_t count) {
        slots.reserve(count);
        slotOfKey.reserve(count);
    }

protected:
    Entry* findEntry(const K& key) const {
        const auto found = slotOfKey.find(key);
        return found == slotOfKey.end() ? nullptr : slots[found->second].get();
    }

    /// `key` must be absent.
    Entry& addEntry(const K& key, std::unique_ptr<Entry> entry) {
        if (freeSlots.empty()) {
            slotOfKey.emplace(key, slots.size());
            return *slots.emplace_back(std::move(entry));
        }
        const std::size_t slot = freeSlots.back();
        slotOfKey.emplace(key, slot);
        freeSlots.pop_back();
        return *(slots[slot] = std::move(entry));
    }

private:
    std::unordered_map<K, std::size_t, Hash<K>> slotOfKey;
    std::vector<std::unique_ptr<Entry>> slots;
    std::vector<std::size_t> freeSlots;
};

/// The dictionary to use whenever the entries are walked: `for (auto& [key, value] : map)` meets them in the order
/// they were added, except that a new entry takes the most recently freed place. References to values stay valid
/// until their entry is erased.
template <class K, class V>
class OrderedMap : public SlotTable<K, std::pair<const K, V>> {
    using Entry = std::pair<const K, V>;

public:
    using mapped_type = V;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const auto& [key, value] : entries) {
            add(key, value);
        }
    }

    /// The key's value, or null.
    V* find(const K& key) { return valueOf(this->findEntry(key)); }
    const V* find(const K& key) const { return valueOf(this->findEntry(key)); }

    /// Throws KeyNotFoundException.
    V& at(const K& key) { return required(key); }
    const V& at(const K& key) const { return required(key); }

    V getOrElse(const K& key, V defaultValue = V()) const {
        const V* value = find(key);
        return value ? *value : std::move(defaultValue);
    }

    /// Adds a default value first when the key is absent.
    V& operator[](const K& key) {
        V* value = find(key);
        return value ? *value : addAbsent(key, V());
    }

    /// Throws ArgumentException when the key is present.
    V& add(const K& key, V value) {
        if (this->contains(key)) {
            ContainerErrors::duplicateKey(ContainerErrors::keyText(key));
        }
        return addAbsent(key, std::move(value));
    }

    /// False, and no change, when the key is present.
    bool tryAdd(const K& key, V value) {
        if (this->contains(key)) {
            return false;
        }
        addAbsent(key, std::move(value));
        return true;
    }

    /// Adds the key, or replaces its value in place.
    V& set(const K& key, V value) {
        if (V* present = find(key)) {
            *present = std::move(value);
            return *present;
        }
        return addAbsent(key, std::move(value));
    }

    std::vector<K> keys() const {
        std::vector<K> result;
        result.reserve(this->size());
        for (const Entry& entry : *this) {
            result.push_back(entry.first);
        }
        return result;
    }

    std::vector<V> values() const {
        std::vector<V> result;
        result.reserve(this->size());
        for (const Entry& entry : *this) {
            result.push_back(entry.second);
        }
        return result;
    }

    /// Equal entries, in any order.
    bool operator==(const OrderedMap& other) const {
        for (const auto& [key, value] : *this) {
            const V* otherValue = other.find(key);
            if (!otherValue || !(*otherValue == value)) {
                return false;
            }
        }
        return this->size() == other.size();
    }

private:
    static V* valueOf(Entry* entry) { return entry ? &entry->second : nullptr; }

    V& required(const K& key) const {
        Entry* entry = this->findEntry(key);
        if (!entry) {
            ContainerErrors::keyNotFound(ContainerErrors::keyText(key));
        }
        return entry->second;
    }

    V& addAbsent(const K& key, V value) {
        return this->addEntry(key, std::make_unique<Entry>(key, std::move(value))).second;
    }
};

/// A set that is walked in the same order as an OrderedMap.
template <class T>
class OrderedSet : public SlotTable<T, const T> {
public:
    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> values) : OrderedSet(values.begin(), values.end()) {}
    template <std::input_iterator It>
    OrderedSet(It first, It last) {
        for (; first != last; ++first) {
            add(*first);
        }
    }

    /// False when the value is present already.
    bool add(const T& value) {
        if (this->contains(value)) {
            return false;
        }
        this->addEntry(value, std::make_unique<const T>(value));
        return true;
    }

    std::vector<T> values() const { return std::vector<T>(this->begin(), this->end()); }

    /// Equal values, in any order.
    bool operator==(const OrderedSet& other) const {
        for (const T& value : *this) {
            if (!other.contains(value)) {
                return false;
            }
        }
        return this->size() == other.size();
    }
};

} // namespace ZuEngine
