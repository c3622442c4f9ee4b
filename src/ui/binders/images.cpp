#include "ui/binders/images.h"

#include "core/log.h"
#include "core/numbers/math.h"
#include "core/singleton.h"
#include "engine/render/picture_workers.h"
#include "engine/scene/component_class.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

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

/// The alpha of each picture that images are hit through where they are opaque, as their hit test reads it: the
/// picture rasterised at so many pixels either way, row by row from the top. By fingerprint; it ends with the game.
class HitAlphas {
public:
    static constexpr int samples = 64;

    static HitAlphas& instance() { return ZuEngine::Singletons::get<HitAlphas>(); }

    /// Has a worker make the sprite's, unless it is there or on its way.
    void order(const Engine::Sprite& sprite) {
        const auto [entry, isNew] = bySprite.try_emplace(sprite.fingerprint());
        if (!isNew)
            return;
        Engine::PictureWorkers::instance().submitWork<std::vector<std::uint8_t>>(
            [picture = sprite.picture()] { return alphaOf(picture->rasterise(samples, samples)); },
            [key = sprite.fingerprint()](std::vector<std::uint8_t> alpha) {
                HitAlphas* alphas = ZuEngine::Singletons::find<HitAlphas>();
                if (!alphas)
                    return; // it went with the game that ordered it
                const auto found = alphas->bySprite.find(key);
                if (found == alphas->bySprite.end() || found->second.isMade)
                    return; // a tap made it meanwhile
                if (alpha.size() != std::size_t{samples} * samples)
                    alphas->bySprite.erase(found); // it failed, which was logged: a tap tries again
                else
                    found->second = {std::move(alpha), true};
            });
    }

    /// The sprite's, made now if it has not come; null if it cannot be rasterised.
    const std::vector<std::uint8_t>* of(const Engine::Sprite& sprite) {
        Entry& entry = bySprite[sprite.fingerprint()];
        if (entry.isMade)
            return &entry.alpha;
        ++madeByHits;
        std::vector<std::uint8_t> alpha;
        std::string failure = "the picture came out at another size";
        try {
            alpha = alphaOf(sprite.rasterise(samples, samples));
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (alpha.size() != std::size_t{samples} * samples) {
            LogUtil::logError("An alpha hit test needs a readable texture: " + failure);
            return nullptr;
        }
        entry = {std::move(alpha), true};
        return &entry.alpha;
    }

    std::uint64_t madeByHits = 0;

private:
    struct Entry {
        std::vector<std::uint8_t> alpha;
        bool isMade = false; ///< otherwise on its way from a worker
    };

    static std::vector<std::uint8_t> alphaOf(const Engine::Bitmap& pixels) {
        std::vector<std::uint8_t> alpha(pixels.pixels().size());
        std::ranges::transform(pixels.pixels(), alpha.begin(), &Engine::Rgba8::a);
        return alpha;
    }

    std::unordered_map<std::uint64_t, Entry> bySprite;
};

bool isAlphaTested(float threshold) {
    return threshold > 0 && threshold <= 1;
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
    constexpr int samples = HitAlphas::samples;
    const auto indexOf = [](float share) { return std::clamp(floorToInt(share * samples), 0, samples - 1); };
    const std::vector<std::uint8_t>* alpha = HitAlphas::instance().of(*sprite());
    if (!alpha)
        return true; // as though it were opaque throughout
    return (*alpha)[std::size_t(indexOf(1 - v)) * samples + std::size_t(indexOf(u))] >=
           alphaHitTestMinimumThreshold * 255;
}

std::uint64_t SlicedFilledImage::rastersMadeByHits() {
    const HitAlphas* alphas = ZuEngine::Singletons::find<HitAlphas>();
    return alphas ? alphas->madeByHits : 0;
}

void SlicedFilledImage::populateMesh(Engine::Mesh& mesh) {
    // A bar all but empty shows nothing, rather than a sliver of its border.
    constexpr float leastFillShown = 0.001f;
    if (sprite() && fillAmount() < leastFillShown)
        return;
    Image::populateMesh(mesh);
    // Built to be drawn, it may be tapped next.
    if (sprite() && raycastTarget && isAlphaTested(alphaHitTestMinimumThreshold))
        HitAlphas::instance().order(*sprite());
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
