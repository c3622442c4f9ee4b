#pragma once

#include "engine/render/bitmap.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A picture that triangles can show. It keeps its pixels in memory, and a render device holds a copy and refreshes
/// the part that changed; a device on a graphics card may take the pixels over, so that they are not held twice. Then
/// updates wait as patches for the device, and asking for the pixels makes them again from the picture's source, or
/// has the device give them back. Texture coordinates run from (0, 0) at the top left to (1, 1) at the bottom right.
class Texture {
public:
    /// Pixels that go to (x, y), waiting for a device that holds the rest.
    struct Patch {
        int x = 0, y = 0;
        Bitmap pixels;
    };
    /// Reads an area of the pixels back from a device into the same place of the bitmap given, which is of the
    /// texture's size. Throws if it cannot.
    using ReadBack = std::function<void(PixelRect area, Bitmap& pixels)>;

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
    /// As above; while a device holds the pixels, the patch waits for it as it is.
    void update(int x, int y, Bitmap&& patch);
    /// Replaces the pixels from (x, y) on with `area` of `source`, which must be another bitmap.
    void update(int x, int y, const Bitmap& source, PixelRect area);
    /// What pixels given to `fill` hold.
    enum class Filled {
        drawn, ///< anything: they all count as changed
        clear, ///< nothing yet: a device clears its copy rather than bring them across, unless a device may hold
               ///< earlier pixels (its changes or pixels were taken before), for which they all count as changed
    };
    /// Takes `pixels`, which must be of its size, as the whole of it, for a texture whose pixels were made elsewhere
    /// (on a worker, say, as a new bitmap's memory takes a while); patches that waited for a device are dropped.
    void fill(Bitmap pixels, Filled filled = Filled::drawn);
    /// As `fill`, for pixels that differ from those it had only within `changed`, as far as anything drawn from it
    /// shows: a device that holds a copy brings that part across alone. While a device holds the pixels instead, all
    /// count as changed.
    void fill(Bitmap pixels, PixelRect changed);
    /// Fills `area` with white, as opaque as the bytes of `coverage` say; its rows are `pitch` bytes apart.
    void updateCoverage(PixelRect area, const std::uint8_t* coverage, int pitch);

    /// The pixels, brought back into memory if a device had taken them over. Whoever asks may draw into them, so
    /// they no longer count as clear.
    Bitmap& bitmap();
    /// The areas of `bitmap` updated since the last call, none while a device holds the pixels. Areas near each other
    /// come as one, and so do all once there are many, but two small updates far apart on a large page stay apart, so
    /// that a device brings across what changed rather than everything between.
    std::vector<PixelRect> takeChanges();
    /// Whether all is clear but for the areas that `takeChanges` would give: so it is for a new transparent texture,
    /// and for one filled clear, until its changes are first taken. A device that makes its copy then may clear the
    /// copy and bring across those areas alone.
    bool isClearBesideChanges() const { return isClear; }

    /// Lets go of the pixels in memory, which a device now holds: `readBack` gives them back from it, unless the
    /// picture can be made again from its source. Nothing happens to a render target, to pixels not yet made, or to
    /// pixels that have been brought back once and are kept.
    void releasePixels(ReadBack readBack);
    /// Brings back up to `rows` more rows, the top first, of pixels that a device holds, so that a texture about to be
    /// read is brought back over several frames rather than all at once in the frame that reads it: a device may take
    /// longer over a whole page than a frame lasts. True once they are all back, at once for a texture that holds its
    /// pixels or makes them again from its source. Updates made meanwhile are kept in them. Pixels brought back are
    /// kept, as by `keepPixels`.
    bool bringBackRows(int rows);
    /// How many rows of the pixels are in memory: all of them unless they are only on a device, and then those that
    /// `bringBackRows` has brought back so far.
    int rowsInMemory() const { return isReleased ? returnedRows : height_; }
    /// Keeps the pixels in memory from now on, for a texture whose pixels are read often, which a device would be
    /// slow to give back; or, with false, lets a device take them again.
    void keepPixels(bool keeps = true) { keepsPixels = keeps; }
    /// Whether the pixels are in memory rather than only on a device.
    bool hasPixels() const { return !isReleased; }
    /// Whether the pixels can be made again without asking a device for them.
    bool canRemake() const { return static_cast<bool>(load); }
    /// For a device that held the pixels and has lost them, as a driver that resets does: they are made again from
    /// the source if there is one, and are blank otherwise, all of them to be brought to the device again.
    void losePixels();
    /// Whether pixels that a device held could not all be brought back, or were lost with it: what is in memory is
    /// blank where they were, until the texture is filled again. Whoever drew into it may need to draw it again.
    bool hasLostPixels() const { return arePixelsLost; }
    /// The updates since the pixels were let go, in the order made.
    std::vector<Patch> takePatches();

private:
    Texture(int width, int height, std::function<Bitmap()> load);
    void noteChange(PixelRect area);
    /// Keeps a patch for the device, or writes it into the pixels if they are held.
    void keepPatch(int x, int y, Bitmap pixels);
    void bringBack();
    /// Reads rows from `returnedRows` on, up to `until`, into `returning`; false if the device could not give them.
    bool readRows(int until);
    /// Takes the pixels brought back, the patches that the device has not had yet written over them.
    void finishBringingBack();
    /// The pixels, made or brought back as need be, for its own updates, which note what they change.
    Bitmap& heldBitmap();
    bool fits(const Bitmap& pixels) const { return pixels.width() == width_ && pixels.height() == height_; }

    int width_;
    int height_;
    bool isRenderTarget_ = false;
    bool isReleased = false;
    bool keepsPixels = false; ///< once they have been brought back
    bool isClear = false;
    bool isHandedOut = false; ///< once its changes or pixels have been taken
    bool arePixelsLost = false;
    /// Makes the pixels, first or again; it goes once they are changed, as they could no longer be remade.
    std::function<Bitmap()> load;
    ReadBack readBack;
    Bitmap bitmap_;
    /// The pixels being brought back from a device, in bands of rows, of which `returnedRows` are back. Updates made
    /// meanwhile are written into it as they are made as well as kept as patches: the device may take them before
    /// the rows that they fall in are read, or after.
    Bitmap returning;
    int returnedRows = 0;
    std::vector<PixelRect> changes;
    std::vector<Patch> patches;
    std::int64_t patchedPixels = 0;
};

} // namespace Engine
