#pragma once

#include "core/containers/ordered_map.h"
#include "core/observable/seq.h"

namespace ZuEngine {

/// Distinct values in the order they were added. Adding a present value or removing an absent one is an error.
template <class T>
class ObservableSet final : public Set<T> {
public:
    static ObservableSetPtr<T> create(std::vector<T> initial = {}) {
        auto set = std::make_shared<ObservableSet>();
        set->addRange(std::move(initial));
        return set;
    }

    int count() const override { return static_cast<int>(items.size()); }
    bool contains(const T& value) const override { return members.contains(value); }

    T at(int index) const override {
        this->checkIndex(index, count());
        return items[index];
    }

    void add(T value) {
        if (!members.add(value))
            this->throwAlreadyInSet(ContainerErrors::keyText(value));
        items.push_back(value);
        this->announceAdded(count() - 1, value);
    }

    void addRange(std::vector<T> values) {
        const auto pinned = this->pin();
        for (auto& value : values)
            add(std::move(value));
    }

    /// The removal announces `value`, not the equal element found.
    void remove(const T& value) {
        if (!contains(value))
            this->throwNotInSet(ContainerErrors::keyText(value));
        const int index = this->indexOf(value);
        members.erase(value);
        items.erase(items.begin() + index);
        this->announceRemoved(index, value);
    }

    /// Removes from the last element to the first; no value is contained any more when the first event fires.
    void clear() {
        const auto pinned = this->pin();
        members.clear();
        try {
            while (!items.empty())
                removeAt(count() - 1);
        } catch (...) {
            for (const T& remaining : items)
                members.add(remaining);
            throw;
        }
    }

    /// Removes everything and then adds the values, even where the two overlap.
    void replaceWith(std::vector<T> values) {
        const auto pinned = this->pin();
        clear();
        addRange(std::move(values));
    }

private:
    void removeAt(int index) {
        const T old = at(index);
        members.erase(old);
        items.erase(items.begin() + index);
        this->announceRemoved(index, old);
    }

    std::vector<T> items;
    OrderedSet<T> members;
};

} // namespace ZuEngine
