#include "engine/render/render_device.h"

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <array>

namespace Engine {

void warmUp(RenderDevice& device) {
    // A side of each kind: a driver may sample a texture whose sides are powers of two with other code.
    constexpr int powerOfTwo = 4;
    constexpr int other = 6;
    std::vector<std::shared_ptr<Texture>> textures;
    for (const int width : {powerOfTwo, other}) {
        for (const int height : {powerOfTwo, other})
            textures.push_back(Texture::create(width, height));
    }
    // What a camera drew is shown from its render target, on the screen or in another target.
    const std::array targets{Texture::createRenderTarget(other, other), Texture::createRenderTarget(other, other)};

    Mesh quad;
    quad.addQuad({0, 0, float(other), float(other)}, Color32{0, 0, 0, 0});
    DrawList list;
    const auto drawInto = [&](const std::shared_ptr<Texture>& into, const std::shared_ptr<Texture>& shown) {
        list.reset(other, other);
        // Blended and not, as opaque pictures are drawn; those of the textures' own size take the nearest texel.
        for (const bool isOpaque : {false, true}) {
            list.drawOpaque(isOpaque);
            for (const auto& texture : textures)
                list.draw(quad, texture, Affine());
        }
        list.drawOpaque(false);
        list.draw(quad, shown, Affine());
        device.draw(list, into, Rgba8{});
    };
    drawInto(targets[0], targets[1]);
    drawInto(nullptr, targets[0]);
}

} // namespace Engine
