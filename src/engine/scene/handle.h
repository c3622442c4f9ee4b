#pragma once

#include "engine/namespaces.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>

namespace Engine {

class Entity;

/// Where handles learn whether their entity still lives. Slots are reused but never freed.
struct HandleSlot {
    Entity* entity = nullptr;
    std::uint64_t generation = 0;
};

/// Something a `Handle` can refer to: a scene object or a component.
class Entity {
public:
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity();

    /// Unique in the process, and rising in order of creation.
    std::uint64_t instanceId() const { return instanceId_; }

    // Scene objects and components come from an arena of their own (engine/scene/block_arena.h), where objects of one
    // size lie together, so that a walk over the components of many alike objects reads few pages.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* memory, std::size_t bytes) noexcept;
    static void* operator new(std::size_t bytes, std::align_val_t alignment) {
        return ::operator new(bytes, alignment);
    }
    static void operator delete(void* memory, std::size_t /*bytes*/, std::align_val_t alignment) noexcept {
        ::operator delete(memory, alignment);
    }

protected:
    Entity();
    /// Makes every handle to this entity empty, ahead of its destructor.
    void expireHandles() { *slot = {}; }

private:
    friend class HandleBase;

    HandleSlot* slot;
    std::uint64_t instanceId_;
};

/// The part of a handle that does not depend on the type it refers to.
class HandleBase {
public:
    HandleBase() = default;
    /// `target` is the address of `entity` as the type referred to.
    HandleBase(const Entity* entity, void* target)
        : target(target), slot(entity ? entity->slot : nullptr), generation(entity ? entity->instanceId_ : 0) {}

    explicit operator bool() const { return slot && slot->generation == generation; }
    Entity* entity() const { return *this ? slot->entity : nullptr; }
    /// The entity's `instanceId`, also after its end; 0 for a handle that never had one.
    std::uint64_t instanceId() const { return generation; }
    /// The same kind of reference to another entity of exactly the same class.
    HandleBase redirectedTo(Entity& twin) const;
    /// Asks for the memory that dereferencing will read, the slot and the start of the entity, without waiting for it:
    /// for walks over many handles. It reads neither, so it suits a handle whose entity is gone too.
    void prefetch() const {
        __builtin_prefetch(slot);
        prefetchTarget();
    }
    /// The same for the entity alone, where its owner knows that it lives.
    void prefetchTarget() const {
        if (target) {
            __builtin_prefetch(target);
            __builtin_prefetch(static_cast<const char*>(target) + 64);
        }
    }

protected:
    [[noreturn]] static void throwEmpty();

    void* target = nullptr;

private:
    const HandleSlot* slot = nullptr;
    std::uint64_t generation = 0;
};

/// Refers to a scene object, a component or an interface of a component, and becomes empty when that is destroyed.
/// Dereferencing an empty handle throws. `T` may be incomplete where a handle is only declared or read.
template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : HandleBase(entityOf(object), const_cast<std::remove_const_t<T>*>(object)) {}
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Handle(const Handle<U>& other)
        : Handle(other.get()) {}

    T* get() const { return *this ? static_cast<T*>(target) : nullptr; }
    /// What it was made from, without the look at its slot that tells whether it still lives: only for an owner that
    /// knows it does, by other means, and saves that read on a walk over many.
    T* getUnchecked() const { return static_cast<T*>(target); }
    T* operator->() const {
        if (!*this)
            throwEmpty();
        return static_cast<T*>(target);
    }
    T& operator*() const { return *operator->(); }
    void reset() { *this = {}; }

    /// Two handles are equal when they were made from the same entity, whether or not it still lives.
    bool operator==(const Handle& other) const { return instanceId() == other.instanceId(); }
    bool operator==(const T* object) const { return get() == object; }
    bool operator==(std::nullptr_t) const { return !*this; }

private:
    static const Entity* entityOf(const T* object) {
        if constexpr (std::is_base_of_v<Entity, T>)
            return object;
        else
            return dynamic_cast<const Entity*>(object);
    }
};

} // namespace Engine

template <class T>
struct std::hash<Engine::Handle<T>> {
    std::size_t operator()(const Engine::Handle<T>& handle) const { return handle.instanceId(); }
};
