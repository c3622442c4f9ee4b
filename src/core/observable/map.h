#pragma once

#include "core/containers/container_errors.h"
#include "core/observable/change_events.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ZuEngine {

/// A read-only dictionary that announces every change.
///
/// `keys()`, `values()` and `pairs()` are live sequences. Each starts in the dictionary's order when first asked for,
/// appends new entries, hears of a change before the map's own listeners do, and keeps the map alive. The operations
/// that return `auto` make views, and are defined as those of `Seq` are.
template <class K, class V>
class Map : public ChangeEvents<K, V> {
public:
    using Key = K;
    using Value = V;
    using Entry = std::pair<K, V>;
    using Visitor = std::function<void(const K&, const V&)>;

    virtual int count() const = 0;
    virtual bool containsKey(const K& key) const = 0;
    virtual std::optional<V> tryGetValue(const K& key) const = 0;
    /// Visits the entries in the dictionary's order. The visitor must not change the map: walk `entries()` for that.
    virtual void forEach(const Visitor& visit) const = 0;

    /// Throws when the key is absent.
    virtual V at(const K& key) const {
        auto value = tryGetValue(key);
        if (!value)
            ContainerErrors::keyNotFound(ContainerErrors::keyText(key));
        return *std::move(value);
    }

    bool empty() const { return count() == 0; }
    V valueOr(const K& key, V fallback = {}) const { return tryGetValue(key).value_or(std::move(fallback)); }

    /// Copies of the present content, in the dictionary's order.
    std::vector<Entry> entries() const { return snapshot<Entry>(&both); }
    std::vector<K> keyList() const { return snapshot<K>(&keyOnly); }
    std::vector<V> valueList() const { return snapshot<V>(&valueOnly); }

    SeqPtr<K> keys() { return sequence<K>(keysSlot, &Map::borrowKeys, &keyOnly); }
    SeqPtr<V> values() { return sequence<V>(valuesSlot, &Map::borrowValues, &valueOnly); }
    SeqPtr<Entry> pairs() { return sequence<Entry>(pairsSlot, &Map::borrowPairs, &both); }

    // core/views/mapped.h
    template <class F>
    auto mapValue(F mapFn);

    // core/views/casted.h
    template <class Base>
    auto castTo();
    template <class Derived>
    auto castToCovariant();

    // core/views/filtered.h
    auto filterBy(std::function<bool(const V&)> filter);

    // core/views/combined_maps.h
    auto exclude(SetPtr<K> excludedKeys);
    auto exclude(std::vector<K> excludedKeys);
    auto intersect(SetPtr<K> includedKeys);
    auto intersect(std::vector<K> includedKeys);
    auto fallbackTo(MapPtr<K, V> fallback);
    auto fallbackTo(std::vector<Entry> fallback);
    template <class Other>
    auto aggregate(const std::shared_ptr<Other>& other);
    template <class Other, class FA, class FB, class FAB>
    auto aggregate(const std::shared_ptr<Other>& other, FA onlyHere, FB onlyThere, FAB inBoth);

    // core/views/indexed.h
    template <class F, class Inverse>
    auto mapKey(F keyMap, Inverse inverseKeyMap);
    template <class F>
    auto reIndexBy(F indexFn);

    // core/views/cherry_picked.h
    auto cherryPickMany(const std::vector<K>& pickedKeys);

    // core/observable/pickers.h
    auto cherryPick(K key);

protected:
    /// A view may hand out sequences derived from its source's instead of keeping its own.
    virtual SeqPtr<K> borrowKeys() { return nullptr; }
    virtual SeqPtr<V> borrowValues() { return nullptr; }
    virtual SeqPtr<Entry> borrowPairs() { return nullptr; }

    void announceAdded(const K& key, const V& value) { announce({key, value, std::nullopt}); }
    void announceRemoved(const K& key, const V& old) { announce({key, std::nullopt, old}); }
    void announceUpdated(const K& key, const V& value, const V& old) { announce({key, value, old}); }

private:
    using Events = ChangeEvents<K, V>;
    template <class T>
    using Projection = T (*)(const K&, const V&);
    enum Slot { keysSlot, valuesSlot, pairsSlot, slotCount };

    struct Change {
        K key;
        std::optional<V> value;
        std::optional<V> old;
    };

    /// Hides a live sequence's type, so that a map compiles only the sequences it is asked for.
    struct Follower {
        virtual ~Follower() = default;
        virtual void enter(const K& key, const V& value) = 0;
        /// Makes the key's element stand for the value, or for its absence.
        virtual void match(const K& key, const std::optional<V>& value) = 0;
    };

    /// Defined in "core/observable/map_sequences.h", which a source that asks for `keys()`, `values()` or `pairs()`
    /// includes (collections.h brings it).
    template <class T>
    class LiveSeq;

    static K keyOnly(const K& key, const V&) { return key; }
    static V valueOnly(const K&, const V& value) { return value; }
    static Entry both(const K& key, const V& value) { return {key, value}; }

    template <class T>
    std::vector<T> snapshot(Projection<T> project) const {
        std::vector<T> copy;
        copy.reserve(count());
        forEach([&](const K& key, const V& value) { copy.push_back(project(key, value)); });
        return copy;
    }

    template <class T>
    SeqPtr<T> sequence(Slot slot, SeqPtr<T> (Map::*borrow)(), Projection<T> project) {
        if (!followers[slot]) {
            if (auto known = borrowed[slot].lock())
                return std::static_pointer_cast<Seq<T>>(known);
            if (auto made = (this->*borrow)()) {
                borrowed[slot] = made;
                return made;
            }
            followers[slot] = std::make_unique<LiveSeq<T>>(*this, slot, project);
        }
        return this->share(static_cast<LiveSeq<T>*>(followers[slot].get()));
    }

    void announce(Change change) {
        if (!followers[keysSlot] && !followers[valuesSlot] && !followers[pairsSlot])
            return fire(change);

        const auto pinned = this->pin();
        GatheredFailures failures;
        unfired.push_back(change);
        const bool nested = std::exchange(updatingFollowers, true);
        updateFollowers(change, failures, nested);
        updatingFollowers = nested;
        // A change made by a sequence's listener waits for the one that caused it, lest the older value come last.
        while (!nested && !unfired.empty()) {
            const Change next = std::move(unfired.front());
            unfired.erase(unfired.begin());
            failures.attempt([&] { fire(next); });
        }
        failures.throwIfAny();
    }

    /// `nested`: a sequence's listener made this change, so the sequences after that one have not yet heard of the
    /// change that they are following, and may still hold an entry that it removed.
    void updateFollowers(const Change& change, GatheredFailures& failures, bool nested) {
        this->advanceRevision();
        const auto revision = this->revision();
        // A sequence that a listener builds meanwhile already holds the change.
        const std::array built{followers[keysSlot].get(), followers[valuesSlot].get(), followers[pairsSlot].get()};
        for (Follower* follower : built) {
            if (!follower)
                continue;
            failures.attempt([&] {
                if (this->revision() != revision)
                    follower->match(change.key, tryGetValue(change.key));
                else if (change.old || nested)
                    follower->match(change.key, change.value);
                else
                    follower->enter(change.key, *change.value);
            });
        }
    }

    void fire(const Change& change) {
        if (!change.old)
            Events::announceAdded(change.key, *change.value);
        else if (!change.value)
            Events::announceRemoved(change.key, *change.old);
        else
            Events::announceUpdated(change.key, *change.value, *change.old);
    }

    std::array<std::unique_ptr<Follower>, slotCount> followers;
    std::array<std::weak_ptr<Observable>, slotCount> borrowed;
    std::vector<Change> unfired;
    bool updatingFollowers = false;
};

} // namespace ZuEngine
