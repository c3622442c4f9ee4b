#pragma once

#include "core/observable/mutable_map.h"

namespace ZuEngine {

namespace detail {
/// Throws the `InvalidOperationException` of an update that changed the record's key.
[[noreturn]] void throwKeyChangedByUpdate();
} // namespace detail

/// An observable dictionary that computes each key from the value: the usual store of game records. A record is never
/// changed in place but replaced whole, so that listeners get the previous one intact.
template <class K, class V>
class KeyedSet final : public MapMutation<K, V> {
    using Base = MapMutation<K, V>;

public:
    using KeyFn = std::function<K(const V&)>;

    static KeyedSetPtr<K, V> create(KeyFn keyFn) { return std::make_shared<KeyedSet>(std::move(keyFn)); }

    static KeyedSetPtr<K, V> create(std::vector<V> initial, KeyFn keyFn) {
        auto set = create(std::move(keyFn));
        set->addRange(std::move(initial));
        return set;
    }

    explicit KeyedSet(KeyFn keyFunction) : keyFn(std::move(keyFunction)) {}

    K keyOf(const V& value) const { return keyFn(value); }

    void add(const V& value) { Base::add(keyOf(value), value); }
    void update(const V& value) { Base::update(keyOf(value), value); }
    void upsert(const V& value) { Base::upsert(keyOf(value), value); }

    void remove(const K& key) { Base::remove(key); }

    /// Removes whatever is stored under the value's key.
    void remove(const V& value) requires(!std::same_as<K, V>) { Base::remove(keyOf(value)); }

    /// Replaces a record by a copy that `edit` has changed. When the values are shared pointers, `edit` is given the
    /// copied record itself: what its `clone()` returns a pointer to, if it has one, or else a plain copy.
    template <class Edit>
    void update(K key, Edit edit) {
        const V copy = editedCopy(this->at(key), edit);
        if (!(keyOf(copy) == key))
            detail::throwKeyChangedByUpdate();
        Base::update(std::move(key), copy);
    }

    void addRange(std::vector<V> added) {
        const auto pinned = this->pin();
        for (const V& value : added)
            add(value);
    }

    void upsertRange(std::vector<V> changed) {
        const auto pinned = this->pin();
        for (const V& value : changed)
            upsert(value);
    }

    void removeRange(std::vector<K> removedKeys) {
        const auto pinned = this->pin();
        for (const K& key : removedKeys)
            Base::remove(key);
    }

    using Base::clear;
    using Base::ensureCapacity;
    using Base::removeIfPresent;

private:
    template <class Edit>
    static V editedCopy(V value, Edit& edit) {
        if constexpr (requires { *value->clone(); }) {
            auto copy = value->clone();
            edit(*copy);
            return copy;
        } else if constexpr (requires { typename V::element_type; }) {
            using Record = std::remove_const_t<typename V::element_type>;
            static_assert(!std::is_polymorphic_v<Record> || std::is_final_v<Record>, "a copy would slice: add clone()");
            auto copy = std::make_shared<Record>(*value);
            edit(*copy);
            return copy;
        } else {
            edit(value);
            return value;
        }
    }

    KeyFn keyFn;
};

} // namespace ZuEngine
