#pragma once

// The live sequences of a map: what its `keys()`, `values()` and `pairs()` hand out. Kept apart from the map itself so
// that the many headers which only hold or pass maps do without the sequences' machinery.

#include "core/observable/elements.h"
#include "core/observable/map.h"
#include "core/observable/mutable_seq.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace ZuEngine {

template <class K, class V>
template <class T>
class Map<K, V>::LiveSeq final : public SeqMutation<T>, public Follower {
public:
    LiveSeq(const Map& map, Slot kind, Projection<T> projection)
        : SeqMutation<T>(map.snapshot(projection)), owners(map.keyList()), slot(kind), project(projection) {
        this->setOwner(map);
    }

    void enter(const K& key, const V& value) override {
        owners.push_back(key);
        this->add(project(key, value));
    }

    void match(const K& key, const std::optional<V>& value) override {
        int index = static_cast<int>(std::find(owners.begin(), owners.end(), key) - owners.begin());
        if (index == this->count()) {
            if (value)
                enter(key, *value);
            return;
        }
        if (slot == valuesSlot)
            index = claimFirstEqual(index);
        if (!value) {
            owners.erase(owners.begin() + index);
            this->removeAt(index);
        } else if (slot != keysSlot) {
            this->update(index, project(key, *value));
        }
    }

private:
    /// Equal values are interchangeable, and it is the first of them that changes.
    int claimFirstEqual(int index) {
        if constexpr (std::same_as<T, V> && elements::hasEquality<V>) {
            if (const int first = this->indexOf(this->at(index)); first >= 0 && first < index) {
                std::iter_swap(owners.begin() + first, owners.begin() + index);
                return first;
            }
        }
        return index;
    }

    std::vector<K> owners; // the key that each element stands for
    Slot slot;
    Projection<T> project;
};

} // namespace ZuEngine
