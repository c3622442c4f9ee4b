/*
 * Turns image files and SVG documents into bitmaps of premultiplied pixels, and bitmaps back into
 * PNG files. What SDL_image reads goes through `bitmapOf`, which brings it to one pixel format and
 * premultiplies it, while `decodeImage` leaves SVG text to `VectorPicture`. `encodePng` goes the
 * other way, dividing the alpha out again before it saves. Failures of SDL or its image library
 * end in an exception that carries SDL's error text.
 */
#include "engine/host/image_codec.h"

#include "core/throw_error.h"
#include "engine/namespaces.h"
#include "engine/render/vector_picture.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace Engine {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Adding 127 rounds to the nearest: 201 at alpha 128 gives 25855 / 255 = 101. No channel comes out
// above its alpha.
Rgba8 premultiplied(Rgba8 pixel) {
    const auto scale = [&](int channel) { return static_cast<std::uint8_t>((channel * pixel.a + 127) / 255); };
    return {scale(pixel.r), scale(pixel.g), scale(pixel.b), pixel.a};
}

// Undoes `premultiplied` as far as rounding lets it: 101 at alpha 128 comes back as 201, but at
// alpha 1 a channel can only become 0 or 255. Alpha 0 would divide by zero, and a channel above
// its alpha is held at 255.
Rgba8 straight(Rgba8 pixel) {
    if (pixel.a == 0 || pixel.a == 255)
        return pixel;
    const auto scale = [&](int channel) { return static_cast<std::uint8_t>(std::min(channel * 255 / pixel.a, 255)); };
    return {scale(pixel.r), scale(pixel.g), scale(pixel.b), pixel.a};
}

// The pitch is in bytes and may exceed the width of the pixels, so rows are stepped through as
// `char`. The surface must be in the RGBA32 format.
Rgba8* rowOf(const SDL_Surface& surface, int y) {
    return reinterpret_cast<Rgba8*>(static_cast<char*>(surface.pixels) + std::ptrdiff_t{y} * surface.pitch);
}

/// A stream that can only append to `output`.
SDL_RWops appendingStream(std::string& output) {
    // Holds only a pointer to `output`, which must outlive the stream. The operations not set stay
    // null, closing among them.
    SDL_RWops stream{};
    stream.hidden.unknown.data1 = &output;
    stream.write = [](SDL_RWops* self, const void* data, std::size_t size, std::size_t count) {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    return stream;
}

// The stream reads `bytes` in place, so they must outlive it. SDL takes the size as an `int`,
// hence the limit.
SDL_RWops* streamOf(std::string_view bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)));
}

/// Takes the pixels of a freshly read surface, which may be null, `margin` pixels in from each side of the bitmap.
Bitmap bitmapOf(Surface surface, int margin = 0) {
    // The conversion is made before `reset` frees the old surface. If it fails, the surface
    // becomes null, which the check below catches together with a failed read.
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32)
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!surface)
        throwError<FormatException>(std::string("Cannot decode the image: ") + SDL_GetError());

    // A surface 10 pixels wide with a margin of 2 gives a bitmap 14 wide, whose rows are filled
    // from x = 2.
    Bitmap bitmap(surface->w + 2 * margin, surface->h + 2 * margin);
    for (int y = 0; y < surface->h; ++y)
        std::transform(rowOf(*surface, y), rowOf(*surface, y) + surface->w, &bitmap.at(margin, y + margin),
                       premultiplied);
    return bitmap;
}

} // namespace

Bitmap decodeImage(std::string_view bytes) {
    // Blanks may precede an SVG's first tag; PNG and JPEG files begin with other bytes than `<`.
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && bytes[start] == '<') {
        // Text is an SVG document, which the engine reads itself.
        const VectorPicture picture = VectorPicture::parse(bytes);
        constexpr float largest = VectorPicture::largestSide;
        // Written as a negated whole so that a size that is not a number is refused too.
        if (!(picture.size().x >= 1 && picture.size().y >= 1 && picture.size().x <= largest &&
              picture.size().y <= largest))
            throwError<FormatException>(
                "Cannot decode the image: an SVG document needs a width and a height, of up to " +
                std::to_string(VectorPicture::largestSide) + " pixels");
        return picture.rasterise();
    }
    // The 1 has SDL_image close the stream, even when reading fails.
    return bitmapOf(Surface(IMG_Load_RW(streamOf(bytes), 1), SDL_FreeSurface));
}

Bitmap rasteriseSvg(std::string_view document, int margin) {
    // Straight to the SVG reader: the search for the format would ask the readers of other formats, some of which
    // keep state of their own.
    SDL_RWops* stream = streamOf(document);
    // The SVG reader leaves the stream open, so it is closed here, before `bitmapOf` can throw.
    Surface surface(stream ? IMG_LoadSVG_RW(stream) : nullptr, SDL_FreeSurface);
    if (stream)
        SDL_RWclose(stream);
    return bitmapOf(std::move(surface), std::max(margin, 0));
}

std::string encodePng(const Bitmap& bitmap) {
    const Surface surface(
        SDL_CreateRGBSurfaceWithFormat(0, bitmap.width(), bitmap.height(), 32, SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    // Without a surface the loop does nothing, and the check before saving reports the failure.
    for (int y = 0; surface && y < bitmap.height(); ++y)
        std::transform(&bitmap.at(0, y), &bitmap.at(0, y) + bitmap.width(), rowOf(*surface, y), straight);

    std::string png;
    SDL_RWops stream = appendingStream(png);
    // The 0 keeps SDL_image from closing the stream, which lives on the stack and has no close
    // operation.
    if (!surface || IMG_SavePNG_RW(surface.get(), &stream, 0) != 0)
        throwError<IOException>(std::string("Cannot encode the image: ") + SDL_GetError());
    return png;
}

} // namespace Engine
