#pragma once

#include "core/observable/mutable_map.h"
#include "core/views/mapped_seq.h"

// The mapped sequences, and the map whose values are a function of another's.

namespace ZuEngine {

/// The source's keys, each with a function of its value, computed when the entry is added or updated.
template <class K, class A, class B>
class ValueMappedMap final : public MapMutation<K, B> {
public:
    ValueMappedMap(Map<K, A>& source, std::function<B(const A&)> fn) : mapFn(std::move(fn)) {
        const auto handleAdded = [this](const K& key, const A& value) { this->add(key, mapFn(value)); };
        source.forEach(handleAdded);
        this->follow(
            source, handleAdded, [this](const K& key, const A&) { this->remove(key); },
            [this](const K& key, const A& value, const A&) { this->update(key, mapFn(value)); });
    }

private:
    std::function<B(const A&)> mapFn;
};

template <class K, class V>
template <class F>
auto Map<K, V>::mapValue(F mapFn) {
    using B = elements::Result<F, V>;
    return MapPtr<K, B>(std::make_shared<ValueMappedMap<K, V, B>>(*this, std::move(mapFn)));
}

} // namespace ZuEngine
