#include "ui/core/refresh_in_layout.h"

#include "engine/application.h"

namespace ZuRuntime::UI {

RefreshInLayout::RefreshInLayout(std::function<void()> refresh) : refresh(std::move(refresh)) {}

void RefreshInLayout::request() {
    if (pending)
        return;
    pending = Engine::Application::instance().addSystem(Engine::Phase::Layout, [this] {
        // Ended first, so that a change that the refresh itself brings about asks for another.
        const Registration done = std::exchange(pending, {});
        refresh();
    });
}

} // namespace ZuRuntime::UI
