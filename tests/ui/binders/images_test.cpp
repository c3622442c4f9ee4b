#include "engine/input/event_system.h"
#include "engine/render/renderer.h"
#include "engine/support/canvas_test.h"
#include "ui/binders/images.h"
#include "ui/components.h"

#include <fmt/core.h>

namespace ZuRuntime::UI {
namespace {

using Engine::Vec2;

class AlphaHitTest : public Engine::CanvasTest {
protected:
    AlphaHitTest() {
        registerUIComponents(registry());
        show(R"(
anchor: fill
children:
  Early: {pos: [-270, 0], size: 400, SlicedFilledImage: {alphaHitTestMinimumThreshold: 0.5}}
  Drawn: {pos: [270, 0], size: 400, SlicedFilledImage: {alphaHitTestMinimumThreshold: 0.5}})");
        // The same ring in two colours, so that each has a picture of its own: its band runs from 14 to 26 pixels out
        // of its middle, 64 across, and a square fills its top right corner.
        for (const auto& [name, colour] : {std::pair("Early", "ffb627"), std::pair("Drawn", "62d65b")}) {
            get<SlicedFilledImage>(name).setSprite(std::make_shared<Engine::Sprite>(Engine::Sprite::Definition{
                .name = "ring",
                .size = Vec2(64),
                .shapes = fmt::format(
                    R"(<circle cx="32" cy="32" r="20" fill="none" stroke="#{0}" stroke-width="12"/>
                        <rect x="52" width="12" height="12" fill="#{0}"/>)",
                    colour)}));
        }
    }

    /// Whether the pointer, at that share of the image's rectangle from its bottom left, hits it.
    bool hits(std::string_view name, Vec2 share) {
        const Engine::Rect bounds = boundsOf(name);
        return Engine::EventSystem::instance().hitTest(bounds.min() + bounds.size() * share) == &object(name);
    }

    /// The places on the ring, and whether it is hit there, whole and filled to its middle from the left.
    void expectHitsOnTheBand(std::string_view name) {
        struct Place {
            const char* where;
            Vec2 share;
            bool isHit, isHitHalfFilled;
        };
        for (const Place& place :
             {Place{"on the band, left", {0.1875f, 0.5f}, true, true},
              Place{"on the band, top", {0.5f, 0.8125f}, true, true},
              Place{"on the band, right", {0.8125f, 0.5f}, true, false},
              Place{"in the middle", {0.5f, 0.5f}, false, false}, Place{"on the square", {0.95f, 0.95f}, true, false},
              Place{"in the top left corner", {0.05f, 0.95f}, false, false},
              Place{"in the bottom right corner", {0.95f, 0.05f}, false, false}}) {
            auto& image = get<SlicedFilledImage>(name);
            image.setFillAmount(1);
            EXPECT_EQ(hits(name, place.share), place.isHit) << name << " " << place.where;
            image.setFillAmount(0.5f);
            EXPECT_EQ(hits(name, place.share), place.isHitHalfFilled) << name << " half filled, " << place.where;
        }
    }
};

TEST_F(AlphaHitTest, APictureIsHitWhereItIsOpaqueFromARasterMadeAheadOfTheTapOrAtItIfItComesFirst) {
    // Not drawn yet, so that nothing has been made of it: the first hit test makes it, and the rest read that.
    const std::uint64_t before = SlicedFilledImage::rastersMadeByHits();
    expectHitsOnTheBand("Early");
    EXPECT_EQ(SlicedFilledImage::rastersMadeByHits() - before, 1);

    // Once drawn, a worker makes it before any tap comes.
    Engine::Renderer::instance().record(host().screenSize().x, host().screenSize().y);
    awaitPictures();
    expectHitsOnTheBand("Drawn");
    expectHitsOnTheBand("Early");
    EXPECT_EQ(SlicedFilledImage::rastersMadeByHits() - before, 1);
}

using SlicedFilledImageTest = Engine::CanvasTest;

TEST_F(SlicedFilledImageTest, ABarAllButEmptyDrawsNothing) {
    registerUIComponents(registry());
    auto& bar = *show("{size: [390, 30], SlicedFilledImage: {preserveBorder: true}}").getComponent<SlicedFilledImage>();
    bar.setSprite(std::make_shared<Engine::Sprite>(
        Engine::Sprite::Definition{.name = "pill",
                                   .size = {40, 26},
                                   .border = {14, 12, 14, 12},
                                   .shapes = R"(<rect width="40" height="26" rx="12"/>)"}));
    for (const auto& [fill, isDrawn] : {std::pair{0.0005f, false}, {0.001f, true}, {0.5f, true}}) {
        bar.setFillAmount(fill);
        EXPECT_EQ(bar.mesh().isEmpty(), !isDrawn) << fill;
    }
}

} // namespace
} // namespace ZuRuntime::UI
