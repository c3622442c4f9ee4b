#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"
#include "engine/support/engine_test.h"

namespace Engine {
namespace {

constexpr Rgba8 black{0, 0, 0, 255};
constexpr Rgba8 red{255, 0, 0, 255};
constexpr Rgba8 blue{0, 0, 255, 255};

/// Red above blue.
Sprite flag(Border border = {}) {
    return Sprite({.size = {8, 8},
                   .pivot = {0, 0},
                   .border = border,
                   .shapes = R"(<rect width="8" height="8" fill="#00f"/><rect width="8" height="4" fill="#f00"/>)"});
}

Mesh quad(Rect rect) {
    Mesh mesh;
    mesh.addQuad(rect, {});
    return mesh;
}

class DrawingTest : public EngineTest, public View {
protected:
    DrawingTest() { Renderer::instance().add(*this); }

    Bitmap picture(std::function<void(DrawList&)> drawing) {
        draw = std::move(drawing);
        return Renderer::instance().screenshot(32, 32);
    }

private:
    int viewDepth() const override { return 0; }
    std::optional<Color> viewBackground() const override { return Color::black(); }
    void drawView(DrawList& list) override { draw(list); }

    std::function<void(DrawList&)> draw;
};

TEST_F(DrawingTest, SpritesStandUprightAndStayCrispWhenEnlarged) {
    const Bitmap shot = picture([](DrawList& list) { list.draw(flag(), Affine::scaling({2, 2})); });
    EXPECT_EQ(shot.at(0, 15), black);
    EXPECT_EQ(shot.at(0, 16), red);
    EXPECT_EQ(shot.at(15, 23), red);
    EXPECT_EQ(shot.at(15, 24), blue);
    EXPECT_EQ(shot.at(16, 31), black);
}

TEST_F(DrawingTest, TranslucentNeighboursHaveNoSeams) {
    const Bitmap shot = picture([](DrawList& list) {
        Mesh mesh;
        mesh.addTiled({4.5f, 4.5f}, {-45, -45, 90, 90}, {});
        list.drawSolid(mesh, Affine::from({16, 0}, 45, {1, -1}), {.tint = {1, 1, 1, 0.5f}});
    });
    EXPECT_EQ(std::ranges::count(shot.pixels(), Rgba8{128, 128, 128, 255}), 32 * 32);
}

TEST_F(DrawingTest, PaintsShareOneBatch) {
    const Bitmap shot = picture([](DrawList& list) {
        list.draw(flag(), {}, {.flash = Color::white()});
        list.draw(flag(), Affine::translation({8, 0}), {.isGrey = true});
        list.draw(flag(), Affine::translation({16, 0}));
        list.drawSolid(quad({16, 0, 8, 8}), {}, {.tint = {0, 1, 0, 1}, .blend = BlendMode::Additive});
    });
    EXPECT_EQ(shot.at(4, 25), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(shot.at(12, 25), (Rgba8{76, 76, 76, 255}));
    EXPECT_EQ(shot.at(20, 25), (Rgba8{255, 255, 0, 255}));
    EXPECT_EQ(Renderer::instance().stats().drawCalls, 1);
}

TEST_F(DrawingTest, ClipsNest) {
    const Bitmap shot = picture([](DrawList& list) {
        list.pushClip({0, 0, 10, 10});
        list.pushClip({5, 5, 1e30f, 1e30f});
        EXPECT_FALSE(list.isVisible({0, 0, 5, 5}));
        list.drawSolid(quad({-1e9f, -1e9f, 2e9f, 2e9f}), {}, {.tint = {1, 0, 0, 1}});
    });
    EXPECT_EQ(std::ranges::count(shot.pixels(), red), 25);
    EXPECT_EQ(shot.at(5, 26), red);
}

TEST_F(DrawingTest, SlicingKeepsBordersAndShrinksThemToFit) {
    const Sprite sprite = flag({2, 4, 2, 2});
    Mesh mesh;
    mesh.addSliced(sprite, {0, 0, 32, 32}, {});
    const Bitmap shot = picture([&](DrawList& list) { list.draw(mesh, sprite, {}); });
    EXPECT_EQ(shot.at(16, 3), red);
    EXPECT_EQ(shot.at(16, 16), blue);

    mesh.clear();
    mesh.addSliced(sprite, {0, 0, 2, 32}, {});
    EXPECT_EQ(mesh.vertices[2].position, Vec2(1, 1));
}

TEST_F(DrawingTest, TexturesLoadWhenDrawnAndTrackTheirChanges) {
    int loads = 0;
    const auto texture = Texture::createLazy(4, 4, [&] { return ++loads, Bitmap(4, 4, red); });
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(picture([&](DrawList& list) { list.draw(quad({0, 0, 32, 32}), texture, {}); }).at(9, 9), red);

    texture->update(0, 1, Bitmap(1, 1, blue));
    texture->update(2, 3, Bitmap(1, 1, blue));
    EXPECT_EQ(texture->takeChanges(), (PixelRect{0, 1, 3, 3}));
    EXPECT_TRUE(texture->takeChanges().isEmpty());
    EXPECT_THROW(texture->update(3, 3, Bitmap(2, 2)), ArgumentOutOfRangeException);
    EXPECT_EQ(loads, 1);
}

TEST(ImageCodec, RoundTripsAndRefusesDamage) {
    const Bitmap original(3, 2, {64, 0, 128, 128});
    const std::string png = encodePng(original);
    EXPECT_TRUE(std::ranges::equal(decodeImage(png).pixels(), original.pixels()));
    EXPECT_THROW(decodeImage("not a picture"), FormatException);
    EXPECT_THROW(decodeImage(""), FormatException);
}

TEST(SpriteCache, HasBetweenOneAndTwoPixelsForEachOneShown) {
    SpriteCache cache;
    cache.beginFrame(false);
    const Sprite sprite({.size = {100, 100}});
    for (float scale = 7; scale > 0.2f; scale *= 0.93f) {
        const float pixels = float(cache.find(sprite, scale, SpriteLook::Normal).area.width - 2);
        EXPECT_GE(pixels, 91 * scale);
        EXPECT_LE(pixels, 200 * scale);
    }
    EXPECT_LE(cache.find(sprite, 1e30f, SpriteLook::Normal).area.width, 4096);
}

TEST(SpriteCache, GrowsSoThatABusySceneStaysOnOnePage) {
    SpriteCache cache;
    for (int frame = 0; frame < 2; ++frame) {
        cache.beginFrame(false);
        for (int i = 0; i < 40; ++i)
            cache.find(Sprite({.size = {400, 360 + i}}), 1, SpriteLook::Normal);
    }
    EXPECT_EQ(cache.pageCount(), 1u);
}

TEST(SpriteCache, MakesRoomByDroppingWhatIsNoLongerDrawn) {
    SpriteCache cache;
    const Sprite kept = flag();
    for (int frame = 0; frame < 1500; ++frame) {
        cache.beginFrame(false);
        if (frame % 25 == 0)
            cache.find(Sprite({.size = {400, 340 + frame / 25}}), 1, SpriteLook::Normal);
        const SpriteCache::Raster& raster = cache.find(kept, 1, SpriteLook::Normal);
        ASSERT_EQ(raster.texture->width(), 2048);
        ASSERT_EQ(raster.texture->bitmap().at(raster.area.x, raster.area.y), red);
    }
    EXPECT_EQ(cache.pageCount(), 1u);
}

TEST(SpriteCache, ACoarseFrameLeavesNewSpritesPastItsTimeForTheNextFrames) {
    SpriteCache cache(std::chrono::nanoseconds(1)); // any rasterising uses up a frame's time
    std::vector<Sprite> portraits;
    for (int i = 0; i < 12; ++i)
        portraits.push_back(Sprite({.size = {200, 200 + i}}));
    const auto drawAll = [&](bool mayBeCoarse) {
        cache.beginFrame(mayBeCoarse);
        return std::ranges::count_if(
            portraits, [&](const Sprite& sprite) { return cache.findInTime(sprite, 1, SpriteLook::Normal); });
    };
    const auto first = drawAll(true);
    EXPECT_EQ(first, 1);
    const auto second = drawAll(true);
    EXPECT_GT(second, first); // what was drawn stays, and more comes in
    int frames = 2;
    while (drawAll(true) < 12)
        ASSERT_LT(++frames, 12);
    portraits.push_back(Sprite({.size = {300, 300}}));
    EXPECT_EQ(drawAll(false), 13); // a screenshot waits for nothing
}

} // namespace
} // namespace Engine
