#include "engine/render/texture.h"

#include "core/log.h"
#include "core/throw_error.h"
#include "engine/content/resources.h"
#include "engine/host/image_codec.h"
#include "engine/render/sprite.h"

#include <algorithm>

namespace Engine {
namespace {

/// Pixels that cost about as much to bring to a device as one more piece to bring: two changed areas whose bounds hold
/// no more than that beyond them go as one.
constexpr std::int64_t piecesWorth = std::int64_t{64} * 64;
/// Changed areas kept apart at most; past that a new one joins the area that it grows least.
constexpr std::size_t mostPieces = 32;

std::int64_t areaOf(const PixelRect& rect) {
    return rect.isEmpty() ? 0 : std::int64_t{rect.width} * rect.height;
}

std::int64_t growth(const PixelRect& kept, const PixelRect& added) {
    return areaOf(boundsOf(kept, added)) - areaOf(kept) - areaOf(added);
}

} // namespace

Texture::Texture(int width, int height, std::function<Bitmap()> load)
    : width_(width), height_(height), load(std::move(load)) {
    if (width <= 0 || height <= 0)
        throwError<ArgumentOutOfRangeException>("A texture must be at least one pixel wide and high.");
}

std::shared_ptr<Texture> Texture::create(int width, int height) {
    auto texture = createLazy(width, height, nullptr);
    texture->isClear = true;
    return texture;
}

std::shared_ptr<Texture> Texture::create(Bitmap bitmap) {
    auto texture = create(bitmap.width(), bitmap.height());
    texture->bitmap_ = std::move(bitmap);
    texture->isClear = false;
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
    isClear = false; // whoever has them may draw into them
    isHandedOut = true;
    return heldBitmap();
}

Bitmap& Texture::heldBitmap() {
    if (isReleased) {
        bringBack();
    } else if (load && bitmap_.width() == 0 && !(LogUtil::logFailures([this] { bitmap_ = load(); }) && fits(bitmap_))) {
        load = nullptr; // a source that fails is not asked again
    }
    if (!fits(bitmap_))
        bitmap_ = Bitmap(width_, height_);
    return bitmap_;
}

void Texture::update(int x, int y, const Bitmap& patch) {
    update(x, y, patch, patch.bounds());
}

void Texture::update(int x, int y, Bitmap&& patch) {
    if (isReleased) {
        noteChange({x, y, patch.width(), patch.height()});
        keepPatch(x, y, std::move(patch));
    } else {
        update(x, y, patch, patch.bounds());
    }
}

void Texture::update(int x, int y, const Bitmap& source, PixelRect area) {
    noteChange({x, y, area.width, area.height});
    if (!isReleased) {
        heldBitmap().copy(source, area, x, y);
        load = nullptr;
        return;
    }
    Bitmap pixels(area.width, area.height);
    pixels.copy(source, area, 0, 0);
    keepPatch(x, y, std::move(pixels));
}

void Texture::fill(Bitmap pixels, Filled filled) {
    if (!fits(pixels))
        throwError<ArgumentOutOfRangeException>("The pixels do not fit the texture.");
    bitmap_ = std::move(pixels);
    isReleased = false;
    arePixelsLost = false;
    load = nullptr;
    readBack = nullptr;
    returning = Bitmap();
    returnedRows = 0;
    takePatches();
    // A device may hold what was drawn before: for it, clear pixels change them all.
    isClear = filled == Filled::clear && !isHandedOut;
    changes.clear();
    if (!isClear)
        changes.push_back({0, 0, width_, height_});
}

void Texture::fill(Bitmap pixels, PixelRect changed) {
    if (isReleased || load)
        return fill(std::move(pixels));
    if (!fits(pixels))
        throwError<ArgumentOutOfRangeException>("The pixels do not fit the texture.");
    bitmap_ = std::move(pixels);
    readBack = nullptr;
    arePixelsLost = false;
    isClear = false;
    noteChange(changed);
}

void Texture::updateCoverage(PixelRect area, const std::uint8_t* coverage, int pitch) {
    noteChange(area);
    Bitmap released;
    if (isReleased)
        released = Bitmap(area.width, area.height);
    Bitmap& pixels = isReleased ? released : heldBitmap();
    const int left = isReleased ? 0 : area.x;
    const int top = isReleased ? 0 : area.y;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const std::uint8_t alpha = coverage[y * pitch + x];
            pixels.at(left + x, top + y) = {alpha, alpha, alpha, alpha};
        }
    }
    if (isReleased)
        keepPatch(area.x, area.y, std::move(released));
    else
        load = nullptr;
}

std::vector<PixelRect> Texture::takeChanges() {
    isClear = false; // whoever took them holds them now
    isHandedOut = true;
    return std::exchange(changes, {});
}

void Texture::releasePixels(ReadBack readBackFromDevice) {
    // Changes that the device has not taken would be lost with the pixels.
    if (isRenderTarget_ || isReleased || keepsPixels || !changes.empty() || (!load && !readBackFromDevice) ||
        !fits(bitmap_))
        return;
    readBack = std::move(readBackFromDevice);
    bitmap_ = Bitmap();
    isReleased = true;
}

void Texture::losePixels() {
    if (!isReleased)
        return;
    readBack = nullptr;
    bringBack(); // made again from the source, if there is one
    // The device's copy holds nothing worth keeping either.
    noteChange({0, 0, width_, height_});
}

std::vector<Texture::Patch> Texture::takePatches() {
    patchedPixels = 0;
    return std::exchange(patches, {});
}

void Texture::noteChange(PixelRect area) {
    if (intersection(area, {0, 0, width_, height_}) != area)
        throwError<ArgumentOutOfRangeException>("The update does not fit the texture.");
    if (isReleased || area.isEmpty())
        return;
    // Joined with the areas it lies on or near, again as it grows.
    for (auto joined = changes.begin(); joined != changes.end();) {
        if (growth(*joined, area) <= piecesWorth) {
            area = boundsOf(*joined, area);
            changes.erase(joined);
            joined = changes.begin();
        } else {
            ++joined;
        }
    }
    if (changes.size() >= mostPieces) {
        const auto least =
            std::ranges::min_element(changes, {}, [&](const PixelRect& kept) { return growth(kept, area); });
        area = boundsOf(*least, area);
        changes.erase(least);
    }
    changes.push_back(area);
}

void Texture::keepPatch(int x, int y, Bitmap pixels) {
    load = nullptr;
    if (fits(returning))
        returning.copy(pixels, pixels.bounds(), x, y);
    patchedPixels += std::int64_t{pixels.width()} * pixels.height();
    patches.push_back({x, y, std::move(pixels)});
    // Patches that would hold more than the whole are folded into it, to go to the device as one.
    if (patchedPixels > std::int64_t{width_} * height_) {
        bringBack();
        keepsPixels = false; // nobody asked for them, and the device may take them again
    }
}

bool Texture::bringBackRows(int rows) {
    if (!isReleased)
        return true;
    if (load || !readBack) {
        bringBack();
        return true;
    }
    if (!readRows(std::min(height_, returnedRows + std::max(rows, 1))) || returnedRows == height_)
        finishBringingBack();
    return !isReleased;
}

bool Texture::readRows(int until) {
    if (!fits(returning))
        returning = Bitmap(width_, height_);
    const PixelRect band{0, returnedRows, width_, until - returnedRows};
    if (band.isEmpty())
        return true;
    if (!LogUtil::logFailures([&] { readBack(band, returning); }))
        return false;
    // What was written into those rows meanwhile the device had, and they hold it as read, or has still to take as a
    // patch: that goes over them again, as the device may take it before the last rows are read.
    for (const Patch& patch : patches) {
        const PixelRect onBand = intersection({patch.x, patch.y, patch.pixels.width(), patch.pixels.height()}, band);
        if (!onBand.isEmpty())
            returning.copy(patch.pixels, {onBand.x - patch.x, onBand.y - patch.y, onBand.width, onBand.height},
                           onBand.x, onBand.y);
    }
    returnedRows = until;
    return true;
}

void Texture::bringBack() {
    if (!load && readBack) {
        readRows(height_);
        finishBringingBack();
        return;
    }
    returning = Bitmap();
    returnedRows = 0;
    if (load)
        LogUtil::logFailures([this] { returning = load(); });
    finishBringingBack();
}

void Texture::finishBringingBack() {
    // Pixels asked for once are likely to be asked for again, as those of a page being repacked are: they stay, rather
    // than come back for each raster that moves.
    const bool isWhole = load ? fits(returning) : returnedRows == height_;
    arePixelsLost = !isWhole;
    isReleased = false;
    keepsPixels = true;
    readBack = nullptr;
    bitmap_ = std::exchange(returning, {});
    returnedRows = 0;
    std::vector<Patch> waiting = takePatches();
    if (!isWhole)
        LogUtil::logError("The pixels of a texture could not be brought back; what was not shows blank.");
    if (!fits(bitmap_))
        bitmap_ = Bitmap(width_, height_);
    // The device has not had the patches yet: they count as changes.
    for (const Patch& patch : waiting) {
        bitmap_.copy(patch.pixels, patch.pixels.bounds(), patch.x, patch.y);
        noteChange({patch.x, patch.y, patch.pixels.width(), patch.pixels.height()});
    }
}

} // namespace Engine
