#pragma once

#include <typeinfo>

namespace ZuEngine {

/// Owns every process-wide object. Each is made on first use and all are destroyed together, newest first, so that
/// shutdown is orderly and every test starts a fresh game. Main thread only. `destroySingletons`, in
/// "core/destroy_singletons.h", ends them.
///
/// A class with a private constructor or destructor names `friend class ZuEngine::Singletons;`.
class Singletons {
public:
    template <typename T>
    static T& get() {
        Slot& slot = slotOf<T>();
        if (!slot.object) [[unlikely]]
            create(
                slot, typeid(T), []() -> void* { return new T(); },
                [](void* object) { delete static_cast<T*>(object); });
        return *static_cast<T*>(slot.object);
    }

    /// The instance if it exists. For destructors, which should not bring a singleton back to life.
    template <typename T>
    static T* find() {
        return static_cast<T*>(slotOf<T>().object);
    }

private:
    friend void destroySingletons();

    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
        Slot* older = nullptr;
        bool constructing = false;
    };

    template <typename T>
    static Slot& slotOf() {
        static constinit Slot slot;
        return slot;
    }
    static Slot*& newest();
    static void create(Slot& slot, const std::type_info& type, void* (*make)(), void (*destroy)(void*));
};

/// Gives a class its `instance()`: `class Mailbox : public Singleton<Mailbox> { ... };`
template <typename T>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& instance() { return Singletons::get<T>(); }
    static bool hasInstance() { return Singletons::find<T>() != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;
};

} // namespace ZuEngine

/// Defines, in a .cpp, the `instance()` and `hasInstance()` that a class declares itself instead of deriving from
/// `Singleton`, so that a header which much of the game includes can do without this one:
///
///     class Scene {                   // scene.h
///     public:
///         static Scene& instance();
///         static bool hasInstance();
///         ...
///     };
///     ZU_SINGLETON_ACCESSORS(Scene)   // scene.cpp, inside the class's namespace
#define ZU_SINGLETON_ACCESSORS(Class)                                                                                  \
    Class& Class::instance() {                                                                                         \
        return ZuEngine::Singletons::get<Class>();                                                                     \
    }                                                                                                                  \
    bool Class::hasInstance() {                                                                                        \
        return ZuEngine::Singletons::find<Class>() != nullptr;                                                         \
    }
