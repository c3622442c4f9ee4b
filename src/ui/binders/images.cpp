#include "ui/binders/images.h"

#include "core/numbers/math.h"
#include "engine/scene/component_class.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"

#include <cmath>

namespace ZuRuntime::UI {

using Engine::Vec2;

namespace {

/// Where a place along a sliced image lies in its sprite, as a share of the sprite's length.
float shareOfSprite(float place, float length, float spriteLength, Vec2 borders, float borderScale) {
    const Vec2 drawn = borders * borderScale;
    if (place < drawn.x)
        return place / borderScale / spriteLength;
    if (length - place < drawn.y)
        return 1 - (length - place) / borderScale / spriteLength;
    return glm::mix(borders.x, spriteLength - borders.y, Engine::inverseLerp(drawn.x, length - drawn.y, place)) /
           spriteLength;
}

float shareAlong(Engine::FillMethod method, Vec2 share) {
    switch (method) {
    case Engine::FillMethod::Right: return share.x;
    case Engine::FillMethod::Left: return 1 - share.x;
    case Engine::FillMethod::Up: return share.y;
    case Engine::FillMethod::Down: return 1 - share.y;
    default: return 0;
    }
}

} // namespace

bool SlicedFilledImage::isHit(Vec2 point) const {
    if (!Image::isHit(point) || alphaHitTestMinimumThreshold > 1)
        return false;
    const Engine::Rect rect = rectTransform().rect();
    if (alphaHitTestMinimumThreshold <= 0 || !sprite() || rect.isEmpty())
        return true;
    const Vec2 place = point - rect.min();
    if (shareAlong(fillMethod(), place / rect.size()) > fillAmount())
        return false;

    const Engine::Border& border = sprite()->border();
    const Vec2 size = sprite()->size();
    const float u = shareOfSprite(place.x, rect.width, size.x, {border.left, border.right}, borderScale());
    const float v = shareOfSprite(place.y, rect.height, size.y, {border.bottom, border.top}, borderScale());
    constexpr int samples = 64;
    const auto indexOf = [](float share) { return std::clamp(floorToInt(share * samples), 0, samples - 1); };
    return sprite()->rasterise(samples, samples).at(indexOf(u), indexOf(1 - v)).a >= alphaHitTestMinimumThreshold * 255;
}

void SkewedImage::populateMesh(Engine::Mesh& mesh) {
    if (!sprite() || type() != Engine::ImageType::Simple)
        return Image::populateMesh(mesh);
    const Vec2 size = rectTransform().size();
    const float dx = size.y * std::tan(degreeX * Engine::degreesToRadians);
    const float dy = size.x * std::tan(degreeY * Engine::degreesToRadians);
    if (std::abs(dx) > size.x || std::abs(dy) > size.y)
        return;

    Image::populateMesh(mesh);
    enum { bottomLeft, topLeft, topRight, bottomRight };
    mesh.vertices[dx > 0 ? topLeft : bottomLeft].position.x += std::abs(dx);
    mesh.vertices[dx > 0 ? bottomRight : topRight].position.x -= std::abs(dx);
    mesh.vertices[dy > 0 ? bottomLeft : bottomRight].position.y += std::abs(dy);
    mesh.vertices[dy > 0 ? topRight : topLeft].position.y -= std::abs(dy);
}

void registerImages(Engine::ComponentRegistry& registry) {
    registry.add<SlicedFilledImage, SkewedImage>();
    registry.addAs<NonDrawingGraphic>("NonDrawingGraphic");
}

} // namespace ZuRuntime::UI
