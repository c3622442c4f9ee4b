/*
 * Keeps the application's `WidgetLinks` in `Dungeon::Installed`, where widgets look them up
 * without knowing the class that implements them.
 */
#include "game/screens/widgets/widget_links.h"

#include "game/battle/effects/replaceable.h"

namespace Kelvo::Marchfall::UI {

WidgetLinks& WidgetLinks::active() {
    return Dungeon::Installed<WidgetLinks>::get("the widgets' links");
}

void WidgetLinks::setActive(std::shared_ptr<WidgetLinks> links) {
    Dungeon::Installed<WidgetLinks>::set(std::move(links));
}

} // namespace Kelvo::Marchfall::UI
