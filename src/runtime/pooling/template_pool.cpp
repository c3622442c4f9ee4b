/*
 * Clones templates on demand, keeps each template's idle clones in a pool of its own and empties
 * pools that go unused. `preloadPool` answers from an existing pool, or loads the template first
 * and then has the manager make the pool. Preloading, flushing and taking a clone set a pool's age
 * back to zero.
 */
#include "runtime/pooling/template_pool.h"

#include "core/futures/future.h"
#include "core/lifetime.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "runtime/asset/asset_manager.h"
#include "runtime/pooling/not_initialized_exception.h"
#include "runtime/pooling/pool_preload.h"

namespace ZuRuntime {
namespace {

Engine::Component& requireComponent(const Engine::SceneObject& object, const Engine::TypeQuery& kind) {
    for (const auto& component : object.components()) {
        if (component->as(kind))
            return *component;
    }
    throwError<NullReferenceException>(object.name() + " has no " + Engine::shortTypeName(kind.id));
}

} // namespace

void throwNotInitialized(const std::string& key) {
    throw NotInitializedException(key);
}

// The generator reads `template_` through `this`, and that member is set only after the base is
// built, so the base must not generate while it is being constructed.
TemplatePool::TemplatePool(Engine::Component& original, bool canExpire)
    : ComponentPoolBase([this]() -> Engine::Component& { return Engine::instantiate(*template_); }),
      template_(&original), canExpire(canExpire), suspensions(std::make_unique<Lifetime>()) {}

TemplatePool::~TemplatePool() = default;

void TemplatePool::preload(int size) {
    ComponentPoolBase::preload(size);
    age_ = 0;
}

void TemplatePool::flush() {
    ComponentPoolBase::flush();
    age_ = 0;
}

// With a limit of 2, the third call in a row without a use flushes, which restarts the age at 0.
void TemplatePool::incrementAndFlushAgeGreaterThan(int limit) {
    if (canExpire && ++age_ > limit)
        flush();
}

std::function<void()> TemplatePool::suspendExpiry() {
    canExpire = false;
    ++suspendCount;
    return suspensions->guard([this, resumed = std::make_shared<bool>(false)] {
        // Copies of the action share the flag, so one suspension is counted down once, however
        // often its action is called.
        if (!std::exchange(*resumed, true) && --suspendCount == 0)
            canExpire = true;
    });
}

void TemplatePool::failCast(const std::type_info& wanted) const {
    throwError<InvalidCastException>(template_->description() + " is no " + Engine::shortTypeName(wanted));
}

Future<TemplatePool*> preloadPool(TemplatePoolManager& manager, const Engine::TypeQuery& kind,
                                  const std::string& subAssetPath, int count, bool canExpire, bool showLoading) {
    if (TemplatePool* pool = manager.tryGetPool(subAssetPath)) {
        if (!pool->getTemplate<Engine::Component>().as(kind))
            throwError<InvalidCastException>(subAssetPath + " is no pool of " + Engine::shortTypeName(kind.id));
        pool->preload(count);
        return futures::success(pool);
    }

    using enum AssetLoadOption;
    return AssetManager::instance()
        .loadTemplateAsync("Template/" + subAssetPath, TrackAssetExist | (showLoading ? ShowLoading : None))
        .tryMap([=, &manager, &kind](const TemplateHandle& loaded) {
            // If two loads of one path overlap, the second finds the first one's pool here and
            // only tops it up.
            return &manager.initializePool(subAssetPath, requireComponent(*loaded, kind), count, canExpire);
        })
        .logFailureError("Failed to load asset: " + subAssetPath, true);
}

ZU_SINGLETON_ACCESSORS(TemplatePoolManager)

} // namespace ZuRuntime
