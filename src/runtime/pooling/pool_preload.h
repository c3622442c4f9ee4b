#pragma once

#include "core/futures/fwd.h"
#include "runtime/pooling/template_pool.h"

#include <string>

// Loading the pools' templates, apart from the pools, which far more code takes its clones from.
namespace ZuRuntime {

/// Makes sure that `manager` has the pool of `subAssetPath` and that it has made `count` clones, loading the template
/// when the pool is new. `kind` is the component the clones are known by; `canExpire` counts only for a new pool.
Future<TemplatePool*> preloadPool(TemplatePoolManager& manager, const Engine::TypeQuery& kind,
                                  const std::string& subAssetPath, int count, bool canExpire = true,
                                  bool showLoading = false);

/// As above, for clones known by the component `T`. Answers a `Future<TemplatePool*>`, which is deduced so that the
/// future's header is needed only where this is called.
template <typename T>
auto preloadPool(TemplatePoolManager& manager, const std::string& subAssetPath, int count, bool canExpire = true,
                 bool showLoading = false) {
    return preloadPool(manager, Engine::TypeQuery::of<T>(), subAssetPath, count, canExpire, showLoading);
}

} // namespace ZuRuntime
