#pragma once

#include "runtime/pooling/recyclable.h"

#include <functional>
#include <memory>

namespace ZuRuntime {

/// A pool of scene objects, each known by one `IPoolableComponent`. Idle objects rest inactive at the scene's root and
/// are destroyed with the pool. A failing `start` or `clear` is logged, and the operation goes on.
class ComponentPoolBase : public IObjectPool {
public:
    using Generator = std::function<Engine::Component&()>;

    /// A generated component that is an `IRecyclable` is assigned to this pool.
    explicit ComponentPoolBase(Generator generator);
    ~ComponentPoolBase() override;

    int count() const { return pool.count(); }
    int generatedNum() const { return pool.generatedNum(); }

    /// Ignores a component that is not poolable, or is already pooled.
    void pushUnsafe(Engine::Component& item);
    Engine::Component& popUnsafe();

    void preload(int size) override { pool.preload(size); }
    void flush() override { pool.flush(); }
    void dispose() override;

private:
    friend class IRecyclable;
    using Item = Engine::Handle<Engine::Component>;

    static void activate(const Item& item);
    static void deactivate(const Item& item);
    Item adopt(Engine::Component& item);

    ObjectPool<Item> pool;
    std::shared_ptr<void> life; // what its recyclables hold on to; made on first use and ended on dispose
};

template <typename T>
class ComponentPool : public ComponentPoolBase {
public:
    explicit ComponentPool(std::function<T&()> generator) : ComponentPoolBase(std::move(generator)) {}

    void push(T& item) { pushUnsafe(item); }
    T& pop() { return static_cast<T&>(popUnsafe()); }
};

} // namespace ZuRuntime
