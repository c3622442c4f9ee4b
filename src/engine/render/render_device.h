#pragma once

#include "engine/render/bitmap.h"

#include <cstdint>
#include <memory>
#include <span>

namespace Engine {

class DrawList;
class Texture;

/// What a device did for the last frame it showed, for a developer to see what a slow frame asked of the driver.
struct DeviceWork {
    int uploads = 0; ///< pixels brought across to the card's copies of textures, in so many pieces
    std::int64_t uploadedPixels = 0;
    double uploadingMilliseconds = 0; ///< in the driver's calls that bring them across
    /// Of those, pieces for a texture already drawn from into the same target in the frame: the driver finishes that
    /// drawing before it may change the texture.
    int uploadsAfterUse = 0;
    int texturesMade = 0;
    double makingMilliseconds = 0;
    /// Spent after the frame was shown, on what later frames will need (textures made ahead, say). The frame was on
    /// the screen by then; only the next one may start late.
    double afterShownMilliseconds = 0;
    int targets = 0; ///< lists drawn, each into a target of its own
    int batches = 0;
    int vertices = 0;
    /// The area of the triangles drawn, within their clips: a pixel drawn over twice counts twice.
    std::int64_t filledPixels = 0;
    /// Of those, the pixels of pictures drawn at another size than their own, or turned, and of triangles whose
    /// vertices are not all opaque.
    std::int64_t scaledPixels = 0;
    std::int64_t fadedPixels = 0;
    /// Of the filled pixels, those that were really drawn: a device that keeps the window's last picture draws into it
    /// again only where the new list differs from the last.
    std::int64_t redrawnPixels = 0;
    /// The pixels of the window that may show differently from the frame before, for such a device.
    std::int64_t changedPixels = 0;
};

/// Turns draw lists into pixels, on the graphics card or without one.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    /// Fills `target`, or the screen if it is null, with `background` and draws the list over it.
    virtual void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) = 0;
    /// Draws the list into a render texture that still holds what this device drew into it last (`holds`), over those
    /// pixels: only `regions`, of the texture's pixels from its top left, are filled with `background` first, and the
    /// list's batches keep within them, so that the rest keeps what it showed. A device that keeps nothing fills the
    /// whole, which `holds` saying false keeps from being asked.
    virtual void drawOver(const DrawList& list, const std::shared_ptr<Texture>& target,
                          std::span<const PixelRect> /*regions*/, Rgba8 background) {
        draw(list, target, background);
    }
    /// As `draw`, into a render texture, after the frame was shown, for the next frame to draw from: a device whose
    /// driver fills pixels on threads of its own sends the drawing on at once, so that they fill the texture while the
    /// next frame is made rather than while that frame waits for it. What it costs is counted with the frame just
    /// shown, as work done after it was shown (`DeviceWork::afterShownMilliseconds`).
    virtual void drawAhead(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) {
        draw(list, target, background);
    }
    /// Whether its copy of a render texture still holds what it last drew into it.
    virtual bool holds(const Texture& /*target*/) const { return false; }
    /// Shows what was drawn on the screen.
    virtual void present() = 0;
    /// `texture` is to be drawn from soon, though its pixels are still being made, or a render texture drawn into. A
    /// device that takes long over a new texture's memory may make its copy now, or after a later frame that leaves
    /// room for it, and bring the pixels across when the texture is first drawn, a render texture's copy made clear;
    /// a texture that goes before then takes its copy with it.
    virtual void expect(const std::shared_ptr<Texture>& /*texture*/) {}
    /// Whether drawing from a texture that was expected needs no new copy of it any more: its copy has been made, or
    /// will not be made ahead after all. A device that makes none ahead says so at once.
    virtual bool hasReadied(const Texture& /*texture*/) const { return true; }
    /// Brings its copy of `texture` up to date with the texture's pixels now, making the copy first where it has none,
    /// as a frame that draws from it would before drawing: for textures that a held frame, which draws nothing, knows
    /// the next frame will draw from, so that the next frame only draws. Whether anything was made or brought across.
    /// A device that draws from the textures' own pixels has nothing to bring.
    virtual bool bringUpToDate(const std::shared_ptr<Texture>& /*texture*/) { return false; }
    /// Whether a player sees a frame that comes late. While the program starts, until its first screen after the
    /// loading screen shows, nobody does: a device may then do at once what it otherwise spreads over frames that have
    /// room for it, as the loading screen waits for it. Frames are watched until told otherwise.
    virtual void setFramesWatched(bool /*watched*/) {}
    /// What it did for the frame it showed last. A device that does not count says nothing; the lists' batches,
    /// vertices and pixels, which take a pass over their triangles, are counted only once asked for.
    virtual DeviceWork lastFrameWork() const { return {}; }
    /// What bringing a texture's changed pixels across to its copy takes, as this device has measured it of late: so
    /// much for each piece and so much more for each pixel in it. Nothing for a device that draws from the textures'
    /// own pixels.
    struct UploadCost {
        double perUpload = 0; ///< nanoseconds
        double perPixel = 0;  ///< nanoseconds
    };
    virtual UploadCost uploadCost() const { return {}; }
    /// From now on counts, for `lastFrameWork`, what the lists it draws ask of it.
    void startCountingDrawing() { countsDrawing = true; }

protected:
    bool countsDrawing = false;
};

/// Draws, once, with every combination of drawing state that frames use: into the screen and into a render target,
/// from textures whose sides are powers of two and are not, and from a render target. A graphics driver that builds
/// its code for a combination the first time it meets one (a software one takes 20 to 60 ms each) does so here,
/// while the game loads, instead of in the frame that first shows a screen. What it draws is fully transparent and
/// nothing is presented, so the next frame, which fills the screen anew, shows none of it.
void warmUp(RenderDevice& device);

} // namespace Engine
