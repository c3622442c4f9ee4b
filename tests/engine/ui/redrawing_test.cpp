#include "content/yaml.h"
#include "engine/content/resources.h"
#include "engine/render/picture_workers.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_class.h"
#include "engine/support/canvas_test.h"
#include "engine/text/glyph_cache.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "engine/world/particle_emitter.h"

#include <functional>
#include <optional>

namespace Engine {
namespace {

constexpr const char* atlas = R"yaml(
- {name: panel, size: 96, pivot: 0.5, border: 36, detail: 0, shapes:
   '<rect x="3" y="3" width="90" height="90" rx="28" fill="#fff"/>'}
- {name: coin, size: 64, pivot: 0.5, border: 0, detail: 0, shapes: '<circle cx="32" cy="32" r="28" fill="#ffb627"/>'}
)yaml";

constexpr const char* screen = R"yaml(
anchor: fill
Image: {color: 202020}
children:
  Panel: {pos: [-300, 700], size: 200, Image: {sprite: panel, color: ff0000}}
  Label: {pos: [200, 700], size: [400, 100], Text: {text: Still, size: 60}}
  Faded:
    pos: [0, 400]
    CanvasGroup: {alpha: 0.8}
    children: {Dot: {size: 80, Image: {color: 00ff00}, Gradient: {from: ffffff, to: 808080}}}
  Holder: {pos: [-300, 100], children: {Coin: {size: 64, Image: {sprite: coin}}}}
  Popup: {pos: [300, 100], size: 150, Canvas: {sortingOrder: 5}, Image: {color: ff00ff}}
  Row:
    pos: [0, -200]
    size: [600, 100]
    RowLayout: {spacing: 10}
    children:
      First: {width: 100, Image: {color: 0000ff}}
      Second: {width: 100, Image: {color: ffff00}}
  List:
    pos: [0, -550]
    size: [400, 200]
    ScrollRect: {viewport: View, inertia: false}
    children:
      View:
        anchor: fill
        RectMask:
        children:
          Content:
            anchor: fill-top
            height: 600
            Image: {color: 00ffff}
            children: {Mark: {size: 100, Image: {color: ff8800}}}
)yaml";

/// What a list holds, to compare two of them.
struct Triangles {
    std::vector<float> numbers;
    std::vector<const Texture*> textures;

    explicit Triangles(const DrawList& list) {
        for (const DrawBatch& batch : list.batches()) {
            textures.push_back(batch.texture.get());
            numbers.insert(numbers.end(),
                           {float(batch.clip.x), float(batch.clip.y), float(batch.clip.width), float(batch.clip.height),
                            float(batch.vertexCount), float(batch.indexCount)});
        }
        for (const DrawVertex& vertex : list.vertices())
            numbers.insert(numbers.end(), {vertex.x, vertex.y, vertex.u, vertex.v, float(vertex.color.r),
                                           float(vertex.color.g), float(vertex.color.b), float(vertex.color.a)});
        for (const int index : list.indices())
            numbers.push_back(float(index));
    }

    bool operator==(const Triangles&) const = default;
};

/// What a device is given of a list: its batches and the triangles of each, but nothing that is hidden.
struct Shown {
    std::vector<float> numbers;
    std::vector<const Texture*> textures;

    explicit Shown(const DrawList& list) {
        for (const DrawBatch& batch : list.batches()) {
            textures.push_back(batch.texture.get());
            numbers.insert(numbers.end(), {float(batch.clip.x), float(batch.clip.y), float(batch.clip.width),
                                           float(batch.clip.height), float(batch.isOpaque)});
            const auto vertices = list.vertices().subspan(std::size_t(batch.firstVertex));
            for (const int index :
                 list.indices().subspan(std::size_t(batch.firstIndex), std::size_t(batch.indexCount))) {
                const DrawVertex& vertex = vertices[std::size_t(index)];
                numbers.insert(numbers.end(), {vertex.x, vertex.y, vertex.u, vertex.v, float(vertex.color.r),
                                               float(vertex.color.g), float(vertex.color.b), float(vertex.color.a)});
            }
        }
    }

    bool operator==(const Shown&) const = default;
};

/// A frame, and how many of its views drew rather than stand in with what they drew before.
struct Frame {
    Triangles triangles;
    int viewsDrawn;
    std::vector<Rgba8> pixels;
};

class RedrawingTest : public CanvasTest {
protected:
    RedrawingTest() {
        const auto mount = [](const std::string& file, const char* yaml) {
            Resources::instance().mount(file, ContentTools::parseYaml(yaml, file).encode());
        };
        mount(SpriteAtlas::indexFile, "{panel: Test, coin: Test}");
        mount(SpriteAtlas::fileOf("Test"), atlas);
        host().setScreenSize({540, 960});
    }

    /// Runs a frame and draws it whole, as a screenshot does: a frame that runs out of time for sprites is not kept.
    Frame frame() {
        runFrames();
        Renderer& renderer = Renderer::instance();
        const Bitmap shot = renderer.screenshot(540, 960);
        const int viewsDrawn = renderer.stats().viewsDrawn;
        return {Triangles(renderer.record(540, 960)), viewsDrawn, {shot.pixels().begin(), shot.pixels().end()}};
    }

    /// The same frame drawn from scratch, with nothing copied from the one before.
    Frame frameAfresh() {
        CanvasSystem& canvases = CanvasSystem::instance();
        Renderer::remove(canvases);
        Renderer::instance().add(canvases);
        return frame();
    }

    /// The frame after a change, which must be what a drawing from scratch shows, and then stay as it is. Only a
    /// change of what the canvases collect, or of what their members inherit, has them walk the hierarchy again.
    Triangles frameAfter(const std::function<void()>& change, bool walks) {
        const Triangles before = frame().triangles;
        EXPECT_EQ(frame().viewsDrawn, 0);
        const std::uint64_t collections = CanvasSystem::collectionCount();
        change();
        const Frame after = frame();
        EXPECT_EQ(after.viewsDrawn, 1);
        EXPECT_NE(after.triangles, before);
        EXPECT_EQ(CanvasSystem::collectionCount() > collections, walks);
        // What did not change was copied from the frame before, as drawing it again from a collection of its own
        // would have drawn it.
        CanvasSystem::noteChange();
        const Frame afresh = frameAfresh();
        EXPECT_EQ(afresh.triangles, after.triangles);
        EXPECT_EQ(afresh.pixels, after.pixels);
        CanvasSystem::noteChange();
        EXPECT_EQ(frame().triangles, after.triangles);
        const Frame still = frame();
        EXPECT_EQ(still.viewsDrawn, 0);
        EXPECT_EQ(still.triangles, after.triangles);
        return after.triangles;
    }
};

TEST_F(RedrawingTest, EveryChangeOfWhatIsDrawnIsDrawnAndAStillFrameIsKept) {
    // Whether the frame after the change walks the hierarchy again.
    const std::vector<std::tuple<const char*, std::function<void()>, bool>> changes{
        {"colour", [this] { get<Image>("Panel").setColor(Color::white()); }, false},
        {"alpha of a group", [this] { get<CanvasGroup>("Faded").setAlpha(0.3f); }, true},
        {"grey group", [this] { get<CanvasGroup>("Faded").setGrey(true); }, true},
        {"grey graphic", [this] { get<Image>("Panel").setGrey(true); }, false},
        {"additive", [this] { get<Image>("Dot").setAdditive(true); }, false},
        {"sprite", [this] { get<Image>("Panel").setSprite(Sprite::find("coin")); }, false},
        {"text", [this] { get<Text>("Label").setText("Moved on"); }, false},
        {"active", [this] { object("Faded").setActive(false); }, true},
        {"enabled", [this] { get<Image>("Panel").setEnabled(false); }, true},
        {"a parent's place",
         [this] {
             object("Holder").rectTransform().setAnchoredPosition({9, 9});
         },
         false},
        {"a scale",
         [this] {
             object("Faded").transform().setLocalScale({1.5f, 1.5f});
         },
         false},
        {"size by layout",
         [this] {
             object("First").rectTransform().setSizeDelta({160, 100});
         },
         false},
        {"pivot",
         [this] {
             object("Panel").rectTransform().setPivot({0, 0});
         },
         false},
        {"a field written as an animation writes it",
         [this] {
             Image& panel = get<Image>("Panel");
             *panel.findField("color").as<Color>() = Color::white();
             panel.fieldsChanged();
         },
         false},
        {"a mesh modifier", [this] { get<Gradient>("Dot").setEnabled(false); }, false},
        {"a mesh modifier's field",
         [this] {
             Gradient& gradient = get<Gradient>("Dot");
             *gradient.findField("to").as<Color>() = Color::white();
             gradient.fieldsChanged();
         },
         false},
        {"sorting order", [this] { get<Canvas>("Popup").setSortingOrder(-5); }, true},
        {"sibling order", [this] { object("Panel").setAsLastSibling(); }, true},
        {"mask padding",
         [this] {
             get<RectMask>("View").setPadding({20, 20, 20, 20});
         },
         true},
        {"mask off", [this] { get<RectMask>("View").setEnabled(false); }, true},
        {"a mask's move",
         [this] {
             object("List").rectTransform().setAnchoredPosition({0, -500});
         },
         true},
        {"scrolling", [this] { get<ScrollRect>("List").setNormalizedPosition(1, 0.5f); }, false},
        {"screen size",
         [this] {
             host().setScreenSize({600, 960});
         },
         true},
    };
    for (const auto& [name, change, walks] : changes) {
        SCOPED_TRACE(name);
        SceneObject& root = show(screen);
        frameAfter(change, walks);
        root.destroy();
        host().setScreenSize({540, 960});
    }
}

TEST_F(RedrawingTest, WhatChangesOutOfSightDrawsNothingUntilItIsShownAsItIsNow) {
    // A screen that another covers has its canvas switched off, and its animations run on.
    constexpr const char* covered = R"yaml(
anchor: fill
children:
  Shown: {pos: [0, 600], size: 100, Image: {color: ff00ff}}
  Under:
    anchor: fill
    Canvas:
    children:
      Glow: {pos: [-200, 300], size: 120, CanvasGroup: {alpha: 0.5}, children: {Dot: {size: 80, Image: {color: 00ff00}}}}
      Bar: {pos: [0, 0], size: [300, 40], Image: {color: ffff00, fill: Right}}
      Name: {pos: [0, -200], size: [400, 100], Text: {text: Under, size: 48}}
      Go: {pos: [200, 300], size: 120, Image: {color: 0000ff}, Button: {}}
      View: {pos: [0, -500], size: 200, RectMask: {}, children: {Mark: {size: 300, Image: {color: ff8800}}}}
  Away: {active: false, pos: [0, -700], size: 100, Image: {color: 00ffff}}
)yaml";
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"colour", [this] { get<Image>("Dot").setColor(Color::white()); }},
        {"fill", [this] { get<Image>("Bar").setFillAmount(0.75f); }},
        {"text", [this] { get<Text>("Name").setText("Changed"); }},
        {"alpha of a group", [this] { get<CanvasGroup>("Glow").setAlpha(0.9f); }},
        {"a group's field written as an animation writes it",
         [this] {
             CanvasGroup& glow = get<CanvasGroup>("Glow");
             *glow.findField("alpha").as<float>() = 0.2f;
             glow.fieldsChanged();
         }},
        {"a move",
         [this] {
             object("Dot").rectTransform().setAnchoredPosition({30, 30});
         }},
        {"a scale",
         [this] {
             object("Glow").transform().setLocalScale({1.3f, 1.3f});
         }},
        {"mask padding",
         [this] {
             get<RectMask>("View").setPadding({20, 20, 20, 20});
         }},
        {"a button's switch", [this] { get<Button>("Go").setInteractable(false); }},
        {"inactive", [this] { get<Image>("Away").setColor(Color::white()); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        SceneObject& root = show(covered);
        get<Canvas>("Under").setEnabled(false);
        frame();
        const Frame before = frame();
        EXPECT_EQ(before.viewsDrawn, 0);
        change();
        const Frame after = frame();
        EXPECT_EQ(after.viewsDrawn, 0);
        EXPECT_EQ(after.triangles, before.triangles);
        // Shown again, it is drawn as it is now, as a drawing from scratch has it.
        get<Canvas>("Under").setEnabled(true);
        object("Away").setActive(true);
        const Frame shown = frame();
        EXPECT_EQ(shown.viewsDrawn, 1);
        const Frame afresh = frameAfresh();
        EXPECT_EQ(afresh.triangles, shown.triangles);
        EXPECT_EQ(afresh.pixels, shown.pixels);
        root.destroy();
    }
}

TEST_F(RedrawingTest, AGraphicPutWhereItAlreadyIsDrawsNothing) {
    show("children: {Card: {pos: [0, 100], size: 200, Image: {color: ff0000}}}");
    Transform& card = object("Card").transform();
    frame();
    EXPECT_EQ(frame().viewsDrawn, 0);
    for (int i = 0; i < 3; ++i) {
        card.setPosition(card.position()); // as something that keeps it clear of others does every frame
        EXPECT_EQ(frame().viewsDrawn, 0);
    }
    card.setPosition(card.position() + Vec2(10, 0));
    EXPECT_EQ(frame().viewsDrawn, 1);
}

TEST_F(RedrawingTest, AGraphicMovedWithoutANewCollectionIsHitWhereItIsNow) {
    show("children: {Go: {pos: [0, 300], size: 200, Image: {color: ff0000}}}");
    frame();
    const Vec2 before = boundsOf("Go").center();
    object("Go").rectTransform().setAnchoredPosition({0, -300});
    frame();
    CanvasSystem& canvases = CanvasSystem::instance();
    EXPECT_TRUE(canvases.objectsAt(before).empty());
    const std::vector<SceneObject*> hit = canvases.objectsAt(boundsOf("Go").center());
    ASSERT_FALSE(hit.empty());
    EXPECT_EQ(hit.front(), &object("Go"));
}

/// A graphic that moves by itself, as a figure does: a square that steps on each time it is drawn.
class Drifting final : public Graphic {
public:
    bool isSettled() const override { return false; }
    void draw(DrawList& list, const CanvasState& state) override {
        Mesh mesh;
        mesh.addQuad({float(steps++), 0, 40, 40}, Color::white().toBytes());
        list.drawSolid(mesh, state.toPixels(transform()), paintFor(state));
    }

    int steps = 0;
};

TEST_F(RedrawingTest, AGraphicThatMovesByItselfIsDrawnEachFrameFromTheLastCollection) {
    show(screen);
    object("Holder").addComponent<Drifting>();
    frame();
    Triangles previous = frame().triangles;
    const std::uint64_t collections = CanvasSystem::collectionCount();
    for (int i = 0; i < 3; ++i) {
        const Frame drifted = frame();
        EXPECT_EQ(drifted.viewsDrawn, 1);
        EXPECT_NE(drifted.triangles, previous);
        previous = drifted.triangles;
    }
    EXPECT_EQ(CanvasSystem::collectionCount(), collections);
}

TEST_F(RedrawingTest, APressedButtonIsDrawnEachFrameWhileItDipsAndSpringsBack) {
    show("children: {Go: {size: 300, Image: {color: ff0000}, Button: {}}}");
    frame();
    pointer(HostEvent::Kind::PointerDown, boundsOf("Go").center());
    EXPECT_EQ(frame().viewsDrawn, 1);
    runSeconds(0.1);
    frame();
    const Frame held = frame();
    EXPECT_EQ(held.viewsDrawn, 0);

    pointer(HostEvent::Kind::PointerUp, boundsOf("Go").center());
    Triangles previous = held.triangles;
    for (int i = 0; i < 5; ++i) {
        const Frame springing = frame();
        EXPECT_EQ(springing.viewsDrawn, 1);
        EXPECT_NE(springing.triangles, previous);
        previous = springing.triangles;
    }
    runSeconds(0.3);
    frame();
    EXPECT_EQ(frame().viewsDrawn, 0);
}

TEST_F(RedrawingTest, AHeldButtonThatMovesIsDrawnAsADrawingFromScratchHasIt) {
    // Held, it is drawn smaller about its centre; a move of what holds it, which tells nobody, moves that centre.
    show("children: {Holder: {children: {Go: {size: 300, Image: {color: ff0000}, Button: {}}}}}");
    frame();
    pointer(HostEvent::Kind::PointerDown, boundsOf("Go").center());
    runSeconds(0.1);
    frame();
    const Frame held = frame();
    EXPECT_EQ(held.viewsDrawn, 0);
    for (const Vec2 place : {Vec2(0.25f, 0), Vec2(0.25f, 40)}) {
        SCOPED_TRACE(place.y);
        object("Holder").rectTransform().setAnchoredPosition(place);
        const Frame moved = frame();
        EXPECT_EQ(moved.viewsDrawn, 1);
        CanvasSystem::noteChange();
        EXPECT_EQ(frameAfresh().triangles, moved.triangles);
    }
}

TEST_F(RedrawingTest, ParticlesAtRestKeepTheFrameAndAreDrawnEachFrameOnceTheyAreEmitted) {
    show(R"yaml(
children:
  Sparks:
    size: 10
    ParticleEmitter: {sprite: coin, playOnEnable: false, burst: 4, lifetime: [0.3, 0.3], speed: [200, 200], size: [20, 20]}
    ParticleGraphic:
)yaml");
    frame();
    EXPECT_EQ(frame().viewsDrawn, 0);
    const Triangles atRest = frame().triangles;
    // Emitting wakes the canvases, which draw the particles each frame as they fly.
    const std::function<void(ParticleEmitter&)> wakings[] = {[](ParticleEmitter& sparks) { sparks.emit(5); },
                                                             [](ParticleEmitter& sparks) { sparks.play(); }};
    for (const auto& wake : wakings) {
        wake(get<ParticleEmitter>("Sparks"));
        Triangles previous = atRest;
        for (int i = 0; i < 3; ++i) {
            const Frame flying = frame();
            EXPECT_EQ(flying.viewsDrawn, 1);
            EXPECT_NE(flying.triangles, previous);
            previous = flying.triangles;
        }
        // Once they are gone, the frame is kept again, as it was before.
        runSeconds(0.5);
        frame();
        const Frame after = frame();
        EXPECT_EQ(after.viewsDrawn, 0);
        EXPECT_EQ(after.triangles, atRest);
    }
}

TEST_F(RedrawingTest, ADrawingThatMadeDoWhilePixelsWereOnTheirWayIsNotKept) {
    show("children: {Big: {size: 800, Image: {sprite: coin}}}"); // too large to be made in the frame
    Renderer& renderer = Renderer::instance();
    const auto record = [&] { return Triangles(renderer.record(540, 960)); };
    const Triangles waiting = record();
    EXPECT_EQ(record(), waiting);
    EXPECT_EQ(renderer.stats().viewsDrawn, 1);
    awaitPictures();
    const Triangles arrived = record();
    EXPECT_NE(arrived, waiting);
    EXPECT_EQ(record(), arrived);
    EXPECT_EQ(renderer.stats().viewsDrawn, 0);
}

TEST_F(RedrawingTest, TheSpritesOfWhatIsCopiedStayAsDrawnWhileOtherGraphicsChangeEveryFrame) {
    show("children: {Big: {size: 800, Image: {sprite: coin}}, Label: {pos: [0, -300], size: [400, 100], Text: {}}}");
    Renderer& renderer = Renderer::instance();
    const auto record = [&] { return Triangles(renderer.record(540, 960)); };
    get<Text>("Label").setText("0");
    record();
    awaitPictures();
    const Triangles whole = record();
    // Long enough for the cache to sweep away what it was not asked for: a sprite that it took to be undrawn would be
    // dropped, and ordered again when next drawn afresh, too large to be made in the frame.
    for (int i = 1; i <= 4000; ++i) {
        get<Text>("Label").setText(i % 2 == 0 ? "0" : "1");
        runFrames();
        record();
    }
    EXPECT_EQ(record(), whole);
    CanvasSystem& canvases = CanvasSystem::instance();
    Renderer::remove(canvases);
    renderer.add(canvases);
    EXPECT_EQ(record(), whole);
}

TEST_F(RedrawingTest, SpritesFadedOutByAGroupAreOrderedSoThatTheFirstFrameThatShowsThemIsWhole) {
    show("children: {Popup: {CanvasGroup: {alpha: 0}, children: {Big: {size: 800, Image: {sprite: coin}}}}}");
    Renderer& renderer = Renderer::instance();
    const auto record = [&] { return Triangles(renderer.record(540, 960)); };
    record();
    awaitPictures();
    get<CanvasGroup>("Popup").setAlpha(1);
    const Triangles shown = record();
    EXPECT_EQ(renderer.stats().viewsDrawn, 1);
    EXPECT_EQ(record(), shown);
    EXPECT_EQ(renderer.stats().viewsDrawn, 0); // nothing was missing, so the first drawing is kept
    awaitPictures();
    CanvasSystem::noteChange();
    EXPECT_EQ(record(), shown);
}

TEST_F(RedrawingTest, ATextDrawnWithoutGlyphsNotMadeInTimeIsDrawnAgainUntilItIsWhole) {
    GlyphCache::instance().setTimePerFrame(std::chrono::nanoseconds(0)); // one new glyph a frame
    show("children: {Label: {size: [500, 100], Text: {text: Quickly, size: 52}}}");
    Renderer& renderer = Renderer::instance();
    const Triangles waiting(renderer.record(540, 960));
    int frames = 1;
    while (renderer.stats().viewsDrawn > 0 && frames < 20) {
        awaitPictures(); // the rest of the glyphs are made away from the frame
        renderer.record(540, 960);
        ++frames;
    }
    EXPECT_GT(frames, 2);
    EXPECT_LT(frames, 20);
    const Triangles drawn(renderer.record(540, 960));
    EXPECT_EQ(renderer.stats().viewsDrawn, 0);
    EXPECT_NE(drawn, waiting);
    renderer.screenshot(540, 960);
    EXPECT_EQ(Triangles(renderer.record(540, 960)), drawn); // as a drawing with all the time it needs
}

/// A world below the canvases, drawn every frame.
class Backdrop final : public View {
public:
    Backdrop() { Renderer::instance().add(*this); }
    ~Backdrop() { Renderer::remove(*this); }

    int viewDepth() const override { return 0; }
    void drawView(DrawList& list) override {
        Mesh mesh;
        for (int i = 0; i < quads; ++i)
            mesh.addQuad({x + 60.0f * float(i), 0, 50, 50}, {});
        list.drawSolid(mesh, {});
    }

    float x = 0;
    int quads = 1;
};

TEST_F(RedrawingTest, StillCanvasesOverAMovingWorldAreCopiedFromTheFrameBefore) {
    show(screen).getComponent<Image>()->setAlpha(0.9f); // the world shows through
    Backdrop backdrop;
    frame();
    for (const float x : {10.0f, 20.0f, 30.0f}) {
        SCOPED_TRACE(x);
        backdrop.x = x;
        const Frame copied = frame();
        EXPECT_EQ(copied.viewsDrawn, 1); // the world alone
        CanvasSystem::noteChange();
        const Frame drawn = frame();
        EXPECT_EQ(drawn.viewsDrawn, 2);
        EXPECT_EQ(copied.triangles, drawn.triangles);
    }
}

/// A world below the canvases that counts how it is prepared and drawn: a large square, which a panel over it cuts.
class Field final : public View {
public:
    Field() { Renderer::instance().add(*this); }
    ~Field() { Renderer::remove(*this); }

    int viewDepth() const override { return 0; }
    void prepareView(Vec2i /*screenSize*/) override { ++prepared; }
    void prepareHidden() override { ++preparedHidden; }
    void drawView(DrawList& list) override {
        ++drawn;
        Mesh mesh;
        mesh.addQuad({40, 200, 460, 560}, Color::rgb(0xc08040).toBytes());
        list.drawSolid(mesh, {});
    }

    int prepared = 0;
    int preparedHidden = 0;
    int drawn = 0;
};

TEST_F(RedrawingTest, WhatDidNotChangeIsCopiedFromWhereverTheWorldLeftItInTheFrameBefore) {
    show(screen).getComponent<Image>()->setAlpha(0.9f); // the world shows through
    Backdrop backdrop;
    frame();
    for (const int quads : {3, 6, 2}) {
        SCOPED_TRACE(quads);
        backdrop.quads = quads;
        get<Text>("Label").setText(std::to_string(quads));
        const Frame copied = frame();
        EXPECT_EQ(copied.viewsDrawn, 2);
        const Frame afresh = frameAfresh();
        EXPECT_EQ(afresh.triangles, copied.triangles);
        EXPECT_EQ(afresh.pixels, copied.pixels);
    }
}

TEST_F(RedrawingTest, WhatAFullScreenCoverHidesIsLeftUndrawnAndIsDrawnInTheFrameThatShowsItAgain) {
    // The panel comes first and hides part of the field once the cover has gone, as in a drawing in order.
    show(R"(
anchor: fill
children:
  Panel: {size: 500, Image: {color: 00ff00}}
  Cover: {anchor: fill, Image: {color: 202020}}
  Badge: {pos: [0, 600], size: 100, Image: {color: ff00ff}})");
    Field field;
    Renderer& renderer = Renderer::instance();
    const auto record = [&] { return Shown(renderer.record(540, 960)); };
    Image& cover = get<Image>("Cover");
    RectTransform& place = object("Cover").rectTransform();
    const std::vector<std::tuple<const char*, std::function<void()>, std::function<void()>>> goings{
        {"hidden", [&] { object("Cover").setActive(false); }, [&] { object("Cover").setActive(true); }},
        {"faded", [&] { cover.setAlpha(0.5f); }, [&] { cover.setAlpha(1); }},
        {"sliding out",
         [&] {
             place.setAnchoredPosition({0, -100});
         },
         [&] { place.setAnchoredPosition({}); }},
    };
    for (const auto& [name, uncover, coverAgain] : goings) {
        SCOPED_TRACE(name);
        record(); // covered, which is known once it is drawn
        const Shown covered = record();
        const int prepared = field.prepared;
        const int drawn = field.drawn;
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(record(), covered);
            EXPECT_EQ(renderer.stats().viewsDrawn, 0);
        }
        // Whatever else changes on the cover, the field stays hidden.
        get<Image>("Badge").setColor(Color::rgb(0x00ffff));
        EXPECT_NE(record(), covered);
        EXPECT_EQ(renderer.stats().viewsDrawn, 1);
        get<Image>("Badge").setColor(Color::rgb(0xff00ff));
        EXPECT_EQ(record(), covered);
        EXPECT_EQ(field.prepared, prepared);
        EXPECT_EQ(field.drawn, drawn);
        EXPECT_GE(field.preparedHidden, 5);

        // The frame in which the cover goes draws the field, prepared before it is drawn, into the list that a
        // drawing of everything in order gives.
        uncover();
        const Shown shown = record();
        EXPECT_EQ(field.prepared, prepared + 1);
        EXPECT_EQ(field.drawn, drawn + 1);
        EXPECT_EQ(renderer.stats().viewsDrawn, 2);
        CanvasSystem::noteChange();
        EXPECT_EQ(record(), shown);
        EXPECT_EQ(renderer.stats().viewsDrawn, 2);
        EXPECT_EQ(field.drawn, drawn + 2);
        coverAgain();
    }
}

TEST_F(RedrawingTest, WhatChangesUnderAFullScreenCoverDrawsNothingUntilTheCoverGoes) {
    // The list under a page over the whole screen, its dots pulsing on; the page has a badge of its own.
    show(R"(
anchor: fill
children:
  Dot: {pos: [-100, 300], size: 80, Image: {color: ff0000}}
  Name: {pos: [0, -200], size: [400, 100], Text: {text: Under, size: 48}}
  Cover: {anchor: fill, Image: {color: 202020}}
  Badge: {pos: [0, 600], size: 100, Image: {color: ff00ff}})");
    RectTransform& dot = object("Dot").rectTransform();
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"a place", [&] { dot.setAnchoredPosition(dot.anchoredPosition() + Vec2(7, 3)); }},
        {"a scale", [&] { dot.setLocalScale(dot.localScale() * 1.1f); }},
        {"a colour", [this] { get<Image>("Dot").setColor(Color::rgb(0x00ff00)); }},
        {"a text", [this] { get<Text>("Name").setText("Changed"); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        frame();
        const Frame covered = frame();
        EXPECT_EQ(covered.viewsDrawn, 0);
        change();
        const Frame after = frame();
        EXPECT_EQ(after.viewsDrawn, 0);
        EXPECT_EQ(after.triangles, covered.triangles);
        // A change on the cover draws it again, over what it hides as that was last drawn, which shows nothing.
        get<Image>("Badge").setColor(Color::rgb(0x00ffff));
        const Frame badge = frame();
        EXPECT_EQ(badge.viewsDrawn, 1);
        EXPECT_NE(badge.triangles, covered.triangles);
        const Frame afresh = frameAfresh();
        EXPECT_EQ(afresh.pixels, badge.pixels);
        get<Image>("Badge").setColor(Color::rgb(0xff00ff));
    }
    // Changed once more under it, and then uncovered: the frame that shows it draws it as it is now.
    frame();
    dot.setAnchoredPosition({100, -300});
    EXPECT_EQ(frame().viewsDrawn, 0);
    get<Image>("Cover").setAlpha(0.5f);
    const Frame shown = frame();
    EXPECT_EQ(shown.viewsDrawn, 1);
    const Frame afresh = frameAfresh();
    EXPECT_EQ(afresh.triangles, shown.triangles);
    EXPECT_EQ(afresh.pixels, shown.pixels);
}

TEST_F(RedrawingTest, AHiddenPageLaidOutBeforeHasItsPicturesMadeAheadAndKeptUntilItShows) {
    // Two pages laid out under canvases that hide them, as a popup's view is between its shows; the first is then
    // hidden as a view is, inactive. Each has a picture too large for a frame to make itself.
    show(R"yaml(
anchor: fill
children:
  Ahead: {anchor: fill, Canvas: {sortingOrder: 5, enabled: false}, children: {Big: {size: 600, Image: {sprite: coin}}}}
  Late: {anchor: fill, Canvas: {sortingOrder: 6, enabled: false}, children: {Big: {size: 300, Image: {sprite: coin}}}}
  Ticker: {size: 20, Image: {color: 000000}}
)yaml");
    Renderer& renderer = Renderer::instance();
    const auto isWhole = [&] {
        renderer.record(540, 960);
        const std::optional<Renderer::ViewDrawing> drawing = renderer.lastDrawingOf(CanvasSystem::instance());
        return drawing && drawing->whole;
    };
    EXPECT_TRUE(isWhole());
    SceneObject& ahead = object("Ahead");
    ahead.setActive(false);
    CanvasSystem::instance().prepareUnshown(ahead);
    PictureWorkers::waitUntilIdle();
    // For longer than pictures that have come are kept for when nothing draws them, in frames that draw the screen
    // again, and then in still ones, which draw nothing.
    Image& ticker = get<Image>("Ticker");
    for (int frame = 0; frame < 400; ++frame) {
        if (frame < 300)
            ticker.setColor(Color::rgb(std::uint32_t(frame)));
        runFrames(); // the workers' answers come through the main thread's queue
        renderer.record(540, 960);
    }
    ahead.setActive(true);
    ahead.getComponent<Canvas>()->setEnabled(true);
    EXPECT_TRUE(isWhole()) << "its first frame finds its picture made";
    object("Late").getComponent<Canvas>()->setEnabled(true);
    EXPECT_FALSE(isWhole()) << "the other stands in for its picture";
}

} // namespace
} // namespace Engine
