#include "game/screens/home/home_links.h"

#include "core/errors.h"
#include "core/singleton.h"

namespace Kelvo::Marchfall::UI {
namespace {

struct InstalledHomeLinks : Singleton<InstalledHomeLinks> {
    std::shared_ptr<HomeLinks> links;
};

} // namespace

HomeLinks& HomeLinks::active() {
    const InstalledHomeLinks* installed = Singletons::find<InstalledHomeLinks>();
    if (!installed || !installed->links)
        throw InvalidOperationException("the home screen's links are not installed");
    return *installed->links;
}

void HomeLinks::setActive(std::shared_ptr<HomeLinks> links) {
    InstalledHomeLinks::instance().links = std::move(links);
}

} // namespace Kelvo::Marchfall::UI
