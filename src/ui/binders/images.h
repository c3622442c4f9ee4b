#pragma once

#include "engine/ui/graphic.h"
#include "ui/namespaces.h"

namespace ZuRuntime::UI {

/// The image of a bar: it fills to the right unless `fill` says otherwise, and can let the pointer through where it is
/// transparent or not filled.
///
/// How opaque its picture is where the pointer lands is read from a small raster of it, made once for each picture on
/// a picture worker as soon as an image that lets the pointer through so is first built to be drawn, so that a tap
/// finds it there; a tap that comes before it has it made at once, as the answer cannot wait.
class SlicedFilledImage : public Engine::Image {
public:
    SlicedFilledImage() { setFillMethod(Engine::FillMethod::Right); }

    /// Above 0, only what is at least this opaque is hit.
    float alphaHitTestMinimumThreshold = 0;

    bool isHit(Engine::Vec2 point) const override;
    /// How many of those rasters a hit test has had to make itself, on the main thread, as none had come.
    static std::uint64_t rastersMadeByHits();

protected:
    void populateMesh(Engine::Mesh& mesh) override;

    ENGINE_FIELDS(Engine::Image, alphaHitTestMinimumThreshold)
};

/// A simple image drawn as a parallelogram inside its rectangle; not at all when that leans too far to fit.
class SkewedImage : public Engine::Image {
protected:
    void populateMesh(Engine::Mesh& mesh) override;

private:
    float degreeX = 0;
    float degreeY = 0;

    ENGINE_FIELDS(Engine::Image, degreeX, degreeY)
};

using NonDrawingGraphic = Engine::HitArea;

} // namespace ZuRuntime::UI
