/*
 * Keeps the installed links in `Dungeon::Installed<HomeLinks>`, which `setActive` fills and both
 * `active` and `find` read, so callers need no reference of their own.
 */
#include "game/screens/home/home_links.h"

#include "game/battle/effects/replaceable.h"

namespace Kelvo::Marchfall::UI {

HomeLinks& HomeLinks::active() {
    return Dungeon::Installed<HomeLinks>::get("the home screen's links");
}

HomeLinks* HomeLinks::find() {
    return Dungeon::Installed<HomeLinks>::find();
}

void HomeLinks::setActive(std::shared_ptr<HomeLinks> links) {
    Dungeon::Installed<HomeLinks>::set(std::move(links));
}

} // namespace Kelvo::Marchfall::UI
