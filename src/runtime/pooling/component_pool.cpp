/*
 * Lends out scene objects and takes them back through the hooks given to an `ObjectPool`: creating
 * runs `adopt`, popping runs `activate` and pushing runs `deactivate`. Recyclables hold a weak
 * reference to the pool's `life`, which `recycle` tests before it touches the raw pool pointer.
 */
#include "runtime/pooling/component_pool.h"

#include "core/log.h"
#include "core/throw_error.h"
#include "engine/scene/scene_object.h"

namespace ZuRuntime {

void IRecyclable::assignPool(ComponentPoolBase& newPool) {
    pool = &newPool;
    if (!newPool.life)
        newPool.life = std::make_shared<char>();
    poolLife = newPool.life;
}

void IRecyclable::recycle() {
    if (inPool())
        return;
    auto& self = dynamic_cast<Engine::Component&>(*this);
    if (!poolLife.expired())
        return pool->pushUnsafe(self);
    // Marked before `clear` runs, so that a `recycle` called from within `clear` returns at once.
    setInPool(true);
    LogUtil::logFailures([&] { clear(); });
    self.sceneObject().setActive(false);
    self.sceneObject().destroy();
}

void SimpleRecyclable::start() {
    sceneObject().setActive(true);
}

ComponentPoolBase::ComponentPoolBase(Generator generator)
    : pool({
          .create = [this, generator = std::move(generator)] { return adopt(generator()); },
          .deactivate = deactivate,
          .activate = activate,
          .dispose = [](const Item& item) { item->sceneObject().destroy(); },
      }) {}

ComponentPoolBase::~ComponentPoolBase() {
    pool.flush();
}

void ComponentPoolBase::pushUnsafe(Engine::Component& item) {
    const auto* poolable = item.as<IPoolableComponent>();
    if (!poolable || poolable->inPool())
        return;
    // An object already on its way out is marked and cleared but not stored, so a later pop cannot
    // hand it out.
    if (item.sceneObject().isBeingDestroyed())
        deactivate(&item);
    else
        pool.push(&item);
}

Engine::Component& ComponentPoolBase::popUnsafe() {
    return *pool.pop();
}

void ComponentPoolBase::dispose() {
    // Ended before the items go, so that a recyclable still in use destroys its object on
    // `recycle` instead of coming back here.
    life.reset();
    pool.dispose();
}

ComponentPoolBase::Item ComponentPoolBase::adopt(Engine::Component& item) {
    if (!item.as<IPoolableComponent>())
        throwError<InvalidCastException>(item.description() + " cannot be pooled");
    if (auto* recyclable = item.as<IRecyclable>())
        recyclable->assignPool(*this);
    return &item;
}

void ComponentPoolBase::activate(const Item& item) {
    IPoolableComponent& poolable = *item->as<IPoolableComponent>();
    poolable.setInPool(false);
    LogUtil::logFailures([&] { poolable.start(); });
}

void ComponentPoolBase::deactivate(const Item& item) {
    IPoolableComponent& poolable = *item->as<IPoolableComponent>();
    poolable.setInPool(true);
    // A `PooledRef` to the finished use no longer matches, even after the component is popped
    // again.
    ++poolable.useId_;
    LogUtil::logFailures([&] { poolable.clear(); });

    Engine::SceneObject& object = item->sceneObject();
    object.setActive(false);
    if (object.parent() && !object.isBeingDestroyed())
        object.setParent(nullptr);
}

} // namespace ZuRuntime
