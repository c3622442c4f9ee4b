/*
 * Defines the special members of a stage's list of loads, and adds to it the load of one pool.
 */
#include "game/battle/effects/preload_list.h"

#include "core/futures/future.h"

namespace Kelvo::Marchfall::Dungeon {

PreloadList::PreloadList() = default;
PreloadList::PreloadList(const PreloadList&) = default;
PreloadList::PreloadList(PreloadList&&) noexcept = default;
PreloadList& PreloadList::operator=(const PreloadList&) = default;
PreloadList& PreloadList::operator=(PreloadList&&) noexcept = default;
PreloadList::~PreloadList() = default;

void PreloadList::addPool(TemplatePoolManager& manager, const Engine::TypeQuery& kind, const std::string& subAssetPath,
                          int count, bool canExpire) {
    // `asAny` gives the load the list's element type, so pools of different components can share
    // one list.
    push_back(preloadPool(manager, kind, subAssetPath, count, canExpire).asAny());
}

} // namespace Kelvo::Marchfall::Dungeon
