#pragma once

#include "core/pooling/object_pool.h"
#include "engine/scene/component.h"
#include "runtime/namespaces.h"

#include <cstdint>
#include <memory>

namespace ZuRuntime {

class ComponentPoolBase;

/// A component that lives in a pool between uses: `start` runs as it is taken out, and `clear` as it is put in,
/// also right after it was made for a preload.
class IPoolableComponent : public IMonitoredPoolObject {
public:
    virtual void start() = 0;

    /// Changes whenever the component enters its pool, so that one use can be told from the next.
    std::uint64_t useId() const { return useId_; }

private:
    friend class ComponentPoolBase;

    std::uint64_t useId_ = 0;
};

/// A pooled component that can return itself.
class IRecyclable : public IPoolableComponent {
public:
    void assignPool(ComponentPoolBase& newPool);
    /// Does nothing when already pooled. Without a pool to return to, it is cleared and its object destroyed.
    virtual void recycle();

private:
    ComponentPoolBase* pool = nullptr;
    std::weak_ptr<void> poolLife; // expires when the pool is disposed or destroyed
};

/// The usual base of pooled effects: active while in use. Derived classes reset their state in `clear`.
class SimpleRecyclable : public Engine::Component, public IRecyclable {
public:
    void start() override;
    void clear() override {}
};

/// Refers to one use of a pooled component. It becomes empty when the component is recycled or destroyed, and stays
/// so when the pool hands the component out again.
template <typename T>
class PooledRef {
public:
    PooledRef() = default;
    PooledRef(T* component) : handle(component), useId(component ? component->useId() : 0) {}

    T* get() const {
        T* component = handle.get();
        return component && component->useId() == useId && !component->inPool() ? component : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    /// Throws when empty.
    T* operator->() const { return Engine::Handle<T>(get()).operator->(); }
    T& operator*() const { return *operator->(); }
    bool operator==(const PooledRef&) const = default;

private:
    Engine::Handle<T> handle;
    std::uint64_t useId = 0;
};

} // namespace ZuRuntime
