#include "engine/render/texture.h"

#include "core/errors.h"
#include "core/log.h"
#include "engine/content/resources.h"
#include "engine/host/image_codec.h"
#include "engine/render/sprite.h"

namespace Engine {

Texture::Texture(int width, int height, std::function<Bitmap()> load)
    : width_(width), height_(height), load(std::move(load)) {
    if (width <= 0 || height <= 0)
        throw ArgumentOutOfRangeException("A texture must be at least one pixel wide and high.");
}

std::shared_ptr<Texture> Texture::create(int width, int height) {
    return createLazy(width, height, nullptr);
}

std::shared_ptr<Texture> Texture::create(Bitmap bitmap) {
    auto texture = create(bitmap.width(), bitmap.height());
    texture->bitmap_ = std::move(bitmap);
    return texture;
}

std::shared_ptr<Texture> Texture::createLazy(int width, int height, std::function<Bitmap()> load) {
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(load)));
}

std::shared_ptr<Texture> Texture::createRenderTarget(int width, int height) {
    auto texture = create(width, height);
    texture->isRenderTarget_ = true;
    return texture;
}

std::shared_ptr<Texture> Texture::decode(std::string_view bytes) {
    return create(decodeImage(bytes));
}

std::shared_ptr<Texture> Texture::loadAsset(const std::string& path) {
    const SpritePtr picture = Sprite::read(Resources::instance().readDocument(path + extension));
    const Vec2i size(glm::ceil(picture->size()));
    return createLazy(size.x, size.y, [picture, size] { return picture->rasterise(size.x, size.y); });
}

Bitmap& Texture::bitmap() {
    if (load)
        LogUtil::logFailures([this] { bitmap_ = std::exchange(load, nullptr)(); });
    if (bitmap_.width() != width_ || bitmap_.height() != height_)
        bitmap_ = Bitmap(width_, height_);
    return bitmap_;
}

void Texture::update(int x, int y, const Bitmap& patch) {
    noteChange({x, y, patch.width(), patch.height()});
    bitmap().copy(patch, patch.bounds(), x, y);
}

void Texture::update(int x, int y, const Bitmap& source, PixelRect area) {
    noteChange({x, y, area.width, area.height});
    bitmap().copy(source, area, x, y);
}

void Texture::updateCoverage(PixelRect area, const std::uint8_t* coverage, int pitch) {
    noteChange(area);
    Bitmap& pixels = bitmap();
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const std::uint8_t alpha = coverage[y * pitch + x];
            pixels.at(area.x + x, area.y + y) = {alpha, alpha, alpha, alpha};
        }
    }
}

PixelRect Texture::takeChanges() {
    return std::exchange(changes, {});
}

void Texture::noteChange(PixelRect area) {
    if (intersection(area, {0, 0, width_, height_}) != area)
        throw ArgumentOutOfRangeException("The update does not fit the texture.");
    changes = boundsOf(changes, area);
}

} // namespace Engine
