#pragma once

#include "core/observable/mutable_map.h"
#include "core/observable/mutable_seq.h"

#include <algorithm>

namespace ZuEngine {

/// The elements that pass a test, in the source's order. An element is tested only when it is added or updated: when
/// the criterion itself changes, make a new view.
template <class T>
class FilteredSeq final : public SeqMutation<T> {
public:
    FilteredSeq(Seq<T>& source, typename Seq<T>::Predicate test) : filter(std::move(test)) {
        for (int i = 0; i < source.count(); ++i)
            handleOnAdded(i, source.at(i));
        this->follow(
            source, [this](int index, const T& value) { handleOnAdded(index, value); },
            [this](int index, const T&) { handleOnRemoved(index); },
            [this](int index, const T& value, const T&) { handleOnUpdated(index, value); });
    }

private:
    int sourceCount() const { return static_cast<int>(filterResults.size()); }

    /// Where the source's element at `index` stands, or would stand, in the view.
    int getRealIndex(int index) const {
        if (index == sourceCount())
            return this->count();
        return static_cast<int>(std::count(filterResults.begin(), filterResults.begin() + index, true));
    }

    void handleOnAdded(int index, const T& value) {
        const bool passes = filter(value);
        this->checkIndex(index, sourceCount() + 1);
        const int position = passes ? getRealIndex(index) : -1;
        filterResults.insert(filterResults.begin() + index, passes);
        if (passes)
            this->insert(position, value);
    }

    void handleOnRemoved(int index) {
        this->checkIndex(index, sourceCount());
        const int position = filterResults[index] ? getRealIndex(index) : -1;
        filterResults.erase(filterResults.begin() + index);
        if (position >= 0)
            this->removeAt(position);
    }

    void handleOnUpdated(int index, const T& value) {
        const bool passes = filter(value);
        this->checkIndex(index, sourceCount());
        const bool passed = std::exchange(filterResults[index], passes);
        if (passed && passes)
            this->update(getRealIndex(index), value);
        else if (passed)
            this->removeAt(getRealIndex(index));
        else if (passes)
            this->insert(getRealIndex(index), value);
    }

    typename Seq<T>::Predicate filter;
    std::vector<char> filterResults; // one for each element of the source
};

/// The entries whose value passed a test when it was last added or updated.
template <class K, class V>
class FilteredMap final : public MapMutation<K, V> {
public:
    FilteredMap(Map<K, V>& source, std::function<bool(const V&)> test) : filter(std::move(test)) {
        const auto retest = [this](const K& key, const V& value, const auto&...) {
            if (filter(value))
                this->upsert(key, value);
            else
                this->removeIfPresent(key);
        };
        source.forEach(retest);
        this->follow(
            source, retest, [this](const K& key, const V&) { this->removeIfPresent(key); }, retest);
    }

private:
    std::function<bool(const V&)> filter;
};

template <class T>
auto Seq<T>::filterBy(Predicate filter) {
    return SeqPtr<T>(std::make_shared<FilteredSeq<T>>(*this, std::move(filter)));
}

template <class K, class V>
auto Map<K, V>::filterBy(std::function<bool(const V&)> filter) {
    return MapPtr<K, V>(std::make_shared<FilteredMap<K, V>>(*this, std::move(filter)));
}

} // namespace ZuEngine
