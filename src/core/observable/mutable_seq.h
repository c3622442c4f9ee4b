#pragma once

#include "core/observable/seq.h"

namespace ZuEngine {

/// The base of every sequence that stores its elements. Each step changes the storage and then fires one event, with
/// copies, so a listener sees the new state and may change it again.
template <class T>
class SeqMutation : public Seq<T> {
public:
    int count() const final { return static_cast<int>(items.size()); }

    T at(int index) const final {
        this->checkIndex(index, count());
        return items[index];
    }

protected:
    explicit SeqMutation(std::vector<T> initial = {}) : items(std::move(initial)) {}

    void add(T value) { insert(count(), std::move(value)); }

    void insert(int index, T value) {
        this->checkIndex(index, count() + 1);
        items.insert(items.begin() + index, value);
        this->announceAdded(index, value);
    }

    void removeAt(int index) {
        const T old = at(index);
        items.erase(items.begin() + index);
        this->announceRemoved(index, old);
    }

    /// Removes the element at `index`, which equals `value`, and announces `value` itself as the one removed.
    void removeFound(int index, const T& value) {
        this->checkIndex(index, count());
        items.erase(items.begin() + index);
        this->announceRemoved(index, value);
    }

    /// Announces the update even when the value is equal.
    void update(int index, T value) {
        const T old = at(index);
        items[index] = value;
        this->announceUpdated(index, value, old);
    }

    /// Updates the positions that exist, then appends the surplus or trims from the end.
    void replaceWith(std::vector<T> values) {
        const auto pinned = this->pin();
        const int oldCount = count();
        const int newCount = static_cast<int>(values.size());
        for (int i = 0; i < newCount; ++i) {
            if (i < oldCount)
                update(i, std::move(values[i]));
            else
                add(std::move(values[i]));
        }
        clearUntilRemaining(newCount);
    }

    void clearUntilRemaining(int remaining) {
        const auto pinned = this->pin();
        while (count() > remaining)
            removeAt(count() - 1);
    }

    void ensureCapacity(int capacity) {
        if (capacity > 0)
            items.reserve(capacity);
    }

private:
    std::vector<T> items;
};

/// An observable list that its holder changes. Operations on many elements fire one event each and stop at the first
/// failure.
template <class T>
class MutableSeq final : public SeqMutation<T> {
public:
    static MutableSeqPtr<T> create(std::vector<T> initial = {}) {
        return std::make_shared<MutableSeq>(std::move(initial));
    }

    explicit MutableSeq(std::vector<T> initial = {}) : SeqMutation<T>(std::move(initial)) {}

    using SeqMutation<T>::add;
    using SeqMutation<T>::insert;
    using SeqMutation<T>::removeAt;
    using SeqMutation<T>::update;
    using SeqMutation<T>::replaceWith;
    using SeqMutation<T>::clearUntilRemaining;
    using SeqMutation<T>::ensureCapacity;

    void addRange(std::vector<T> values) {
        const auto pinned = this->pin();
        for (auto&& value : values)
            add(std::move(value));
    }

    /// Removes the first equal element, which must exist. The removal announces `value`, not the element found.
    void remove(const T& value) { this->removeFound(this->indexOf(value), value); }

    /// Removes from the last element to the first, passing each to `action` after its event.
    void clear(const std::function<void(const T&)>& action = {}) {
        const auto pinned = this->pin();
        while (!this->empty()) {
            const T last = this->at(this->count() - 1);
            removeAt(this->count() - 1);
            if (action)
                action(last);
        }
    }
};

} // namespace ZuEngine
