#pragma once

#include "core/futures/fwd.h"
#include "game/info/namespaces.h"
#include "runtime/pooling/pool_preload.h"

#include <string>
#include <vector>

namespace Kelvo::Marchfall::Dungeon {

/// The loads that a stage waits for. A list of its own, so that the effects' and the feedback's headers that pass it
/// along need not name the futures. It is made, dropped and filled with pools out of line, so that code that only
/// does that needs none of the futures either; what reads the loads includes "core/futures/future.h".
struct PreloadList final : std::vector<Future<>> {
    PreloadList();
    PreloadList(const PreloadList&);
    PreloadList(PreloadList&&) noexcept;
    PreloadList& operator=(const PreloadList&);
    PreloadList& operator=(PreloadList&&) noexcept;
    ~PreloadList();

    /// Adds the load of the pool of `subAssetPath` with `count` clones known by the component `T`, as `preloadPool`
    /// makes it.
    template <typename T>
    void addPool(TemplatePoolManager& manager, const std::string& subAssetPath, int count, bool canExpire = true) {
        addPool(manager, Engine::TypeQuery::of<T>(), subAssetPath, count, canExpire);
    }
    void addPool(TemplatePoolManager& manager, const Engine::TypeQuery& kind, const std::string& subAssetPath,
                 int count, bool canExpire);
};

} // namespace Kelvo::Marchfall::Dungeon
