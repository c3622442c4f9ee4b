#pragma once

#include "engine/render/bitmap.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// A picture that triangles can show. It keeps its pixels in memory; a render device holds a copy and refreshes
/// the part that changed. Texture coordinates run from (0, 0) at the top left to (1, 1) at the bottom right.
class Texture {
public:
    /// A transparent texture, to be filled by `update`.
    static std::shared_ptr<Texture> create(int width, int height);
    static std::shared_ptr<Texture> create(Bitmap bitmap);
    /// A texture whose pixels `load` makes when they are first needed.
    static std::shared_ptr<Texture> createLazy(int width, int height, std::function<Bitmap()> load);
    /// A texture that a camera draws into.
    static std::shared_ptr<Texture> createRenderTarget(int width, int height);
    /// Reads the contents of a PNG or JPEG file. Throws if they are damaged.
    static std::shared_ptr<Texture> decode(std::string_view bytes);
    /// A packaged picture, such as "Images/banner".
    static std::shared_ptr<Texture> loadAsset(const std::string& path);
    static constexpr const char* extension = ".picture";

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return isRenderTarget_; }

    /// Replaces the pixels from (x, y) on. The patch must fit.
    void update(int x, int y, const Bitmap& patch);
    /// Replaces the pixels from (x, y) on with `area` of `source`, which must be another bitmap.
    void update(int x, int y, const Bitmap& source, PixelRect area);
    /// Fills `area` with white, as opaque as the bytes of `coverage` say; its rows are `pitch` bytes apart.
    void updateCoverage(PixelRect area, const std::uint8_t* coverage, int pitch);

    Bitmap& bitmap();
    /// The area updated since the last call.
    PixelRect takeChanges();

private:
    Texture(int width, int height, std::function<Bitmap()> load);
    void noteChange(PixelRect area);

    int width_;
    int height_;
    bool isRenderTarget_ = false;
    std::function<Bitmap()> load;
    Bitmap bitmap_;
    PixelRect changes;
};

} // namespace Engine
