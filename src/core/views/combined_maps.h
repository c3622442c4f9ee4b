/*
 * Derives live maps from two inputs that it holds by pointer. The restricted, fallback and
 * aggregated maps store their own entries: each constructor copies the present state, then follows
 * both inputs, and where the other input matters a handler asks it for its current state before it
 * upserts or removes. The merged map stores no entries and passes reads and announcements through.
 * The `Map` methods at the end create these views, turning plain vectors into observable inputs
 * first.
 */
#pragma once

#include "core/observable/map_sequences.h"
#include "core/observable/mutable_map.h"
#include "core/observable/observable_set.h"
#include "core/throw_error.h"
#include "core/views/concatenated.h"

// The two inputs of these views often derive from one collection, so that one of them is a change ahead of its own
// announcement. The handlers therefore bring a key up to date rather than assume what the view holds.

namespace ZuEngine {

enum class KeySetRole { excluded, included };

/// The entries of a map whose keys are outside, or inside, a live set.
template <class K, class V>
class KeyRestrictedMap final : public MapMutation<K, V> {
public:
    KeyRestrictedMap(MapPtr<K, V> shown, SetPtr<K> set, KeySetRole setRole)
        : source(std::move(shown)), keySet(std::move(set)), role(setRole) {
        // The trailing pack takes the old value when there is one, so the same lambda serves the
        // first copy, additions and updates.
        const auto take = [this](const K& key, const V& value, const auto&...) {
            if (admits(key))
                this->upsert(key, value);
        };
        source->forEach(take);
        this->follow(
            *source, take, [this](const K& key, const V&) { this->removeIfPresent(key); }, take);

        // Additions to the set and removals from it share one handler, because the set's present
        // content and the role decide the outcome, not the kind of event.
        const auto handleKey = [this](int, const K& key) { reconsider(key); };
        this->follow(*keySet, handleKey, handleKey, [this](int, const K& key, const K& old) {
            // The key that leaves the view goes first, so the view does not hold both in between.
            // When the set's element a becomes b, an excluding view drops b and then regains a,
            // while an including view drops a and then gains b.
            const bool newKeyLeaves = role == KeySetRole::excluded;
            reconsider(newKeyLeaves ? key : old);
            reconsider(newKeyLeaves ? old : key);
        });
    }

private:
    // A key passes when its membership matches the role: for `excluded`, a key in the set gives
    // true == false, so it stays out.
    bool admits(const K& key) const { return keySet->contains(key) == (role == KeySetRole::included); }

    // Safe to repeat for a key already up to date. An entry that is present keeps its value, since
    // value changes arrive through the source's own events, and an admitted key that the source
    // lacks adds nothing.
    void reconsider(const K& key) {
        if (!admits(key))
            this->removeIfPresent(key);
        else if (auto value = source->tryGetValue(key); value && !this->containsKey(key))
            this->add(key, *std::move(value));
    }

    MapPtr<K, V> source;
    SetPtr<K> keySet;
    KeySetRole role;
};

/// Every key of two maps, with the child's value where it has one. A key passing from one to the other is an update.
template <class K, class V>
class FallBackMap final : public MapMutation<K, V> {
public:
    FallBackMap(MapPtr<K, V> main, MapPtr<K, V> reserve) : child(std::move(main)), fallback(std::move(reserve)) {
        const auto take = [this](const K& key, const V& value, const auto&...) { this->upsert(key, value); };
        // The test asks the child and not this view, because the view also holds keys that came
        // from the fallback, and those must still take its updates.
        const auto takeUnlessHidden = [this](const K& key, const V& value, const auto&...) {
            if (!child->containsKey(key))
                this->upsert(key, value);
        };
        // Runs when the child loses a key. With a = 1 in the child and a = 2 in the fallback, the
        // entry is upserted from 1 to 2 and never removed in between; without a fallback value it
        // goes.
        const auto fallBack = [this](const K& key, const V&) {
            if (auto value = fallback->tryGetValue(key))
                this->upsert(key, *std::move(value));
            else
                this->removeIfPresent(key);
        };
        // A key that the child still holds shows the child's value, so its loss from the fallback
        // changes nothing here.
        const auto dropUnlessHidden = [this](const K& key, const V&) {
            if (!child->containsKey(key))
                this->removeIfPresent(key);
        };
        child->forEach(take);
        fallback->forEach(takeUnlessHidden);
        this->follow(*child, take, fallBack, take);
        this->follow(*fallback, takeUnlessHidden, dropUnlessHidden, takeUnlessHidden);
    }

private:
    MapPtr<K, V> child;
    MapPtr<K, V> fallback;
};

/// Every key of two maps, with a value computed from the side, or the sides, that hold it.
template <class K, class A, class B, class V>
class AggregatedMap final : public MapMutation<K, V> {
public:
    AggregatedMap(MapPtr<K, A> first, MapPtr<K, B> second, std::function<V(const A&)> onlyA,
                  std::function<V(const B&)> onlyB, std::function<V(const A&, const B&)> inBoth)
        : mapA(std::move(first)), mapB(std::move(second)), mapAFunc(std::move(onlyA)), mapBFunc(std::move(onlyB)),
          mapABFunc(std::move(inBoth)) {
        // The announced values are ignored: the event only names the key, and `recompute` reads
        // both maps. A key in both is therefore computed twice while the view is built.
        const auto handleChange = [this](const K& key, const auto&...) { recompute(key); };
        mapA->forEach(handleChange);
        mapB->forEach(handleChange);
        this->follow(*mapA, handleChange, handleChange, handleChange);
        this->follow(*mapB, handleChange, handleChange, handleChange);
    }

private:
    // Picks the function by which sides hold the key now. With x = 1 in the first map and x = 2 in
    // the second, the value is `mapABFunc(1, 2)`; once the second loses x it becomes
    // `mapAFunc(1)`, and once the first loses it too the entry is removed.
    void recompute(const K& key) {
        const auto a = mapA->tryGetValue(key);
        const auto b = mapB->tryGetValue(key);
        if (a && b)
            this->upsert(key, mapABFunc(*a, *b));
        else if (a)
            this->upsert(key, mapAFunc(*a));
        else if (b)
            this->upsert(key, mapBFunc(*b));
        else
            this->removeIfPresent(key);
    }

    MapPtr<K, A> mapA;
    MapPtr<K, B> mapB;
    std::function<V(const A&)> mapAFunc;
    std::function<V(const B&)> mapBFunc;
    std::function<V(const A&, const B&)> mapABFunc;
};

/// Two maps with disjoint keys as one, without a copy. A key in both is looked up in the first, but counted, listed
/// and announced for each.
template <class K, class V>
class MergedMap final : public Map<K, V> {
public:
    MergedMap(MapPtr<K, V> first, MapPtr<K, V> second) : m1(std::move(first)), m2(std::move(second)) {
        this->relay(*m1);
        this->relay(*m2);
    }

    int count() const override { return m1->count() + m2->count(); }
    bool containsKey(const K& key) const override { return m1->containsKey(key) || m2->containsKey(key); }
    std::optional<V> tryGetValue(const K& key) const override {
        // A key in neither map is passed to the second, whose empty answer is returned.
        return (m1->containsKey(key) ? m1 : m2)->tryGetValue(key);
    }

    void forEach(const typename Map<K, V>::Visitor& visit) const override {
        m1->forEach(visit);
        m2->forEach(visit);
    }

private:
    // The first map's values come before the second's, in line with `forEach`.
    SeqPtr<V> borrowValues() override { return m1->values()->join(m2->values()); }
    SeqPtr<K> borrowKeys() override { refuse(); }
    SeqPtr<std::pair<K, V>> borrowPairs() override { refuse(); }

    // Being `[[noreturn]]`, it lets the borrowing methods above end without a return value.
    [[noreturn]] static void refuse() {
        throwError<NotSupportedException>("Currently not supported, can be implemented if required.");
    }

    MapPtr<K, V> m1;
    MapPtr<K, V> m2;
};

template <class K, class V>
auto Map<K, V>::exclude(SetPtr<K> excludedKeys) {
    return MapPtr<K, V>(
        std::make_shared<KeyRestrictedMap<K, V>>(this->share(this), std::move(excludedKeys), KeySetRole::excluded));
}

template <class K, class V>
auto Map<K, V>::exclude(std::vector<K> excludedKeys) {
    // The set made here is handed only to the view, so the excluded keys stay as given.
    return exclude(ObservableSet<K>::create(std::move(excludedKeys)));
}

template <class K, class V>
auto Map<K, V>::intersect(SetPtr<K> includedKeys) {
    return MapPtr<K, V>(
        std::make_shared<KeyRestrictedMap<K, V>>(this->share(this), std::move(includedKeys), KeySetRole::included));
}

template <class K, class V>
auto Map<K, V>::intersect(std::vector<K> includedKeys) {
    return intersect(ObservableSet<K>::create(std::move(includedKeys)));
}

template <class K, class V>
auto Map<K, V>::fallbackTo(MapPtr<K, V> fallback) {
    return MapPtr<K, V>(std::make_shared<FallBackMap<K, V>>(this->share(this), std::move(fallback)));
}

template <class K, class V>
auto Map<K, V>::fallbackTo(std::vector<Entry> fallback) {
    return fallbackTo(MutableMap<K, V>::create(std::move(fallback)));
}

template <class K, class V>
template <class Other, class FA, class FB, class FAB>
auto Map<K, V>::aggregate(const std::shared_ptr<Other>& other, FA onlyHere, FB onlyThere, FAB inBoth) {
    using B = typename Other::Value;
    using Joined = elements::Result<FAB, V, B>;
    // The result of `inBoth` sets the view's value type, and the results of the other two
    // functions must convert to it.
    return MapPtr<K, Joined>(std::make_shared<AggregatedMap<K, V, B, Joined>>(
        this->share(this), other, std::move(onlyHere), std::move(onlyThere), std::move(inBoth)));
}

/// Each value is the pair of both sides, the missing one default-constructed.
template <class K, class V>
template <class Other>
auto Map<K, V>::aggregate(const std::shared_ptr<Other>& other) {
    using B = typename Other::Value;
    // Both value types need a default constructor, as either side can be missing: with int values,
    // a key found only here with 5 gives the pair 5, 0.
    return aggregate(
        other,
        [](const V& a) {
            return std::pair<V, B>{a, B{}};
        },
        [](const B& b) {
            return std::pair<V, B>{V{}, b};
        },
        [](const V& a, const B& b) {
            return std::pair<V, B>{a, b};
        });
}

} // namespace ZuEngine
