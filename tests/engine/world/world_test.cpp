#include "core/events/registration.h"
#include "engine/render/software_device.h"
#include "engine/render/texture.h"
#include "engine/scene/component_class.h"
#include "engine/support/engine_test.h"
#include "engine/world/camera.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/physics.h"
#include "engine/world/sprite_renderer.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class WorldTest : public EngineTest {
protected:
    /// A battle's still ground under a camera ten units high, on a screen `pixels` square: a ground `groundSize`
    /// units across, and on it `objects`, children in a template's words.
    SceneObject& showGround(int pixels, int groundSize, std::string_view objects) {
        host().setScreenSize({pixels, pixels});
        return instantiate(fmt::format(R"(
children:
  Eye: {{Camera: {{orthographicSize: 10, background: "2040c0"}}}}
  Ground: {{SpriteRenderer: {{size: {}, color: "a06020", sortingLayer: Background}}}}
{})",
                                       groundSize, objects));
    }

    /// The screen as a drawing of the ground's layer directly shows it: a change in the layer, the patch flipped, has
    /// it drawn directly in that frame.
    static Bitmap directly(SpriteRenderer& patch, int pixels) {
        patch.setFlipX(!patch.flipX());
        Bitmap picture = Renderer::instance().screenshot(pixels, pixels);
        EXPECT_EQ(Renderer::instance().stats().viewsDrawn, 1);
        return picture;
    }
};

constexpr Rgba8 red{255, 0, 0, 255};
constexpr Rgba8 lime{0, 255, 0, 255};
constexpr Rgba8 blue{0, 0, 255, 255};

Rgba8 middlePixel() {
    return Renderer::instance().screenshot(20, 20).at(10, 10);
}

std::vector<std::string> names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> result;
    result.reserve(colliders.size());
    for (const Collider* collider : colliders)
        result.push_back(collider->name());
    return result;
}

TEST_F(WorldTest, WhatStandsLowerIsInFrontAndAGroupSortsAsOne) {
    SceneObject& root = instantiate(R"(
Camera: {orthographicSize: 10, background: "0000ff"}
children:
  Near: {pos: [0, -1], SpriteRenderer: {size: 8, color: "ff0000", ySort: true}}
  Far:
    pos: [0, 1]
    SortingGroup: {ySort: true}
    children:
      Hat: {layer: 3, SpriteRenderer: {size: 8, color: "00ff00", sortingOrder: 99}}
      Body: {layer: 3, SpriteRenderer: {size: 8}}
)");
    EXPECT_EQ(middlePixel(), red);
    root.find("Far")->transform().setPosition({0, -2});
    EXPECT_EQ(middlePixel(), lime);
    root.getComponent<Camera>()->setCullingMask(1);
    EXPECT_EQ(middlePixel(), red);
    root.find("Near")->setActive(false);
    EXPECT_EQ(middlePixel(), blue);
}

TEST_F(WorldTest, ACameraMapsPointsAndDrawsIntoItsTexture) {
    Camera& camera = *instantiate(R"(
pos: [100, 0]
Camera: {orthographicSize: 5, targetSize: [40, 20]}
children: {Dot: {pos: [5, 2], SpriteRenderer: {size: 2, color: "ff0000"}}}
)")
                          .getComponent<Camera>();
    EXPECT_EQ(camera.visibleArea(), (Rect{90, -5, 20, 10}));
    EXPECT_EQ(camera.worldToScreenPoint({105, 2}), Vec2(30, 14));
    EXPECT_EQ(camera.screenToWorldPoint({30, 14}), Vec2(105, 2));
    EXPECT_NE(middlePixel(), red);
    EXPECT_EQ(camera.targetTexture()->bitmap().at(30, 6), red);
    EXPECT_EQ(camera.targetTexture()->bitmap().at(0, 0), Rgba8{});
}

TEST_F(WorldTest, ACameraThatMakesItsTextureHasTheNextFramesDeviceExpectItBeforeAnyFrameDrawsIntoIt) {
    // As the figures' studio makes its slots: created, then put away until a screen shows a figure in one.
    class Expecting final : public RenderDevice {
    public:
        void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
            if (target)
                drawnInto.push_back(target.get());
            software.draw(list, target, background);
        }
        void present() override {}
        void expect(const std::shared_ptr<Texture>& texture) override {
            expected.push_back({texture.get(), drawnInto.size()});
        }

        SoftwareDevice software;
        std::vector<const Texture*> drawnInto;
        std::vector<std::pair<const Texture*, std::size_t>> expected; ///< with how many drawings came before
    };
    SceneObject& slot = instantiate(R"(
Camera: {orthographicSize: 5, targetSize: [40, 20]}
children: {Dot: {SpriteRenderer: {size: 2, color: "ff0000"}}}
)");
    slot.setActive(false);
    const Texture* target = slot.getComponent<Camera>()->targetTexture().get();
    Expecting device;
    Renderer::instance().render(device, 20, 20);
    EXPECT_THAT(device.expected, ElementsAre(std::pair(target, std::size_t{0})));
    slot.setActive(true);
    Renderer::instance().render(device, 20, 20);
    EXPECT_THAT(device.drawnInto, ElementsAre(target));
    EXPECT_EQ(device.expected.size(), 1u) << "expected once";
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
    return a.width() == b.width() && a.height() == b.height() && std::ranges::equal(a.pixels(), b.pixels());
}

TEST_F(WorldTest, AStillLowestLayerIsDrawnOnceAndShownAsItWouldBeDrawn) {
    // Translucent shapes over each other, where rounding would show a difference, on a ground that covers the view.
    SceneObject& root = instantiate(R"(
Camera: {orthographicSize: 10, background: "2040c0"}
children:
  Ground: {SpriteRenderer: {size: [24, 22], color: "a0602080", sortingLayer: Background}}
  Spot: {pos: [-2, -3], SpriteRenderer: {size: 6, color: "ff000080", sortingLayer: Background}}
  Patch: {pos: [3, 2], SpriteRenderer: {size: 9, color: "30ff6099", sortingLayer: Background, sortingOrder: 1}}
  Walker: {SpriteRenderer: {size: 3, color: "ffffffc0", sortingLayer: Unit}}
)");
    Renderer& renderer = Renderer::instance();
    const auto frame = [&] {
        Bitmap picture = renderer.screenshot(40, 40);
        return std::pair(std::move(picture), renderer.stats().viewsDrawn);
    };
    // A ground that does not cover the whole view, or is not opaque, is not pictured.
    for (const Color& ground : {Color::rgb(0xa06020).withAlpha(0.5f), Color::rgb(0xa06020)}) {
        root.find("Ground")->getComponent<SpriteRenderer>()->setColor(ground);
        root.find("Ground")->transform().setPosition(ground.a < 1 ? Vec2(0) : Vec2(3, 0));
        frame();
        EXPECT_EQ(frame().second, 1);
    }
    root.find("Ground")->transform().setPosition({0, 0});

    const auto [drawn, firstViews] = frame(); // drawn directly: the layer has not stood still yet
    EXPECT_EQ(firstViews, 1);
    const auto [pictured, viewsWithPicture] = frame();
    EXPECT_EQ(viewsWithPicture, 2); // the picture, then the camera
    EXPECT_TRUE(samePixels(pictured, drawn));

    // Only the camera draws while the layer stands still, whatever moves above it.
    root.find("Walker")->transform().setPosition({2, 1});
    const auto [walked, viewsAfterWalking] = frame();
    EXPECT_EQ(viewsAfterWalking, 1);
    EXPECT_NE(walked.at(24, 18), pictured.at(24, 18));

    // A change in the layer is drawn directly in its frame, and pictured again once it stands still.
    for (const auto& change : std::initializer_list<std::function<void()>>{
             [&] {
                 root.find("Patch")->transform().setPosition({-3, 1});
             },
             [&] {
                 root.find("Patch")->getComponent<SpriteRenderer>()->setSize({5, 5});
             },
             [&] { root.find("Ground")->getComponent<SpriteRenderer>()->setColor(Color::rgb(0x806020)); },
             [&] { root.find("Patch")->setActive(false); },
         }) {
        change();
        const auto [changed, viewsInChange] = frame();
        EXPECT_EQ(viewsInChange, 1);
        const auto [again, viewsAgain] = frame();
        EXPECT_EQ(viewsAgain, 2);
        EXPECT_TRUE(samePixels(again, changed));
        EXPECT_EQ(frame().second, 1);
    }
}

TEST_F(WorldTest, APanningCameraShowsThePictureMovedByWholePixels) {
    // At two pixels a unit the picture reaches 3 pixels beyond each side of the screen, which the ground covers. The
    // patch's edges lie between pixels, where rounding the camera's position decides which pixels it fills.
    SceneObject& root = instantiate(R"(
children:
  Eye: {Camera: {orthographicSize: 10, background: "2040c0"}}
  Ground: {SpriteRenderer: {size: 30, color: "a06020", sortingLayer: Background}}
  Spot: {pos: [-2, -3], SpriteRenderer: {size: 6, color: "ff000080", sortingLayer: Background}}
  Patch: {pos: [3.2, 2.2], SpriteRenderer: {size: 9, color: "30ff6099", sortingLayer: Background, sortingOrder: 1}}
  Edge: {pos: [11, 0], SpriteRenderer: {size: 2, color: "ffff00c0", sortingLayer: Background, sortingOrder: 2}}
  Walker: {pos: [0.3, 0.1], SpriteRenderer: {size: 3, color: "ffffffc0", sortingLayer: Unit}}
)");
    Renderer& renderer = Renderer::instance();
    const auto frame = [&] {
        Bitmap picture = renderer.screenshot(40, 40);
        return std::pair(std::move(picture), renderer.stats().viewsDrawn);
    };
    Transform& eye = root.find("Eye")->transform();
    SpriteRenderer& patch = *root.find("Patch")->getComponent<SpriteRenderer>();
    // What drawing the layer directly shows where the camera is now: a change to the layer has it drawn so, and once
    // it has stood still for a frame it is pictured again there, with the same pixels.
    const auto drawnDirectly = [&] {
        patch.setColor(Color::rgb(0x3060ff));
        frame();
        patch.setColor(Color::rgb(0x30ff60).withAlpha(0.6f));
        auto [drawn, views] = frame();
        EXPECT_EQ(views, 1);
        const auto [pictured, viewsWithPicture] = frame();
        EXPECT_EQ(viewsWithPicture, 2);
        EXPECT_TRUE(samePixels(pictured, drawn));
        return std::move(drawn);
    };
    frame();
    const Bitmap start = drawnDirectly();

    // Within the margin only the camera draws, over the picture moved by the rounded pixels of the pan.
    for (const Vec2 pan : {Vec2(0.2f, 0), Vec2(0.6f, -0.3f), Vec2(1.4f, 1.1f), Vec2(-1.3f, 0.4f)}) {
        eye.setPosition(pan);
        const auto [panned, views] = frame();
        EXPECT_EQ(views, 1) << pan.x << ", " << pan.y;
        EXPECT_EQ(frame().second, 1); // not drawn directly, or it would be pictured now
        EXPECT_TRUE(samePixels(panned, drawnDirectly())) << pan.x << ", " << pan.y;
        eye.setPosition({});
        drawnDirectly();
    }
    // The yellow edge, beyond the screen at first, comes into view from the picture's margin.
    eye.setPosition({1.4f, 1.1f});
    const auto [edge, viewsAtEdge] = frame();
    EXPECT_EQ(viewsAtEdge, 1);
    EXPECT_NE(edge.at(38, 22), start.at(38, 22));
    eye.setPosition({});
    EXPECT_TRUE(samePixels(frame().first, start));

    // Past the margin the picture is made again at once, as the layer only moved, and reaches further on the side
    // that the camera goes to.
    eye.setPosition({1.2f, 0});
    EXPECT_EQ(frame().second, 1);
    eye.setPosition({2.1f, 0});
    EXPECT_EQ(frame().second, 2);
    eye.setPosition({3.9f, 0});
    const auto [further, viewsFurther] = frame();
    EXPECT_EQ(viewsFurther, 1);
    EXPECT_EQ(frame().second, 1);
    EXPECT_TRUE(samePixels(further, drawnDirectly()));
    // Another scale is drawn directly, and pictured once it has held for a frame.
    root.find("Eye")->getComponent<Camera>()->setOrthographicSize(9);
    EXPECT_EQ(frame().second, 1);
    EXPECT_EQ(frame().second, 2);
    EXPECT_EQ(frame().second, 1);
}

/// Draws as the software device does, and counts what it draws over the pixels that a texture held, and what it draws
/// into a texture whole.
class OverDrawingDevice final : public RenderDevice {
public:
    void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
        if (target)
            pixelsWhole += std::int64_t{target->width()} * target->height();
        software.draw(list, target, background);
    }
    void drawOver(const DrawList& list, const std::shared_ptr<Texture>& target, std::span<const PixelRect> regions,
                  Rgba8 background) override {
        for (const PixelRect& region : regions)
            pixelsOver += std::int64_t{region.width} * region.height;
        software.drawOver(list, target, regions, background);
    }
    bool holds(const Texture& target) const override { return software.holds(target); }
    void present() override {}

    SoftwareDevice software;
    std::int64_t pixelsOver = 0;
    std::int64_t pixelsWhole = 0;
};

TEST_F(WorldTest, APictureMadeAgainFurtherOnDrawsOnlyWhatItNewlyReachesAndShowsWhatDrawingDirectlyShows) {
    // At two pixels a unit the picture reaches 3 pixels beyond each side of the screen, 46 by 46 in all. Translucent
    // shapes over each other with edges between pixels lie all along the way.
    SceneObject& root = instantiate(R"(
children:
  Eye: {Camera: {orthographicSize: 10, background: "2040c0"}}
  Ground: {SpriteRenderer: {size: 80, color: "a06020", sortingLayer: Background}}
  Spot: {pos: [-2, -3], SpriteRenderer: {size: 6, color: "ff000080", sortingLayer: Background}}
  Patch: {pos: [3.2, 2.2], SpriteRenderer: {size: 9, color: "30ff6099", sortingLayer: Background, sortingOrder: 1}}
  Far: {pos: [14.3, -6.7], SpriteRenderer: {size: [7.3, 11.1], color: "ffff00c0", sortingLayer: Background}}
  Low: {pos: [-9.6, -13.1], SpriteRenderer: {size: [12.2, 3.3], color: "00ffffa0", sortingLayer: Background}}
  Walker: {pos: [0.3, 0.1], SpriteRenderer: {size: 3, color: "ffffffc0", sortingLayer: Unit}}
)");
    // And stripes across it all, a few pixels apart each way.
    for (int stripe = -30; stripe <= 30; stripe += 3) {
        const float at = float(stripe) + 0.1f * float(stripe % 7);
        instantiate("{SpriteRenderer: {size: [1.3, 60], color: 2060ff90, sortingLayer: Background, sortingOrder: 2}}")
            .transform()
            .setPosition({at, 0});
        instantiate("{SpriteRenderer: {size: [60, 0.9], color: ff206070, sortingLayer: Background, sortingOrder: 3}}")
            .transform()
            .setPosition({0, at});
    }
    Renderer& renderer = Renderer::instance();
    Transform& eye = root.find("Eye")->transform();
    // Along x, back past the start, along y and diagonally, further than the picture is wide on the way.
    std::vector<Vec2> path;
    for (int step = 0; step <= 22; ++step)
        path.emplace_back(0.7f * float(step), 0);
    for (int step = 0; step <= 27; ++step)
        path.emplace_back(16 - 0.9f * float(step), 0.1f * (16 - 0.9f * float(step)));
    for (int step = 0; step <= 17; ++step)
        path.emplace_back(-9, -0.8f * float(step));
    for (int step = 0; step <= 20; ++step)
        path.emplace_back(-9 + 0.6f * float(step), -14 + 0.66f * float(step));
    // On the way, a frame without a device and one for a screenshot, which the device's picture knows nothing of.
    const std::size_t recordedAt = path.size() / 3;
    const std::size_t screenshotAt = 2 * path.size() / 3;

    OverDrawingDevice device;
    std::vector<Bitmap> shown;
    int picturedFrames = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i == recordedAt) {
            // Past the margin in steps within it, and then a little further.
            for (const float x : {1.2f, 2.4f, 3.6f}) {
                eye.setPosition(path[i] + Vec2(x, 0));
                renderer.record(40, 40);
            }
            path[i] += Vec2(4, 0.2f);
        }
        eye.setPosition(path[i]);
        if (i == screenshotAt) {
            shown.push_back(renderer.screenshot(40, 40));
            continue;
        }
        renderer.render(device, 40, 40);
        picturedFrames += renderer.stats().viewsDrawn == 2 ? 1 : 0;
        shown.push_back(device.software.screen());
    }
    // Made again many times, each time drawing a band or two of it.
    EXPECT_GE(picturedFrames, 10);
    EXPECT_GT(device.pixelsOver, 0);
    EXPECT_LT(device.pixelsOver, std::int64_t{picturedFrames} * 46 * 46 / 2);

    // Each frame as drawing the layer directly there shows it: a change in it has it drawn so.
    SpriteRenderer& ground = *root.find("Ground")->getComponent<SpriteRenderer>();
    for (std::size_t i = 0; i < path.size(); ++i) {
        eye.setPosition(path[i]);
        ground.setFlipX(false);
        const Bitmap direct = renderer.screenshot(40, 40);
        EXPECT_EQ(renderer.stats().viewsDrawn, 1);
        EXPECT_TRUE(samePixels(shown[i], direct)) << i << ": " << path[i].x << ", " << path[i].y;
    }
}

TEST_F(WorldTest, APictureDrawnInBandsHasThePixelsOfOneDrawnWhole) {
    // Textured tiles of a fractional number of pixels, and a translucent textured patch over them, whose texels are
    // interpolated: a band drawn otherwise than the whole would round some pixels differently. At 3.2 pixels a unit
    // the picture reaches 4 pixels beyond each side of the screen, 72 by 72 in all.
    SceneObject& root = instantiate(R"(
children:
  Eye: {Camera: {orthographicSize: 10, background: "2040c0"}}
  Cover: {SpriteRenderer: {size: 120, color: "102030", sortingLayer: Background, sortingOrder: -1}}
  Ground: {SpriteRenderer: {size: 120, tiled: true, sortingLayer: Background}}
  Patch: {pos: [2.3, -1.7], SpriteRenderer: {size: [13.1, 9.3], color: "ffffffa0", sortingLayer: Background}}
)");
    const auto sprite = [](Vec2 size, const char* shapes) {
        return std::make_shared<Sprite>(Sprite::Definition{.size = size, .shapes = shapes});
    };
    root.find("Ground")->getComponent<SpriteRenderer>()->setSprite(
        sprite({27, 23}, R"(<rect width="27" height="23" fill="#6a8f3c"/><circle cx="9" cy="8" r="7" fill="#c8e070"/>)"
                         R"(<rect x="17" y="12" width="9" height="10" fill="#30401a"/>)"));
    root.find("Patch")->getComponent<SpriteRenderer>()->setSprite(sprite(
        {40, 30}, R"(<rect width="40" height="30" fill="#a05030"/><circle cx="25" cy="14" r="11" fill="#f0d0a0"/>)"));
    Renderer& renderer = Renderer::instance();
    renderer.record(64, 64); // orders the sprites' pixels
    awaitPictures();

    // Along x and then along y, each further than the picture is wide, so that its bands wrap around the texture.
    Transform& eye = root.find("Eye")->transform();
    std::vector<Vec2> path;
    for (int step = 0; step <= 40; ++step)
        path.emplace_back(0.93f * float(step), 0.05f * float(step));
    for (int step = 0; step <= 40; ++step)
        path.emplace_back(37.2f - 0.4f * float(step), 2 - 0.87f * float(step));
    OverDrawingDevice device;
    int picturedFrames = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        eye.setPosition(path[i]);
        renderer.render(device, 64, 64);
        picturedFrames += renderer.stats().viewsDrawn == 2 ? 1 : 0;
        // A screenshot's device holds none of the texture, and has the picture drawn whole where it lies; the device
        // draws it whole again in the next frame, and only bands after that.
        if (i % 4 == 3) {
            EXPECT_TRUE(samePixels(device.software.screen(), renderer.screenshot(64, 64)))
                << i << ": " << path[i].x << ", " << path[i].y;
        }
    }
    EXPECT_GE(picturedFrames, 20);
    EXPECT_GT(device.pixelsOver, 0);
}

TEST_F(WorldTest, APictureWhoseSpritesHaveLeftTheirPlacesIsDrawnAgainForADeviceThatDoesNotHoldIt) {
    // The textured ground's pixels are not drawn while its picture stands: once they have aged away, a new picture of
    // the same size takes their room on the page, and a device that does not hold the picture must not be given the
    // ground's old triangles, which would now show the newcomer.
    SceneObject& root = instantiate(R"(
children:
  Eye: {Camera: {orthographicSize: 10, background: "2040c0"}}
  Cover: {SpriteRenderer: {size: 30, color: "102030", sortingLayer: Background}}
  Ground: {SpriteRenderer: {size: 24, sortingLayer: Background, sortingOrder: 1}}
  Walker: {SpriteRenderer: {size: 2, color: "ffffffc0", sortingLayer: Unit}}
)");
    const auto sprite = [](const char* shapes) {
        return std::make_shared<Sprite>(Sprite::Definition{.size = {40, 30}, .shapes = shapes});
    };
    SpriteRenderer& ground = *root.find("Ground")->getComponent<SpriteRenderer>();
    ground.setSprite(
        sprite(R"(<rect width="40" height="30" fill="#6a8f3c"/><circle cx="12" cy="9" r="8" fill="#c8e070"/>)"));
    Renderer& renderer = Renderer::instance();
    Transform& walker = root.find("Walker")->transform();
    const auto frame = [&](int step) {
        walker.setPosition({0.01f * float(step % 100), 0}); // so that the camera draws, and its sprites age
        Bitmap picture = renderer.screenshot(40, 40);
        return std::pair(std::move(picture), renderer.stats().viewsDrawn);
    };
    frame(0);
    EXPECT_EQ(frame(1).second, 2);
    for (int step = 2; step < 3700; ++step)
        frame(step);

    SceneObject& newcomer = instantiate("{pos: [16, 16], SpriteRenderer: {size: 24, sortingLayer: Unit}}");
    newcomer.getComponent<SpriteRenderer>()->setSprite(sprite(
        R"(<rect width="40" height="30" fill="#e03090"/><rect x="5" y="5" width="20" height="12" fill="#20f0f0"/>)"));
    frame(0);
    SoftwareDevice device;
    renderer.render(device, 40, 40);
    const Bitmap shown = device.screen();
    ground.setColor(Color::rgb(0xfff0f0));
    frame(0);
    ground.setColor(Color::white());
    const auto [direct, directViews] = frame(0);
    EXPECT_EQ(directViews, 1);
    EXPECT_TRUE(samePixels(shown, direct));
}

TEST_F(WorldTest, UnderACoverOfTheWholeScreenTheCameraDrawsNothingAndItsGroundShowsRightOnceUncovered) {
    // At four pixels a unit the picture reaches 5 pixels beyond each side of the screen.
    host().setScreenSize({80, 80});
    SceneObject& root = instantiate(R"(
children:
  Eye: {Camera: {orthographicSize: 10, background: "2040c0"}}
  Ground: {SpriteRenderer: {size: 40, color: "a06020", sortingLayer: Background}}
  Patch: {pos: [3.2, 2.2], SpriteRenderer: {size: 9, color: "30ff6099", sortingLayer: Background}}
  Walker: {pos: [0.3, 0.1], SpriteRenderer: {size: 3, color: "ffffffc0", sortingLayer: Unit}}
)");
    SceneObject& cover = instantiate("{Canvas: {}, children: {Cover: {anchor: fill, Image: {color: 0000ff}}}}");
    Renderer& renderer = Renderer::instance();
    const auto frame = [&] {
        Bitmap picture = renderer.screenshot(80, 80);
        return std::pair(std::move(picture), renderer.stats().viewsDrawn);
    };
    cover.setActive(false);
    frame();
    EXPECT_EQ(frame().second, 2); // the ground's picture and the camera
    cover.setActive(true);
    frame();

    // The camera pans past the picture's margin, and the walker moves, while nothing of them is drawn.
    Transform& eye = root.find("Eye")->transform();
    for (const float x : {0.8f, 1.9f, 3.1f, 4.4f}) {
        eye.setPosition({x, -0.3f * x});
        root.find("Walker")->transform().setPosition({x, 0});
        const auto [covered, views] = frame();
        EXPECT_EQ(views, 0) << x;
        EXPECT_EQ(covered.at(40, 40), blue) << x;
    }

    // The frame that shows the battle again shows what drawing it directly shows.
    cover.setActive(false);
    const auto [uncovered, views] = frame();
    EXPECT_EQ(views, 3);
    SpriteRenderer& patch = *root.find("Patch")->getComponent<SpriteRenderer>();
    patch.setColor(Color::rgb(0x3060ff));
    frame();
    patch.setColor(Color::rgb(0x30ff60).withAlpha(0.6f));
    const auto [direct, directViews] = frame();
    EXPECT_EQ(directViews, 1);
    EXPECT_TRUE(samePixels(uncovered, direct));
    EXPECT_NE(uncovered.at(40, 40), blue);
}

TEST_F(WorldTest, AGroundShownAgainAfterTheCameraWentFarWhileCoveredDrawsOnlyWhatItNewlyReaches) {
    // At four pixels a unit the picture reaches 5 pixels beyond each side of the screen, 90 by 90 in all. Under the
    // cover the camera goes 40 pixels on, so that the far side of the old picture, with the post on it, lies beyond
    // what the camera collects, while the patch stays in the part that the new picture keeps.
    SceneObject& root = showGround(80, 60, R"(
  Post: {pos: [-10, 1], SpriteRenderer: {size: [1, 6], color: "ffff00c0", sortingLayer: Background}}
  Patch: {pos: [3.2, 2.2], SpriteRenderer: {size: 9, color: "30ff6099", sortingLayer: Background}}
  Walker: {pos: [0.3, 0.1], SpriteRenderer: {size: 3, color: "ffffffc0", sortingLayer: Unit}})");
    SceneObject& cover = instantiate("{Canvas: {}, children: {Cover: {anchor: fill, Image: {color: 0000ff}}}}");
    Renderer& renderer = Renderer::instance();
    Transform& eye = root.find("Eye")->transform();
    SpriteRenderer& patch = *root.find("Patch")->getComponent<SpriteRenderer>();
    OverDrawingDevice device;
    struct Visit {
        const char* what;
        Vec2 goneTo;
        bool changesPatch;
        bool isDrawnInBands;
    };
    for (const Visit& visit :
         {Visit{"far on", {10, -1.3f}, false, true}, Visit{"far on, the patch changed", {0, 0}, true, false}}) {
        cover.setActive(false);
        for (int frame = 0; frame < 3; ++frame) // the layer drawn directly, pictured once it stood still, and shown
            renderer.render(device, 80, 80);
        cover.setActive(true);
        renderer.render(device, 80, 80);
        eye.setPosition(visit.goneTo);
        if (visit.changesPatch)
            patch.setColor(Color::rgb(0x3060ff).withAlpha(0.7f));
        renderer.render(device, 80, 80);

        const std::int64_t overBefore = device.pixelsOver;
        cover.setActive(false);
        renderer.render(device, 80, 80);
        EXPECT_EQ(renderer.stats().viewsDrawn, 3) << visit.what;
        const Bitmap shown = device.software.screen();
        const std::int64_t over = device.pixelsOver - overBefore;
        if (visit.isDrawnInBands) {
            EXPECT_GT(over, 0) << visit.what;
            EXPECT_LT(over, 90 * 90 / 2) << visit.what;
        } else {
            EXPECT_EQ(over, 0) << visit.what;
        }
        EXPECT_TRUE(samePixels(shown, directly(patch, 80))) << visit.what;
    }
}

TEST_F(WorldTest, APictureDrawnWhileSpritesStoodInDrawsAgainOnlyWhereTheyStoodInUntilTheyCome) {
    // At four pixels a unit the picture reaches 5 pixels beyond each side of the screen, 90 by 90 in all. The stones'
    // sprites are each larger than a frame makes at once: the near one is given another sprite, and the far one lies
    // beyond what the camera collects until the camera goes 40 pixels on under a cover. Each is first pictured while
    // its pixels are still to come, over translucent shapes that a part drawn otherwise would round differently.
    SceneObject& root = showGround(80, 60, R"(
  Patch: {pos: [-1.2, 2.2], SpriteRenderer: {size: 9, color: "30ff6099", sortingLayer: Background, sortingOrder: 1}}
  Stone: {pos: [-2.6, 1.3], SpriteRenderer: {size: [10.3, 8.1], color: "ffffffc0", sortingLayer: Background, sortingOrder: 2}}
  Far: {pos: [19.4, -2.2], SpriteRenderer: {size: [8.5, 8], sortingLayer: Background, sortingOrder: 2}}
  Walker: {pos: [0.3, 0.1], SpriteRenderer: {size: 3, color: "ffffffc0", sortingLayer: Unit}})");
    SceneObject& cover = instantiate("{Canvas: {}, children: {Cover: {anchor: fill, Image: {color: 0000ff}}}}");
    cover.setActive(false);
    const auto sprite = [](const std::string& fill) {
        return std::make_shared<Sprite>(
            Sprite::Definition{.size = {40, 30},
                               .shapes = R"(<rect width="40" height="30" fill=")" + fill +
                                         R"("/><circle cx="14" cy="11" r="9" fill="#f0d0a0"/>)"});
    };
    SpriteRenderer& stone = *root.find("Stone")->getComponent<SpriteRenderer>();
    SpriteRenderer& patch = *root.find("Patch")->getComponent<SpriteRenderer>();
    stone.setSprite(sprite("#6a8f3c"));
    root.find("Far")->getComponent<SpriteRenderer>()->setSprite(sprite("#c03070"));
    Renderer& renderer = Renderer::instance();
    renderer.record(80, 80); // orders the stone's first pixels
    awaitPictures();

    OverDrawingDevice device;
    struct Drawn {
        int views;
        std::int64_t over, whole;
    };
    const auto frame = [&] {
        const std::int64_t over = device.pixelsOver, whole = device.pixelsWhole;
        renderer.render(device, 80, 80);
        return Drawn{renderer.stats().viewsDrawn, device.pixelsOver - over, device.pixelsWhole - whole};
    };
    for (int i = 0; i < 3; ++i) // drawn directly, pictured once it stood still, and shown
        frame();

    // Pictured whole with the new sprite still to come, and then drawn again where it stood in, frame after frame,
    // until the frame after its pixels have come shows them.
    stone.setSprite(sprite("#3050d0"));
    EXPECT_EQ(frame().views, 1);
    EXPECT_EQ(frame().whole, 90 * 90);
    for (int i = 0; i < 2; ++i) {
        const Drawn waiting = frame();
        EXPECT_EQ(waiting.views, 2);
        EXPECT_EQ(waiting.whole, 0);
        EXPECT_GT(waiting.over, 41 * 32);
        EXPECT_LT(waiting.over, 90 * 90 / 4);
    }
    awaitPictures();
    const Drawn come = frame();
    EXPECT_EQ(come.views, 2);
    EXPECT_EQ(come.whole, 0);
    EXPECT_LT(come.over, 90 * 90 / 4);
    const Bitmap shown = device.software.screen();
    const Drawn after = frame();
    EXPECT_EQ(after.views, 1);
    EXPECT_EQ(after.over + after.whole, 0);
    EXPECT_TRUE(samePixels(shown, directly(patch, 80)));

    // The band that the picture newly reaches on being shown again far on holds the far stone, whose pixels have not
    // been ordered: only where it stood in is drawn again.
    for (int i = 0; i < 3; ++i)
        frame();
    cover.setActive(true);
    frame();
    root.find("Eye")->transform().setPosition({10, -1.3f});
    frame();
    cover.setActive(false);
    const Drawn uncovered = frame();
    EXPECT_EQ(uncovered.whole, 0);
    EXPECT_GT(uncovered.over, 40 * 90);
    EXPECT_LT(uncovered.over, 90 * 90 / 2);
    const Drawn waiting = frame();
    EXPECT_EQ(waiting.whole, 0);
    EXPECT_GT(waiting.over, 0);
    EXPECT_LT(waiting.over, 40 * 40);
    awaitPictures();
    const Drawn farCome = frame();
    EXPECT_EQ(farCome.whole, 0);
    EXPECT_LT(farCome.over, 40 * 40);
    const Bitmap far = device.software.screen();
    EXPECT_EQ(frame().over, 0);
    EXPECT_TRUE(samePixels(far, directly(patch, 80)));
}

TEST_F(WorldTest, AGroundWhosePicturesWereExpectedIsPicturedWholeAndNotDrawnAgain) {
    // The stone's sprite is larger than a frame makes at once. Expected as a stage's loading expects what it shows,
    // each picture as large as the camera shows it, its pixels are there for the first frame that draws the ground:
    // the picture made once the layer stood still holds them, and no frame after it draws any of it again.
    SceneObject& root = showGround(80, 60, R"(
  Patch: {pos: [-1.2, 2.2], SpriteRenderer: {size: 9, color: "30ff6099", sortingLayer: Background, sortingOrder: 1}}
  Stone: {pos: [-2.6, 1.3], SpriteRenderer: {size: [10.3, 8.1], sortingLayer: Background, sortingOrder: 2}})");
    SpriteRenderer& stone = *root.find("Stone")->getComponent<SpriteRenderer>();
    SpriteRenderer& patch = *root.find("Patch")->getComponent<SpriteRenderer>();
    stone.setSprite(std::make_shared<Sprite>(Sprite::Definition{
        .size = {40, 30},
        .shapes = R"(<rect width="40" height="30" fill="#6a8f3c"/><circle cx="14" cy="11" r="9"/>)"}));
    auto device = std::make_shared<OverDrawingDevice>();
    host().setRenderDevice(device);
    Renderer& renderer = Renderer::instance();
    const auto drawing = [&](DrawList& list) {
        const Affine& placed = stone.transform().localToWorld();
        const Affine toScreen = Affine::translation(Vec2(list.size()) / 2.0f) * Affine::scaling(Vec2(4));
        stone.draw(list, toScreen * Affine::translation(-placed.origin()) * placed, stone.paint());
    };
    bool isReady = false;
    renderer.expectWorldSprites(
        drawing, [&] { isReady = true; }, drawing);
    EXPECT_FALSE(isReady) << "the loading waits for the pictures";
    awaitPictures();

    for (int frame = 0; frame < 6; ++frame) {
        const std::int64_t over = device->pixelsOver;
        renderer.render(*device, 80, 80);
        EXPECT_EQ(device->pixelsOver - over, 0) << frame;
    }
    EXPECT_TRUE(isReady);
    EXPECT_EQ(renderer.stats().viewsDrawn, 1); // the picture stands
    const Bitmap shown = device->software.screen();
    EXPECT_TRUE(samePixels(shown, directly(patch, 80)));
    host().setRenderDevice(nullptr);
}

TEST_F(WorldTest, AStageWhoseHostMayNotWaitForTheDeviceGoesOnAtOnceAndItsGroundIsStillPicturedWhole) {
    // As a window plays whose frames are to replay without a device: the loading waits for nothing, and the stone's
    // pictures are ordered all the same, so that they are there for the first frame that draws the ground.
    SceneObject& root = showGround(80, 60, R"(
  Stone: {pos: [-2.6, 1.3], SpriteRenderer: {size: [10.3, 8.1], sortingLayer: Background, sortingOrder: 2}})");
    SpriteRenderer& stone = *root.find("Stone")->getComponent<SpriteRenderer>();
    stone.setSprite(std::make_shared<Sprite>(Sprite::Definition{
        .size = {40, 30},
        .shapes = R"(<rect width="40" height="30" fill="#6a8f3c"/><circle cx="14" cy="11" r="9"/>)"}));
    auto device = std::make_shared<OverDrawingDevice>();
    host().setRenderDevice(device);
    host().setMayWaitForDevice(false);
    const auto drawing = [&](DrawList& list) {
        const Affine& placed = stone.transform().localToWorld();
        const Affine toScreen = Affine::translation(Vec2(list.size()) / 2.0f) * Affine::scaling(Vec2(4));
        stone.draw(list, toScreen * Affine::translation(-placed.origin()) * placed, stone.paint());
    };
    int answers = 0;
    Renderer::instance().expectWorldSprites(
        drawing, [&] { ++answers; }, drawing);
    EXPECT_EQ(answers, 1);
    awaitPictures();
    for (int frame = 0; frame < 3; ++frame) {
        const std::int64_t over = device->pixelsOver;
        Renderer::instance().render(*device, 80, 80);
        EXPECT_EQ(device->pixelsOver - over, 0) << frame;
    }
    EXPECT_EQ(answers, 1);
    host().setMayWaitForDevice(true);
    host().setRenderDevice(nullptr);
}

TEST_F(WorldTest, APictureThatStandsKeepsItsSpritesForWhenTheLayerIsDrawnAgain) {
    // The stone's sprite is far larger than a frame makes at once. While the picture stands the camera draws the
    // walker in every frame, past the sprite cache's sweeps of what has not been drawn for a while; the frame in which
    // the layer changes draws it directly, and has the stone's pixels at once only if the cache still holds them.
    SceneObject& root = showGround(160, 60, R"(
  Patch: {pos: [-1.2, 2.2], SpriteRenderer: {size: 9, color: "30ff6099", sortingLayer: Background, sortingOrder: 1}}
  Stone: {pos: [-0.6, 0.3], SpriteRenderer: {size: [16, 12], sortingLayer: Background, sortingOrder: 2}}
  Walker: {SpriteRenderer: {size: 3, color: "ffffffc0", sortingLayer: Unit}})");
    std::string shapes = R"(<rect width="40" height="30" fill="#6a8f3c"/>)";
    for (int i = 0; i < 24; ++i)
        shapes += fmt::format(R"(<circle cx="{}" cy="{}" r="{}" fill="#f0d0a0" fill-opacity="0.5"/>)", 3 + i * 37 % 34,
                              3 + i * 23 % 24, 2 + i % 5);
    root.find("Stone")->getComponent<SpriteRenderer>()->setSprite(
        std::make_shared<Sprite>(Sprite::Definition{.size = {40, 30}, .shapes = shapes}));
    SpriteRenderer& patch = *root.find("Patch")->getComponent<SpriteRenderer>();
    Transform& walker = root.find("Walker")->transform();
    Renderer& renderer = Renderer::instance();
    OverDrawingDevice device;
    renderer.render(device, 160, 160); // orders the stone's pixels
    awaitPictures();
    for (int frame = 0; frame < 4000; ++frame) { // the triangles alone, which age the sprites just as much
        walker.setPosition({float(frame % 50) / 10, 0});
        renderer.record(160, 160);
    }
    EXPECT_EQ(renderer.stats().viewsDrawn, 1); // only the camera, over the picture
    patch.setFlipX(true);
    renderer.render(device, 160, 160);
    const Bitmap shown = device.software.screen();
    EXPECT_TRUE(samePixels(shown, renderer.screenshot(160, 160)));
}

TEST_F(WorldTest, OnlyTheTilesInViewAreDrawn) {
    SceneObject& root = instantiate("{Camera: {orthographicSize: 10}, SpriteRenderer: {size: 100000, tiled: true}}");
    root.getComponent<SpriteRenderer>()->setSprite(std::make_shared<Sprite>(Sprite::Definition{.size = Vec2(200)}));
    Renderer::instance().record(100, 100); // orders the tile's pixels
    awaitPictures();
    Renderer::instance().record(100, 100);
    EXPECT_THAT(Renderer::instance().stats().triangles, testing::AllOf(testing::Ge(8), testing::Le(32)));
}

TEST_F(WorldTest, QueriesTestTheShapeAndAnswerOldestFirst) {
    SceneObject& root = instantiate(R"(
children:
  A: {layer: 31, pos: [3, 0], CircleCollider: {radius: 1}}
  B: {layer: 2, pos: [2, 2], scale: [-2, 2], CircleCollider: {radius: 0.5}}
)");
    root.find("A")->setActive(false);
    EXPECT_THAT(names(Physics::overlapCircle({}, 2, -1)), ElementsAre("B"));
    root.find("A")->setActive(true);
    EXPECT_THAT(names(Physics::overlapCircle({}, 2, -1)), ElementsAre("A", "B"));
    EXPECT_THAT(names(Physics::overlapCircle({}, 1.8f, -1)), IsEmpty());
    EXPECT_THAT(names(Physics::overlapCircle({}, std::numeric_limits<float>::max(), 1 << 31)), ElementsAre("A"));
    EXPECT_THAT(names(Physics::overlapBox({}, {2.4f, 2.4f}, -1)), IsEmpty()); // short of B's rounded corner
    EXPECT_THAT(names(Physics::overlapBox({}, {2.8f, 2.8f}, -1)), ElementsAre("B"));
    root.transform().setPosition({-3, 0});
    EXPECT_THAT(names(Physics::overlapCircle({}, 0, -1)), ElementsAre("A"));

    const std::uint64_t before = Physics::generation();
    root.find("B")->setLayer(31);
    EXPECT_NE(Physics::generation(), before);
    EXPECT_THAT(names(Physics::overlapCircle({}, std::numeric_limits<float>::max(), 1 << 31)), ElementsAre("A", "B"));
}

TEST_F(WorldTest, QueriesFollowEveryMoveAndKeepTheOrderOfCreation) {
    SceneObject& root = instantiate(R"(
children:
  A: {pos: [30, 0], CircleCollider: {radius: 1}}
  Group:
    pos: [-30, 0]
    children:
      B: {CircleCollider: {radius: 1}}
  C: {pos: [0, 0], CircleCollider: {radius: 1}}
)");
    // A crowd far off, in cells of its own, so that the queries below look only near their shapes.
    for (int index = 0; index < 300; ++index) {
        SceneObject& far = SceneObject::create("Far");
        far.addComponent<CircleCollider>();
        far.transform().setPosition({static_cast<float>(index) * 20, 5000});
    }
    CircleCollider& c = *root.find("C")->getComponent<CircleCollider>();
    EXPECT_THAT(names(Physics::overlapCircle({}, 40, -1)), ElementsAre("A", "B", "C"));

    // A parent's move, a collider that grows and one taken far away are all seen by the next query.
    const std::uint64_t before = Physics::generation();
    root.find("Group")->transform().setPosition({100, -50});
    EXPECT_NE(Physics::generation(), before);
    EXPECT_THAT(names(Physics::overlapCircle({100, -50}, 1, -1)), ElementsAre("B"));
    EXPECT_THAT(names(Physics::overlapCircle({-30, 0}, 5, -1)), IsEmpty());
    c.setRadius(20);
    EXPECT_THAT(names(Physics::overlapBox({19, 0}, {1, 1}, -1)), ElementsAre("C"));
    root.find("C")->setLayer(5);
    EXPECT_THAT(names(Physics::overlapBox({19, 0}, {1, 1}, 1 << 5)), ElementsAre("C"));
    EXPECT_THAT(names(Physics::overlapBox({19, 0}, {1, 1}, 1)), IsEmpty());
    root.find("A")->transform().setPosition({3e20f, 0});
    EXPECT_THAT(names(Physics::overlapCircle({3e20f, 0}, 1, -1)), ElementsAre("A"));
    EXPECT_EQ(Physics::overlapCircle({}, std::numeric_limits<float>::max(), -1).size(), 303);

    // Nothing moved: the answers stand.
    const std::uint64_t still = Physics::generation();
    Physics::overlapCircle({}, 10, -1);
    EXPECT_EQ(Physics::generation(), still);
    root.find("C")->setActive(false);
    EXPECT_NE(Physics::generation(), still);
    EXPECT_THAT(names(Physics::overlapCircle({}, 40, -1)), IsEmpty());
}

// A collider that leaves a crowded cell, from anywhere in its list, leaves all the others findable in their order.
TEST_F(WorldTest, LeavingACrowdedCellKeepsEveryOtherColliderInIt) {
    for (int index = 0; index < 300; ++index) {
        SceneObject& far = SceneObject::create("Far");
        far.addComponent<CircleCollider>();
        far.transform().setPosition({static_cast<float>(index) * 20, 5000});
    }
    std::vector<SceneObject*> crowd;
    for (int index = 0; index < 12; ++index) {
        crowd.push_back(&SceneObject::create(std::to_string(index)));
        crowd.back()->addComponent<CircleCollider>().setRadius(0.1f);
        const int column = index % 4;
        const int row = index / 4;
        crowd.back()->transform().setPosition({1 + static_cast<float>(column), 1 + static_cast<float>(row)});
    }
    const auto expect = [&](std::initializer_list<std::string> expected) {
        EXPECT_THAT(names(Physics::overlapBox({4, 4}, {8, 8}, -1)), testing::ElementsAreArray(expected));
    };
    crowd[11]->setActive(false); // the last of the cell's list
    crowd[0]->setActive(false);  // the first
    crowd[5]->transform().setPosition({100, 0});
    crowd[6]->transform().setPosition({100, 0});
    expect({"1", "2", "3", "4", "7", "8", "9", "10"});
    crowd[0]->setActive(true);
    crowd[5]->transform().setPosition({2, 2});
    crowd[9]->setActive(false);
    crowd[1]->transform().setPosition({-100, 0});
    expect({"0", "2", "3", "4", "5", "7", "8", "10"});
    for (SceneObject* object : crowd)
        object->setActive(false);
    expect({});
}

// The cell just left of and below the origin is a cell like any other: what leaves it, or stops, is gone from it.
TEST_F(WorldTest, AColliderThatLeavesTheCellBelowAndLeftOfTheOriginLeavesNothingBehind) {
    SceneObject& root = instantiate(R"(
children:
  A: {pos: [-3, -3], CircleCollider: {radius: 1}}
)");
    for (int index = 0; index < 300; ++index) {
        SceneObject& far = SceneObject::create("Far");
        far.addComponent<CircleCollider>();
        far.transform().setPosition({static_cast<float>(index) * 20, 5000});
    }
    SceneObject& a = *root.find("A");
    EXPECT_THAT(names(Physics::overlapCircle({-3, -3}, 1, -1)), ElementsAre("A"));
    a.transform().setPosition({3, 3});
    EXPECT_THAT(names(Physics::overlapCircle({}, 10, -1)), ElementsAre("A"));
    a.setActive(false);
    EXPECT_THAT(names(Physics::overlapCircle({}, 10, -1)), IsEmpty());
    a.setActive(true);
    a.transform().setPosition({-4, -4});
    EXPECT_THAT(names(Physics::overlapBox({-4, -4}, {1, 1}, -1)), ElementsAre("A"));
}

// Once the last collider has gone the cells start afresh: a collider that comes back to where it stood is found there,
// also after others have taken cells of their own meanwhile.
TEST_F(WorldTest, CollidersThatComeBackAfterAllWereGoneAreFoundWhereTheyStand) {
    SceneObject& root = instantiate(R"(
children:
  A: {pos: [3, 3], CircleCollider: {radius: 1}}
  B: {pos: [-30, 20], CircleCollider: {radius: 1}}
  C: {pos: [60, -40], CircleCollider: {radius: 1}}
)");
    // A crowd far off, so that the queries look in the cells rather than at every collider.
    SceneObject& crowd = SceneObject::create("Crowd");
    for (int index = 0; index < 300; ++index) {
        SceneObject& far = SceneObject::create("Far", &crowd);
        far.addComponent<CircleCollider>();
        far.transform().setPosition({static_cast<float>(index) * 20, 5000});
    }
    EXPECT_THAT(names(Physics::overlapCircle({3, 3}, 1, -1)), ElementsAre("A"));
    crowd.setActive(false);
    for (const char* name : {"A", "B", "C"})
        root.find(name)->setActive(false);
    EXPECT_THAT(names(Physics::overlapCircle({}, std::numeric_limits<float>::max(), -1)), IsEmpty());
    crowd.setActive(true);
    root.find("C")->setActive(true);
    root.find("B")->setActive(true);
    root.find("A")->setActive(true);
    EXPECT_THAT(names(Physics::overlapCircle({3, 3}, 1, -1)), ElementsAre("A"));
    EXPECT_THAT(names(Physics::overlapCircle({-30, 20}, 1, -1)), ElementsAre("B"));
    EXPECT_THAT(names(Physics::overlapCircle({60, -40}, 1, -1)), ElementsAre("C"));
}

// The owner that a query hands out is gone with its component, while the collider beside it stays findable.
TEST_F(WorldTest, AColliderForgetsAnOwnerThatWasDestroyedBeforeIt) {
    SceneObject& unit = SceneObject::create("Unit");
    CircleCollider& collider = unit.addComponent<CircleCollider>();
    Component& owner = unit.addComponent<CircleCollider>(); // any component of the object will do
    collider.setOwner(&owner);
    EXPECT_EQ(collider.owner(), &owner);
    owner.destroyComponent();
    runFrames(); // the end of the frame destroys it
    EXPECT_EQ(collider.owner(), nullptr);
    EXPECT_THAT(Physics::overlapCircle({}, 1, -1), ElementsAre(&collider));
}

// Boxes and polygons are found by their own outlines, turned and moved with their objects, among the circles.
TEST_F(WorldTest, QueriesFindBoxesAndPolygonsByTheirOutlines) {
    SceneObject& root = instantiate(R"(
children:
  # Turned a quarter: it covers x 9 to 11 and y -1 to 3.
  Box: {pos: [10, 0], rotation: 90, BoxCollider: {size: [4, 2], offset: [1, 0]}}
  # An L: a bar from x -10 to -6 and y 0 to 1, and an arm from x -7 to -6 up to y 4.
  Ell: {pos: [-10, 0], PolygonCollider: {points: [[0, 0], [4, 0], [4, 4], [3, 4], [3, 1], [0, 1]]}}
  Ball: {CircleCollider: {radius: 1}}
  Nothing: {PolygonCollider: {}}
)");
    struct Case {
        Vec2 center;
        Vec2 size; ///< of a box query; a circle's when zero
        float radius;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases{
        {{10, 2.5f}, {}, 0.1f, {"Box"}}, // where only the turned box reaches
        {{11.5f, 1}, {}, 0.4f, {}},      // beside a side, within the circle round the box
        {{11.5f, 1}, {}, 0.6f, {"Box"}},
        {{11.8f, 3.8f}, {}, 1.1f, {}}, // off a corner by 1.13
        {{11.8f, 3.8f}, {}, 1.2f, {"Box"}},
        {{10, -2}, {4, 1.8f}, 0, {}}, // a box below it
        {{10, -2}, {4, 2.2f}, 0, {"Box"}},
        {{-8.5f, 2.5f}, {}, 1.4f, {}}, // in the L's notch
        {{-8.5f, 2.5f}, {}, 1.6f, {"Ell"}},
        {{-6.5f, 3}, {}, 0, {"Ell"}},                // in its arm
        {{-8, 0.5f}, {0.5f, 0.5f}, 0, {"Ell"}},      // a box within its bar
        {{-3, 0.5f}, {7, 0.2f}, 0, {"Ell", "Ball"}}, // a box across the L and the circle
        {{}, {}, 100, {"Box", "Ell", "Ball"}},
    };
    // First with so few colliders that queries walk them all, then with a crowd far off so that they look in cells.
    for (const bool inCells : {false, true}) {
        if (inCells) {
            for (int index = 0; index < 300; ++index)
                SceneObject::create("Far").addComponent<CircleCollider>().transform().setPosition(
                    {static_cast<float>(index) * 20, 5000});
        }
        for (const Case& query : cases) {
            const auto found = query.size == Vec2() ? Physics::overlapCircle(query.center, query.radius, -1)
                                                    : Physics::overlapBox(query.center, query.size, -1);
            EXPECT_EQ(names(found), query.found) << query.center.x << ", " << query.center.y << " cells " << inCells;
        }
    }

    // Changes of shape, place and layer are seen by the next query.
    auto& box = *root.find("Box")->getComponent<BoxCollider>();
    auto& ell = *root.find("Ell")->getComponent<PolygonCollider>();
    const std::uint64_t before = Physics::generation();
    box.setSize({4, 6});
    EXPECT_NE(Physics::generation(), before);
    EXPECT_THAT(names(Physics::overlapCircle({7.5f, 1}, 0.1f, -1)), ElementsAre("Box"));
    box.setOffset({});
    EXPECT_THAT(names(Physics::overlapCircle({10, 2.5f}, 0.1f, -1)), IsEmpty());
    ell.setPoints({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_THAT(names(Physics::overlapCircle({-6.5f, 3}, 0, -1)), IsEmpty());
    EXPECT_THAT(names(Physics::overlapCircle({-9.6f, 0.3f}, 0, -1)), ElementsAre("Ell"));
    root.find("Ell")->transform().setPosition({50, 50});
    EXPECT_THAT(names(Physics::overlapCircle({50.2f, 50.2f}, 0, -1)), ElementsAre("Ell"));
    root.find("Ell")->setLayer(3);
    EXPECT_THAT(names(Physics::overlapCircle({50.2f, 50.2f}, 0, 1)), IsEmpty());
    root.find("Ell")->setActive(false);
    EXPECT_THAT(names(Physics::overlapCircle({50.2f, 50.2f}, 0, -1)), IsEmpty());
}

TEST_F(WorldTest, AFrozenBodyOnlyJumps) {
    Body& body = *instantiate("Body:").getComponent<Body>();
    Physics::setFrozen(true);
    body.setPosition({1, 2});
    body.movePosition({9, 9});
    EXPECT_EQ(body.position(), Vec2(1, 2));
    Physics::setFrozen(false);
    body.movePosition({9, 9});
    EXPECT_EQ(body.position(), Vec2(9, 9));
}

TEST_F(WorldTest, FixedStepMovementIsDrawnEvenly) {
    SceneObject& root = instantiate("{Body: {}, children: {Look: {SpriteRenderer: {}}}}");
    Body& body = *root.getComponent<Body>();
    const auto drawnX = [&] { return root.getComponentInChildren<SpriteRenderer>()->drawnTransform().tx; };
    const Registration walk = Application::instance().addSystem(
        Phase::FixedStep, [&] { body.movePosition(body.position() + Vec2(60 * Time::fixedDeltaTime, 0)); });
    runFrames(3);
    for (int frame = 0; frame < 12; ++frame) {
        const float before = drawnX();
        runFrames();
        EXPECT_NEAR(drawnX() - before, 1, 0.001);
    }
    body.setPosition({-5, 0});
    EXPECT_EQ(drawnX(), -5);
}

TEST_F(WorldTest, EmittersBurstStreamAndStop) {
    SceneObject& root = instantiate(R"(
ParticleEmitter: {burst: 5, lifetime: 0.5, delay: 0.1}
children: {Smoke: {ParticleEmitter: {rate: 30, loop: true, lifetime: 10, maxParticles: 40}}}
)");
    auto& burst = *root.getComponent<ParticleEmitter>();
    auto& smoke = *root.find("Smoke")->getComponent<ParticleEmitter>();
    runSeconds(0.5);
    EXPECT_EQ(burst.particleCount(), 5);
    EXPECT_NEAR(smoke.particleCount(), 15, 1);
    runSeconds(2);
    EXPECT_EQ(burst.particleCount(), 0);
    EXPECT_EQ(smoke.particleCount(), 40);

    burst.stop(ParticleEmitter::Stop::Clear);
    burst.emit(2);
    runSeconds(0.2);
    EXPECT_EQ(burst.particleCount(), 2);
    EXPECT_EQ(smoke.particleCount(), 0);
}

} // namespace
} // namespace Engine
