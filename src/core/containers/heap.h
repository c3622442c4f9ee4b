#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace ZuEngine {

namespace detail {
/// Throws the `InvalidOperationException` of taking from an empty heap.
[[noreturn]] void throwEmptyHeap();
} // namespace detail

/// A binary min-heap over `operator<`. It is our own because the order in which equal elements leave decides the order
/// of simultaneous tasks, which must not depend on the standard library: A, B, C, D leave as A, D, C, B.
template <class T>
class Heap {
public:
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    void clear() { items.clear(); }

    void push(T item) {
        items.push_back(std::move(item));
        for (std::size_t slot = items.size() - 1; slot > 0 && items[slot] < items[parentOf(slot)];
             slot = parentOf(slot)) {
            std::swap(items[slot], items[parentOf(slot)]);
        }
    }

    /// `top` and `pop` throw InvalidOperationException when the heap is empty.
    const T& top() const {
        requireItem();
        return items.front();
    }

    T pop() {
        requireItem();
        std::swap(items.front(), items.back());
        T smallest = std::move(items.back());
        items.pop_back();
        siftDown();
        return smallest;
    }

private:
    static std::size_t parentOf(std::size_t slot) { return (slot - 1) / 2; }

    void requireItem() const {
        if (items.empty()) {
            detail::throwEmptyHeap();
        }
    }

    void siftDown() {
        for (std::size_t slot = 0;;) {
            std::size_t smallest = slot;
            for (const std::size_t child : {2 * slot + 1, 2 * slot + 2}) {
                if (child < items.size() && items[child] < items[smallest]) {
                    smallest = child;
                }
            }
            if (smallest == slot) {
                return;
            }
            std::swap(items[slot], items[smallest]);
            slot = smallest;
        }
    }

    std::vector<T> items;
};

} // namespace ZuEngine
