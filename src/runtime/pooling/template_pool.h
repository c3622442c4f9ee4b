#pragma once

#include "engine/scene/scene_object.h"
#include "runtime/pooling/component_pool.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace ZuEngine {
class Lifetime;
}

namespace ZuRuntime {

/// Throws a `NotInitializedException` for `key`.
[[noreturn]] void throwNotInitialized(const std::string& key);
/// The same for an enumerator, by its name. Defined in runtime/pooling/template_pool_enum.h, which the files that look
/// up a collection keyed by an enumeration include, so that the name conversions stay out of the many that do not.
template <class E>
requires std::is_enum_v<E>
[[noreturn]] void throwNotInitialized(E key);

/// The clones of one template, known by its `IRecyclable` component. A pool that may expire loses its idle clones once
/// it has gone unused for a number of stage loads.
class TemplatePool : public ComponentPoolBase {
public:
    TemplatePool(Engine::Component& template_, bool canExpire);
    ~TemplatePool() override;

    /// Both throw `InvalidCastException` when the pooled component is no `T`.
    template <typename T>
    T& getTemplate() const {
        if (T* typed = template_->as<T>())
            return *typed;
        failCast(typeid(T));
    }
    template <typename T>
    T& getTemplateInstance() {
        getTemplate<T>();
        age_ = 0;
        return *popUnsafe().template as<T>();
    }

    void preload(int size) override;
    void flush() override;

    /// The stage loads since the last use.
    int age() const { return age_; }
    void incrementAndFlushAgeGreaterThan(int limit);
    /// Stops the ageing until the returned action, and those of all other suspensions, have been called.
    std::function<void()> suspendExpiry();

private:
    [[noreturn]] void failCast(const std::type_info& wanted) const;

    Engine::Handle<Engine::Component> template_;
    bool canExpire;
    int age_ = 0;
    int suspendCount = 0;
    std::unique_ptr<Lifetime> suspensions;
};

/// Template pools by a key, which is a text or an enumeration. Pools stay where they are for the collection's life.
template <typename K>
class TemplatePoolCollection {
public:
    /// Makes the pool of `key` unless it exists, and tops it up to `initSize` clones.
    TemplatePool& initialize(const K& key, Engine::Component& template_, int initSize, bool canExpire) {
        TemplatePool& pool = templatePools.try_emplace(key, template_, canExpire).first->second;
        pool.preload(initSize);
        return pool;
    }

    TemplatePool* tryGetPool(const K& key) {
        const auto entry = templatePools.find(key);
        return entry == templatePools.end() ? nullptr : &entry->second;
    }

    /// Both throw `NotInitializedException` for a key without a pool.
    template <typename T>
    T& getTemplateInstance(const K& key) {
        return poolOf(key).template getTemplateInstance<T>();
    }
    template <typename T>
    T& getTemplate(const K& key) {
        return poolOf(key).template getTemplate<T>();
    }

    void incrementAndFlushAgeGreaterThan(int age) {
        for (auto& [key, pool] : templatePools)
            pool.incrementAndFlushAgeGreaterThan(age);
    }
    void flushAll() {
        for (auto& [key, pool] : templatePools)
            pool.flush();
    }

private:
    TemplatePool& poolOf(const K& key) {
        if (TemplatePool* pool = tryGetPool(key))
            return *pool;
        throwNotInitialized(key);
    }

    std::map<K, TemplatePool> templatePools;
};

/// One pool for each template below "Template/", by the rest of its path.
class TemplatePoolManager {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static TemplatePoolManager& instance();
    static bool hasInstance();

    TemplatePoolManager() = default;
    TemplatePoolManager(const TemplatePoolManager&) = delete;
    TemplatePoolManager& operator=(const TemplatePoolManager&) = delete;

    /// Makes the pool of a loaded template unless it exists, and tops it up to `count` clones. Pools are loaded with
    /// `preloadPool` ("runtime/pooling/pool_preload.h").
    TemplatePool& initializePool(const std::string& subAssetPath, Engine::Component& template_, int count,
                                 bool canExpire) {
        return pools.initialize(subAssetPath, template_, count, canExpire);
    }

    /// Throws `NotInitializedException` for a path that was never preloaded.
    template <typename T>
    T& getTemplateInstance(const std::string& subAssetPath) {
        return pools.getTemplateInstance<T>(subAssetPath);
    }
    TemplatePool* tryGetPool(const std::string& subAssetPath) { return pools.tryGetPool(subAssetPath); }

    /// Called after each stage load.
    void incrementAndFlushAgeGreaterThan(int age) { pools.incrementAndFlushAgeGreaterThan(age); }

private:
    TemplatePoolCollection<std::string> pools;
};

} // namespace ZuRuntime
