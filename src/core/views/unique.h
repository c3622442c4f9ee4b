/*
 * Turns sequences into sets, and sets into sequences of looked-up values. UniqueSeq reads its
 * elements through the source and keeps a separate set of the results, which answers `contains`
 * and exposes duplicates. LookUpSeq stores the values it shows and follows two sources: changes of
 * the map rewrite values in place, while changes of the key set insert, remove or replace
 * positions. Its own key list must stay parallel to its values, because a map change is placed by
 * searching that list.
 */
#pragma once

#include "core/containers/ordered_map.h"
#include "core/observable/elements.h"
#include "core/observable/map.h"

namespace ZuEngine {

/// Presents a function of a sequence's elements as a set. It removes no duplicates: that the results are distinct is
/// the caller's promise, and a breach is an error.
template <class A, class T>
class UniqueSeq final : public Set<T> {
public:
    // Since mapFn runs again on each read and when an element leaves, it must give equal results
    // for the same element. Each handler updates `members` before it announces, so `contains`
    // already agrees with the change when listeners hear of it.
    UniqueSeq(SeqPtr<A> shown, std::function<T(const A&)> fn) : source(std::move(shown)), mapFn(std::move(fn)) {
        for (const A& value : *source)
            enter(mapFn(value));
        this->follow(
            *source, [this](int index, const A& value) { this->announceAdded(index, enter(mapFn(value))); },
            [this](int index, const A& old) { this->announceRemoved(index, leave(mapFn(old))); },
            [this](int index, const A& value, const A& old) { handleUpdated(index, value, old); });
    }

    int count() const override { return source->count(); }
    T at(int index) const override { return mapFn(source->at(index)); }
    bool contains(const T& value) const override { return members.contains(value); }

private:
    // Returns the element so that a handler can register and announce the same result with one
    // call of mapFn.
    T enter(T element) {
        if (!members.add(element))
            this->throwAlreadyInSet(ContainerErrors::keyText(element));
        return element;
    }

    T leave(T element) {
        if (!members.erase(element))
            this->throwNotInSet(ContainerErrors::keyText(element));
        return element;
    }

    // The results must be distinct after every single update, not just at the end of a series:
    // turning [1, 2] into [2, 1] by two updates fails at the first, as 2 is still a member. Equal
    // results leave `members` alone, but the update is still announced.
    void handleUpdated(int index, const A& value, const A& oldValue) {
        const T element = mapFn(value);
        const T old = mapFn(oldValue);
        if (!(element == old)) {
            leave(old);
            enter(element);
        }
        this->announceUpdated(index, element, old);
    }

    SeqPtr<A> source;
    std::function<T(const A&)> mapFn;
    OrderedSet<T> members;
};

/// A map's values for the keys of a set, in the set's order; `V{}` where the map lacks the key.
template <class K, class V>
class LookUpSeq final : public SeqMutation<V> {
public:
    LookUpSeq(MapPtr<K, V> values, Set<K>& keySet) : source(std::move(values)), shownKeys(keySet.toVector()) {
        for (const K& key : shownKeys)
            this->add(source->valueOr(key));
        // The trailing parameter pack lets one lambda serve both additions, which bring no old
        // value, and updates, which do.
        const auto write = [this](const K& key, const V& value, const auto&...) { writeIfShown(key, value); };
        this->follow(
            *source, write, [this](const K& key, const V&) { writeIfShown(key, V{}); }, write);
        this->follow(
            keySet, [this](int index, const K& key) { handleKeyAdded(index, key); },
            [this](int index, const K&) { handleKeyRemoved(index); },
            [this](int index, const K& key, const K&) { handleKeyUpdated(index, key); });
    }

private:
    // Keys of the map that are not shown are ignored. The search is linear in the number of shown
    // keys and stops at the first match, which is enough because a set holds a key once.
    void writeIfShown(const K& key, const V& value) {
        if (const auto found = std::find(shownKeys.begin(), shownKeys.end(), key); found != shownKeys.end())
            this->update(static_cast<int>(found - shownKeys.begin()), value);
    }

    void handleKeyAdded(int index, const K& key) {
        this->checkIndex(index, this->count() + 1);
        // Read before either list grows, so a lookup that throws leaves keys and values equally
        // long.
        V value = source->valueOr(key);
        shownKeys.insert(shownKeys.begin() + index, key);
        this->insert(index, std::move(value));
    }

    void handleKeyRemoved(int index) {
        this->checkIndex(index, this->count());
        shownKeys.erase(shownKeys.begin() + index);
        this->removeAt(index);
    }

    void handleKeyUpdated(int index, const K& key) {
        this->checkIndex(index, this->count());
        // The exchange stores the new key in any case and yields the former one; the value is
        // looked up again only if the two differ.
        if (!(std::exchange(shownKeys[index], key) == key))
            this->update(index, source->valueOr(key));
    }

    MapPtr<K, V> source;
    std::vector<K> shownKeys; // the set itself can be a change ahead when it derives from the map
};

template <class T>
template <class F>
auto Seq<T>::asUniqueSet(F mapFn) {
    using B = elements::Result<F, T>;
    return SetPtr<B>(std::make_shared<UniqueSeq<T, B>>(this->share(this), std::move(mapFn)));
}

template <class T>
auto Seq<T>::asUniqueSet() {
    return asUniqueSet(std::identity());
}

template <class T>
template <class Source>
auto Set<T>::lookup(const std::shared_ptr<Source>& map) {
    using V = typename Source::Value;
    // The value type is taken from the map's own class, so any map pointer that converts to
    // `MapPtr<T, V>` will do.
    return SeqPtr<V>(std::make_shared<LookUpSeq<T, V>>(map, *this));
}

} // namespace ZuEngine
