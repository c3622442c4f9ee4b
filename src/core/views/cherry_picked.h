#pragma once

#include "core/observable/mutable_map.h"
#include "core/observable/mutable_seq.h"

namespace ZuEngine {

namespace detail {
/// Logs a key picked twice, out of line so that the log stays out of this header.
void logDuplicatePick(const std::string& keyText);
} // namespace detail

/// The source's entries for a fixed list of keys.
template <class K, class V>
class CherryPickedManyMap final : public MapMutation<K, V> {
public:
    CherryPickedManyMap(Map<K, V>& source, const std::vector<K>& pickedKeys) {
        for (const K& key : pickedKeys) {
            if (!picked.add(key))
                detail::logDuplicatePick(ContainerErrors::keyText(key));
            else if (auto value = source.tryGetValue(key))
                this->add(key, *std::move(value));
        }
        const auto take = [this](const K& key, const V& value, const auto&...) {
            if (picked.contains(key))
                this->upsert(key, value);
        };
        this->follow(
            source, take, [this](const K& key, const V&) { this->removeIfPresent(key); }, take);
    }

private:
    OrderedSet<K> picked;
};

/// The source's elements at a fixed list of indexes, `T{}` for those beyond its end. It announces only updates.
template <class T>
class CherryPickedManySeq final : public SeqMutation<T> {
public:
    CherryPickedManySeq(SeqPtr<T> shown, std::vector<int> picks) : source(std::move(shown)), indices(std::move(picks)) {
        for (const int index : indices)
            this->add(elementAt(index));
        this->follow(
            *source, [this](int index, const T&) { refreshPicks(index, source->count() - 1); },
            [this](int index, const T&) { refreshPicks(index, source->count()); },
            [this](int index, const T&, const T&) { refreshPicks(index, index); });
    }

private:
    T elementAt(int index) const { return index < source->count() ? source->at(index) : T{}; }

    void refreshPicks(int first, int last) {
        for (int i = 0; i < this->count(); ++i)
            if (first <= indices[i] && indices[i] <= last)
                this->update(i, elementAt(indices[i]));
    }

    SeqPtr<T> source;
    std::vector<int> indices;
};

template <class K, class V>
auto Map<K, V>::cherryPickMany(const std::vector<K>& pickedKeys) {
    return MapPtr<K, V>(std::make_shared<CherryPickedManyMap<K, V>>(*this, pickedKeys));
}

template <class T>
auto Seq<T>::cherryPickMany(std::vector<int> indices) {
    return SeqPtr<T>(std::make_shared<CherryPickedManySeq<T>>(this->share(this), std::move(indices)));
}

} // namespace ZuEngine
