#pragma once

#include "core/futures/fwd.h"
#include "game/info/namespaces.h"

#include <memory>
#include <string>

namespace ZuEngine {
template <class K, class V>
class OrderedMap;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Dungeon {
struct ActionEventHolder;
}

namespace Kelvo::Marchfall::TestScene {

/// How many of each effect the units loaded so far may play at once, so that their effects can be loaded after them.
class EffectPreloadCounts {
public:
    EffectPreloadCounts();

    /// Fills the pool of a unit's template with `instances`, and counts each of its effects `countEach` times more.
    Future<> preloadUnit(const std::string& templatePath, int instances, int countEach);
    /// Loads the counted effects, at most 30 of each; already done when none is counted.
    Future<> preloadEffects() const;

private:
    using Counts = OrderedMap<const Dungeon::ActionEventHolder*, int>;

    std::shared_ptr<Counts> counts; // shared by the copies
};

} // namespace Kelvo::Marchfall::TestScene
