#include "game/screens/widgets/widget_links.h"

#include "core/errors.h"
#include "core/singleton.h"

namespace Kelvo::Marchfall::UI {
namespace {

struct InstalledWidgetLinks : Singleton<InstalledWidgetLinks> {
    std::shared_ptr<WidgetLinks> links;
};

} // namespace

WidgetLinks& WidgetLinks::active() {
    const InstalledWidgetLinks* installed = Singletons::find<InstalledWidgetLinks>();
    if (!installed || !installed->links)
        throw InvalidOperationException("the widgets' links are not installed");
    return *installed->links;
}

void WidgetLinks::setActive(std::shared_ptr<WidgetLinks> links) {
    InstalledWidgetLinks::instance().links = std::move(links);
}

} // namespace Kelvo::Marchfall::UI
