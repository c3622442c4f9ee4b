/*
 * Presents a collection under keys computed from its values, or from the keys it already has.
 * IndexedCollection keeps entries of its own: its constructor adds the initial values, then
 * follows the source and turns each change there into an add, update or remove here. KeyMappedMap
 * stores no entries and instead translates between the two key types on each read and
 * announcement. The functions at the end hand the new view a shared pointer to its source, which
 * it needs later to pass on the source's values.
 */
#pragma once

#include "core/observable/map_sequences.h"
#include "core/observable/mutable_map.h"
#include "core/views/mapped.h"

namespace ZuEngine {

/// The source's values under a key computed from each. Keys must be unique; a change of key is announced as a removal
/// and an addition. `values()` is the source's own sequence, in the source's order.
template <class SourceKey, class K, class V>
class IndexedCollection : public MapMutation<K, V> {
protected:
    // The initial values are a separate argument because a subclass's `source` member is not yet
    // set while this constructor runs. The handlers ignore the source's key and compute theirs
    // from the value, so indexFn must give a leaving value the same key as when it entered;
    // otherwise the removal goes to a wrong key.
    IndexedCollection(ChangeEvents<SourceKey, V>& source, const std::vector<V>& initial, std::function<K(const V&)> fn)
        : indexFn(std::move(fn)) {
        for (const V& value : initial)
            this->add(indexFn(value), value);
        this->follow(
            source, [this](const SourceKey&, const V& value) { this->add(indexFn(value), value); },
            [this](const SourceKey&, const V& old) { this->remove(indexFn(old)); },
            [this](const SourceKey&, const V& value, const V& old) { handleUpdated(value, old); });
    }

private:
    // Both keys are computed before anything changes. If they are equal, the entry is updated in
    // place; if the key goes from 3 to 5, the entry under 3 is removed first and the value is then
    // added under 5.
    void handleUpdated(const V& value, const V& old) {
        const K oldKey = indexFn(old);
        const K key = indexFn(value);
        if (key == oldKey)
            return this->update(key, value);
        this->remove(oldKey);
        this->add(key, value);
    }

    std::function<K(const V&)> indexFn;
};

template <class K, class V>
class IndexedSeq final : public IndexedCollection<int, K, V> {
public:
    // The base class is initialised before the member `source`, so `indexed` is still set when it
    // is dereferenced and is moved from only afterwards.
    IndexedSeq(SeqPtr<V> indexed, std::function<K(const V&)> indexFn)
        : IndexedCollection<int, K, V>(*indexed, indexed->toVector(), std::move(indexFn)), source(std::move(indexed)) {}

private:
    SeqPtr<V> borrowValues() override { return source; }

    SeqPtr<V> source;
};

template <class SourceKey, class K, class V>
class ReIndexedMap final : public IndexedCollection<SourceKey, K, V> {
public:
    ReIndexedMap(MapPtr<SourceKey, V> indexed, std::function<K(const V&)> indexFn)
        : IndexedCollection<SourceKey, K, V>(*indexed, indexed->valueList(), std::move(indexFn)),
          source(std::move(indexed)) {}

private:
    SeqPtr<V> borrowValues() override { return source->values(); }

    MapPtr<SourceKey, V> source;
};

/// A map under other keys, without a copy. The two functions must be each other's inverse on the keys that occur.
template <class SourceKey, class K, class V>
class KeyMappedMap final : public Map<K, V> {
public:
    KeyMappedMap(MapPtr<SourceKey, V> shown, std::function<K(const SourceKey&)> fn,
                 std::function<SourceKey(const K&)> inverseFn)
        : source(std::move(shown)), keyMap(std::move(fn)), inverseKeyMap(std::move(inverseFn)) {
        this->follow(
            *source, [this](const SourceKey& key, const V& value) { this->announceAdded(keyMap(key), value); },
            [this](const SourceKey& key, const V& old) { this->announceRemoved(keyMap(key), old); },
            [this](const SourceKey& key, const V& value, const V& old) {
                this->announceUpdated(keyMap(key), value, old);
            });
    }

    int count() const override { return source->count(); }
    // Lookups go through the inverse: if keys are shown as k + 10, asking for 13 asks the source
    // for 3. With a wrong inverse they would disagree with forEach, which uses the forward
    // function.
    bool containsKey(const K& key) const override { return source->containsKey(inverseKeyMap(key)); }
    std::optional<V> tryGetValue(const K& key) const override { return source->tryGetValue(inverseKeyMap(key)); }

    void forEach(const typename Map<K, V>::Visitor& visit) const override {
        source->forEach([&](const SourceKey& key, const V& value) { visit(keyMap(key), value); });
    }

private:
    SeqPtr<K> borrowKeys() override { return source->keys()->map(keyMap); }
    SeqPtr<V> borrowValues() override { return source->values(); }

    // The lambda carries its own copy of keyMap instead of `this`, so the mapped pairs do not
    // reach back into this view for it.
    SeqPtr<std::pair<K, V>> borrowPairs() override {
        return source->pairs()->map([keyMap = keyMap](const std::pair<SourceKey, V>& pair) {
            return std::pair<K, V>{keyMap(pair.first), pair.second};
        });
    }

    MapPtr<SourceKey, V> source;
    std::function<K(const SourceKey&)> keyMap;
    std::function<SourceKey(const K&)> inverseKeyMap;
};

template <class T>
template <class F>
auto Seq<T>::indexBy(F indexFn) {
    using K = elements::Result<F, T>;
    return MapPtr<K, T>(std::make_shared<IndexedSeq<K, T>>(this->share(this), std::move(indexFn)));
}

template <class K, class V>
template <class F>
auto Map<K, V>::reIndexBy(F indexFn) {
    using NewKey = elements::Result<F, V>;
    return MapPtr<NewKey, V>(std::make_shared<ReIndexedMap<K, NewKey, V>>(this->share(this), std::move(indexFn)));
}

template <class K, class V>
template <class F, class Inverse>
auto Map<K, V>::mapKey(F keyMap, Inverse inverseKeyMap) {
    using NewKey = elements::Result<F, K>;
    return MapPtr<NewKey, V>(
        std::make_shared<KeyMappedMap<K, NewKey, V>>(this->share(this), std::move(keyMap), std::move(inverseKeyMap)));
}

} // namespace ZuEngine
