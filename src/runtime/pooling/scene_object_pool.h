#pragma once

#include "core/pooling/object_pool.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "runtime/namespaces.h"

namespace ZuRuntime {

/// A pool of scene objects, each known by its component `T`. Idle ones rest inactive under one parent, after their
/// `clear()` if `T` is an `IPoolObject`.
template <typename T>
class SceneObjectPool : public ObjectPool<Engine::Handle<T>> {
public:
    using Item = Engine::Handle<T>;

    SceneObjectPool(Engine::SceneObject& parent, std::function<Item()> generator, int initSize = 0)
        : ObjectPool<Item>({
              .create = std::move(generator),
              .deactivate = [this](const Item& item) { putAway(*item); },
              .activate = [this](const Item& item) { item->sceneObject().setActive(autoActivate); },
              .dispose = [](const Item& item) { item->sceneObject().destroy(); },
          }),
          parent(&parent) {
        this->preload(initSize);
    }

    /// Of copies of `template_`, to which a `T` is added where it has none.
    SceneObjectPool(Engine::SceneObject& parent, Engine::Handle<Engine::SceneObject> template_, int initSize = 0)
        : SceneObjectPool(
              parent, [template_] { return Item(&template_->instantiate().template getOrAddComponent<T>()); },
              initSize) {}

    /// When off, a popped object stays inactive until its taker activates it.
    void setAutoActivate(bool value) { autoActivate = value; }

    /// Destroys the parent too.
    void dispose() override {
        if (parent)
            parent->destroy();
        ObjectPool<Item>::dispose();
    }

private:
    void putAway(T& item) {
        if constexpr (std::is_base_of_v<IPoolObject, T>) {
            try {
                item.clear();
            } catch (...) {
                this->logCaught();
            }
        }
        item.sceneObject().setActive(false);
        item.sceneObject().setParent(parent.get());
    }

    Engine::Handle<Engine::SceneObject> parent;
    bool autoActivate = true;
};

/// Marks a pooled object that needs no component of its own.
class PoolSceneObject final : public Engine::Component {};

/// Copies of a template, kept under a new object named after it.
class BasicSceneObjectPool : public SceneObjectPool<PoolSceneObject> {
public:
    BasicSceneObjectPool(Engine::SceneObject& template_, int initSize)
        : SceneObjectPool(Engine::SceneObject::create(template_.name() + "Pool"), &template_, initSize) {}
};

/// Lends at most `maxCap` objects at a time; beyond that `pop` answers an empty handle.
class MaxCappedSceneObjectPool final : public BasicSceneObjectPool {
public:
    MaxCappedSceneObjectPool(Engine::SceneObject& template_, int maxCap)
        : BasicSceneObjectPool(template_, maxCap), maxCap(maxCap) {}

    int currentCount() const { return lent; }

    Item pop() override {
        if (lent >= maxCap)
            return nullptr;
        Item item = BasicSceneObjectPool::pop();
        ++lent;
        return item;
    }
    void push(Item item) override {
        lent = std::max(lent - 1, 0);
        BasicSceneObjectPool::push(item);
    }

private:
    int maxCap;
    int lent = 0;
};

} // namespace ZuRuntime
