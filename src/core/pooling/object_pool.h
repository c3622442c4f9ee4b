#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ZuEngine {

/// An object that can be reset for its next use.
class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    virtual void clear() = 0;
};

/// A pooled object that knows whether it rests in its pool, so that a second return is noticed.
class IMonitoredPoolObject : public IPoolObject {
public:
    bool inPool() const { return inPool_; }
    void setInPool(bool inPool) { inPool_ = inPool; }

private:
    bool inPool_ = false;
};

/// What can be asked of a pool without knowing what it holds.
class IObjectPool {
public:
    virtual ~IObjectPool() = default;

    /// Creates objects until `size` have been made, counting those on loan.
    virtual void preload(int size) = 0;
    /// Disposes of the pooled objects; the pool stays usable.
    virtual void flush() = 0;
    /// Disposes of the pooled objects and ends the pool.
    virtual void dispose() = 0;

protected:
    // The pools' reports, out of line so that the log stays out of this header.
    static void logProblem(std::string_view problem);
    /// The problem followed by the name of the pooled type.
    static void logProblem(std::string_view problem, const std::type_info& type);
    /// Logs the error that the enclosing `catch` handles.
    static void logCaught();
    /// Throws the `InvalidOperationException` of a pool that has ended.
    [[noreturn]] static void throwDisposed();
};

/// A stack of reusable objects without an upper limit; an empty pool creates. `Ptr` is whatever refers to an object
/// and tests false when there is none: a smart pointer or a scene handle.
template <class Ptr>
class ObjectPool : public IObjectPool {
public:
    using Action = std::function<void(const Ptr&)>;

    /// Only `create` is required.
    struct Callbacks {
        std::function<Ptr()> create;
        Action deactivate; ///< as an object enters the pool
        Action activate;   ///< as it leaves
        Action dispose;    ///< as `flush` or `dispose` drops it
    };

    explicit ObjectPool(Callbacks callbacks, int initSize = 0) : callbacks(std::move(callbacks)) {
        ObjectPool::preload(initSize);
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    int count() const { return static_cast<int>(pool.size()); }
    /// How many objects were created since the last flush; -1 once disposed.
    int generatedNum() const { return generated; }

    /// Ignores a null object. A failure is logged, and the object is then dropped.
    virtual void push(Ptr object) {
        if (!object) {
            return;
        }
        try {
            requireUsable();
            call(callbacks.deactivate, object);
            pool.push_back(std::move(object));
        } catch (...) {
            logCaught();
        }
    }

    /// The most recently returned object, or a new one.
    virtual Ptr pop() {
        requireUsable();
        while (!pool.empty() && !pool.back()) {
            pool.pop_back();
            this->logProblem("Null Object detected in ObjectPool");
        }
        Ptr object = pool.empty() ? createCounted() : takeTop();
        call(callbacks.activate, object);
        return object;
    }

    void preload(int size) override {
        requireUsable();
        for (int missing = size - generated; missing > 0; --missing) {
            push(createCounted());
        }
    }

    void flush() override {
        while (!pool.empty()) {
            if (const Ptr object = takeTop()) {
                call(callbacks.dispose, object);
            }
        }
        generated = generated == disposed ? disposed : 0;
    }

    void dispose() override {
        ObjectPool::flush();
        generated = disposed;
    }

private:
    static constexpr int disposed = -1;

    static void call(const Action& action, const Ptr& object) {
        if (action) {
            action(object);
        }
    }

    void requireUsable() const {
        if (generated == disposed) {
            throwDisposed();
        }
    }

    Ptr createCounted() {
        Ptr object = callbacks.create();
        ++generated;
        return object;
    }

    Ptr takeTop() {
        Ptr object = std::move(pool.back());
        pool.pop_back();
        return object;
    }

    Callbacks callbacks;
    std::vector<Ptr> pool;
    int generated = 0;
};

/// A pool of default-constructed objects that are reset by their `clear()`.
template <class T>
class CtorObjectPool : public ObjectPool<std::shared_ptr<T>> {
public:
    explicit CtorObjectPool(int initSize = 0)
        : ObjectPool<std::shared_ptr<T>>(
              {.create = [] { return std::make_shared<T>(); }, .deactivate = clear, .dispose = clear}, initSize) {}

private:
    static void clear(const std::shared_ptr<T>& object) { object->clear(); }
};

/// A CtorObjectPool of IMonitoredPoolObjects. An object that is returned twice is reported, and pooled only once.
template <class T>
class MonitoredCtorObjectPool : public CtorObjectPool<T> {
public:
    explicit MonitoredCtorObjectPool(int initSize = 0) { this->preload(initSize); }

    void push(std::shared_ptr<T> object) override {
        if (!object) {
            return;
        }
        if (object->inPool()) {
            return report("Error! Object is already in pool! ");
        }
        CtorObjectPool<T>::push(object);
        object->setInPool(true);
    }

    std::shared_ptr<T> pop() override {
        const bool reused = this->count() > 0;
        std::shared_ptr<T> object = CtorObjectPool<T>::pop();
        if (reused && !object->inPool()) {
            report("Error! Object is not in pool! ");
        }
        object->setInPool(false);
        return object;
    }

private:
    static void report(const char* problem) { IObjectPool::logProblem(problem, typeid(T)); }
};

/// A pool for rebuilding a list: what is returned during a bulk operation stays active, to be taken again at once, and
/// only what is left over at its end is deactivated.
template <class Ptr>
class BulkObjectPool {
public:
    using Callbacks = typename ObjectPool<Ptr>::Callbacks;

    explicit BulkObjectPool(const Callbacks& callbacks, int initSize = 0)
        : pool(callbacks, initSize),
          tempPool(
              {.create = [this] { return pool.pop(); }, .activate = callbacks.activate, .dispose = callbacks.dispose}) {
    }

    void beginBulkOp() { bulkMode = true; }
    void finishBulkOp() {
        bulkMode = false;
        while (tempPool.count() > 0) {
            pool.push(tempPool.pop());
        }
    }

    void push(Ptr object) { current().push(std::move(object)); }
    Ptr pop() { return current().pop(); }
    void preload(int size) { pool.preload(size); }
    void dispose() {
        tempPool.dispose();
        pool.dispose();
    }

private:
    ObjectPool<Ptr>& current() { return bulkMode ? tempPool : pool; }

    ObjectPool<Ptr> pool;
    ObjectPool<Ptr> tempPool;
    bool bulkMode = false;
};

} // namespace ZuEngine
