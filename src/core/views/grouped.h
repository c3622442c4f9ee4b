#pragma once

#include "core/observable/mutable_map.h"
#include "core/observable/referenced_seq.h"
#include "core/views/filtered.h"

namespace ZuEngine {

/// A map from each key that has elements to the live sequence of those elements.
///
/// A key's group is made once and kept while the key comes and goes, and `at` answers for any key, with an empty group
/// if need be. A group does not hold its grouping: it follows the source by itself.
template <class K, class V>
class Group : public MapMutation<K, SeqPtr<V>> {
public:
    SeqPtr<V> at(const K& key) const final {
        if (const SeqPtr<V>* group = kept.find(key))
            return *group;
        // Making a group on demand is caching: nothing that can be read from the map changes.
        return kept.add(key, const_cast<Group*>(this)->newGroup(key));
    }

    /// Derives a sequence from each group, once for each key, and keeps it as the groups are kept.
    template <class F>
    auto mapValue(F mapFn);

protected:
    virtual SeqPtr<V> newGroup(const K& key) = 0;

    void enter(const K& key) {
        if (!this->containsKey(key))
            this->add(key, at(key));
    }

private:
    mutable OrderedMap<K, SeqPtr<V>> kept;
};

/// Groups a sequence by a key of its elements; each group is a filtered view of the whole source.
template <class K, class V>
class GroupImpl final : public Group<K, V> {
public:
    GroupImpl(SeqPtr<V> grouped, std::function<K(const V&)> keyFn)
        : source(std::move(grouped)), selector(std::move(keyFn)) {
        for (const V& value : *source)
            this->enter(selector(value));
        this->follow(
            *source, [this](int, const V& value) { this->enter(selector(value)); }, {},
            [this](int, const V& value, const V& old) {
                const K oldKey = selector(old);
                if (const K key = selector(value); !(key == oldKey))
                    this->enter(key);
            });
    }

private:
    SeqPtr<V> newGroup(const K& key) override {
        const auto belongs = [selector = selector, key](const V& value) { return selector(value) == key; };
        const auto group = std::make_shared<ReferencedSeq<V>>(source->filterBy(belongs));
        // As the group's first listener, the grouping drops the key before anyone hears of the last element leaving.
        const auto leaveIfEmptied = [this, key, &members = *group](int, const V&) {
            if (members.empty())
                this->removeIfPresent(key);
        };
        this->follow(*group, {}, leaveIfEmptied, {});
        return group;
    }

    SeqPtr<V> source;
    std::function<K(const V&)> selector;
};

/// The keys of another grouping, each with a sequence derived from its group.
template <class K, class A, class B>
class ValueMappedGroup final : public Group<K, B> {
public:
    ValueMappedGroup(GroupPtr<K, A> groups, std::function<SeqPtr<B>(const SeqPtr<A>&)> fn)
        : source(std::move(groups)), mapFn(std::move(fn)) {
        const auto handleOnAdded = [this](const K& key, const SeqPtr<A>&) { this->enter(key); };
        source->forEach(handleOnAdded);
        this->follow(*source, handleOnAdded, [this](const K& key, const SeqPtr<A>&) { this->removeIfPresent(key); },
                     {});
    }

private:
    SeqPtr<B> newGroup(const K& key) override { return mapFn(source->at(key)); }

    GroupPtr<K, A> source;
    std::function<SeqPtr<B>(const SeqPtr<A>&)> mapFn;
};

template <class K, class V>
template <class F>
auto Group<K, V>::mapValue(F mapFn) {
    using B = typename elements::Result<F, SeqPtr<V>>::element_type::Element;
    return GroupPtr<K, B>(std::make_shared<ValueMappedGroup<K, V, B>>(this->share(this), std::move(mapFn)));
}

template <class T>
template <class F>
auto Seq<T>::groupBy(F selector) {
    using K = elements::Result<F, T>;
    return GroupPtr<K, T>(std::make_shared<GroupImpl<K, T>>(this->share(this), std::move(selector)));
}

} // namespace ZuEngine
