#include "engine/render/renderer.h"

#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/render/software_device.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr Color emptyScreen = Color::rgb(0x241a36);

Rgba8 pixelOf(const Color& color) {
    const Color32 bytes = (color * Color{color.a, color.a, color.a, 1}).toBytes();
    return {bytes.r, bytes.g, bytes.b, bytes.a};
}

} // namespace

Renderer& Renderer::instance() {
    return Singletons::get<Renderer>();
}

Renderer::Renderer()
    : worldSprites(std::make_unique<SpriteCache>()), overlaySprites(std::make_unique<SpriteCache>()),
      drawPhase(Application::instance().addSystem(Phase::Draw, [this] { renderForHost(); })) {}

Renderer::~Renderer() = default;

void Renderer::add(View& view) {
    views.push_back(&view);
}

void Renderer::remove(View& view) {
    if (Renderer* renderer = Singletons::find<Renderer>())
        std::erase(renderer->views, &view);
}

void Renderer::render(RenderDevice& device, int width, int height) {
    renderFrame(&device, width, height, true);
    device.present();
}

Bitmap Renderer::screenshot(int width, int height) {
    SoftwareDevice device;
    renderFrame(&device, width, height, false);
    return device.screen();
}

const DrawList& Renderer::record(int width, int height) {
    renderFrame(nullptr, width, height, true);
    return list;
}

void Renderer::renderForHost() {
    Host& host = Application::instance().host();
    if (RenderDevice* device = host.renderDevice())
        render(*device, host.screenSize().x, host.screenSize().y);
}

void Renderer::renderFrame(RenderDevice* device, int width, int height, bool mayBeCoarse) {
    stats_ = {};
    worldSprites->beginFrame(mayBeCoarse);
    overlaySprites->beginFrame(mayBeCoarse);
    std::ranges::stable_sort(views, {}, &View::viewDepth);

    std::vector<std::shared_ptr<Texture>> targets;
    for (const View* view : views) {
        if (auto target = view->viewTarget(); target && std::ranges::count(targets, target) == 0)
            targets.push_back(std::move(target));
    }
    for (const auto& target : targets)
        renderTarget(device, target, target->width(), target->height());
    renderTarget(device, nullptr, width, height);
}

void Renderer::renderTarget(RenderDevice* device, const std::shared_ptr<Texture>& target, int width, int height) {
    list.reset(width, height);
    std::optional<Color> background;
    for (std::size_t i = 0; i < views.size(); ++i) {
        View& view = *views[i];
        if (view.viewTarget() != target)
            continue;
        if (!background)
            background = view.viewBackground();
        list.useSprites(view.viewDepth() < View::overlayDepth ? *worldSprites : *overlaySprites);
        LogUtil::logFailures([&] { view.drawView(list); });
    }
    stats_.drawCalls += static_cast<int>(list.batches().size());
    stats_.triangles += static_cast<int>(list.indices().size() / 3);
    if (device)
        device->draw(list, target, pixelOf(background.value_or(target ? Color::clear() : emptyScreen)));
}

} // namespace Engine
