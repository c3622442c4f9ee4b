#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ZuEngine {
class Registration;
}

namespace Engine {

/// Something that draws a layer of the picture: a camera, or the canvases.
class View {
public:
    /// The canvases' depth. Cameras stay below it.
    static constexpr int overlayDepth = 1000;

    /// Views are drawn from the lowest depth up.
    virtual int viewDepth() const = 0;
    /// The render texture it draws into, or null for the screen.
    virtual std::shared_ptr<Texture> viewTarget() const { return nullptr; }
    /// The colour its target starts with. The lowest view that has one decides.
    virtual std::optional<Color> viewBackground() const { return std::nullopt; }
    virtual void drawView(DrawList& list) = 0;
    /// Where a view's last drawing lies, in a list of the size that it draws into now.
    struct LastDrawing {
        const DrawList* list = nullptr; ///< null when there is none
        DrawList::Mark from, to;
    };
    /// As `drawView`, for a view that may copy from its last drawing the parts of it that have not changed
    /// (`DrawList::copy`), as long as it is there; a view that cannot tell what has changed draws it all.
    virtual void drawViewAfter(DrawList& list, const LastDrawing& /*last*/) { drawView(list); }
    /// Whether it would draw just what it drew last time, so that those triangles can stand in for a new drawing. A
    /// view that cannot tell always draws.
    virtual bool drawsAsBefore() const { return false; }
    /// Whether a render texture that it draws into still holds what it drew while it draws as before, so that the
    /// device need not fill it again. A view that shows other render textures, whose pixels may change, cannot say so.
    virtual bool keepsItsPixels() const { return false; }
    /// Of a view that keeps its pixels and alone draws into a render texture: where its last drawing changed the
    /// texture, in rectangles of its pixels from the top left, which its triangles keep within, while the rest of it
    /// keeps what was drawn before. Empty where it drew the whole. A view may draw only part of its texture while the
    /// device still holds what was drawn into it last (`Renderer::drawingHeld`).
    virtual std::span<const PixelRect> drawnWithin() const { return {}; }
    /// How far, in pixels, the triangles that it draws into a render texture may lie from those that the texture was
    /// last filled with while the texture stands as it is: a figure that sways by a tenth of a pixel a frame need not
    /// be drawn again each frame, nor everything on the screen that lies over its picture. Anything else that differs
    /// (a texture, a colour, a texture coordinate, a clip, a triangle more or less) has it drawn again. None for a view
    /// that cannot tell, or that keeps no pixels.
    virtual float standsWithin() const { return 0; }
    /// Whether the render texture that it draws into may show, on the screen, what it drew one frame before, where
    /// what it draws now differs from that only in where its vertices lie, as a figure's own animation does. The
    /// texture is then drawn after the frame is shown, for the next (`RenderDevice::drawAhead`), and not at all
    /// while nothing on the screen draws from it. A view that draws anything else, or that shows on the screen
    /// itself, says no.
    virtual bool showsAFrameLate() const { return false; }
    /// Called at the start of each frame, before any view is asked for its target or draws, with the screen's size.
    /// A view may add others here.
    virtual void prepareView(Vec2i /*screenSize*/) {}
    /// Whether its last drawing covered the whole of its target with opaque pixels, over all that was drawn before it.
    /// On the screen, the views below it are then expected to stay hidden in the next frame too.
    virtual bool coversWhatIsBelow() const { return false; }
    /// Called at the start of a frame in place of `prepareView` when the view drew on the screen under a view that
    /// covered it all (`coversWhatIsBelow`), and is expected to stay hidden: it is not drawn while it is. It is
    /// prepared after all, before anything but that cover is drawn, in the frame in which the cover no longer covers
    /// everything, so that it shows again in the very frame that uncovers it.
    virtual void prepareHidden() {}

protected:
    ~View() = default;
};

/// What the last frame drawn cost.
struct RenderStats {
    /// Of what can be seen: what lies under a cover that hides the whole target is left out.
    int drawCalls = 0;
    int triangles = 0;
    /// Those that drew, rather than stand in with what they drew before.
    int viewsDrawn = 0;
    /// Spent in the render device: drawing the lists, with the textures they bring up to date, and showing the frame,
    /// without what the device did for later frames once it was shown (`DeviceWork::afterShownMilliseconds`). On a
    /// graphics driver that works on the processor this is most of a frame.
    std::chrono::nanoseconds drawingTime{};
    std::chrono::nanoseconds presentingTime{};
    /// Of the presenting time, how long the drawing thread ran on a processor, and how often it waited for something
    /// else (the driver's own threads, the display); zero where the system does not tell.
    std::chrono::nanoseconds presentingProcessorTime{};
    int presentingWaits = 0;
    /// Spent drawing render textures for the next frame after this one was shown (`View::showsAFrameLate`).
    std::chrono::nanoseconds drawingAheadTime{};
    /// What the device did for the frame, as far as it counts it.
    DeviceWork device;
    /// Whether the frame was drawn and shown at all: not while the renderer holds its frames.
    bool isShown = false;
};

/// Puts a frame together: first the views that have render textures, then those on the screen.
/// It runs in the draw phase of every frame that the host wants drawn.
///
/// A view that would draw as before is not drawn: its triangles are copied from the last frame, and a target whose
/// views all would keeps its whole list. Only what was drawn whole stands in, not a drawing in which sprites made do
/// with another size, or with none, while their pixels were still to come.
///
/// Nor is what a view on the screen covers whole, such as the battle under a full-screen menu, prepared or drawn while
/// it stays covered: once a view's drawing has covered everything below it (`View::coversWhatIsBelow`), the next frame
/// asks that view first, and draws the views below it only if it no longer covers them, in that same frame.
class Renderer {
public:
    static Renderer& instance();

    Renderer();
    ~Renderer();

    /// The view is drawn until it is removed, which must happen before it is destroyed.
    void add(View& view);
    /// Harmless once the renderer is gone.
    static void remove(View& view);

    /// Draws a frame of that many pixels and presents it.
    void render(RenderDevice& device, int width, int height);
    /// Draws the same without a graphics card.
    Bitmap screenshot(int width, int height);
    /// Builds the screen's triangles and draws nothing; for statistics and tests.
    const DrawList& record(int width, int height);

    const RenderStats& stats() const { return stats_; }
    /// Of the world's and the interface's pictures since the renderer was made: how many the frames rasterised
    /// themselves, and how many they found missing and ordered from the picture workers then, to show once they had
    /// come (`SpriteCache::madeInFrames`). What a loading orders ahead spares its frames both.
    struct PicturesInFrames {
        std::int64_t made = 0;
        std::int64_t missed = 0;
    };
    PicturesInFrames picturesInFrames() const;
    /// Where a view drew in the list of the screen's last frame, and whether it drew whole there, with every sprite at
    /// the size it wanted and every letter; none for a view that did not draw on the screen or was left undrawn.
    struct ViewDrawing {
        DrawList::Mark from, to;
        bool whole = false;
    };
    std::optional<ViewDrawing> lastDrawingOf(const View& view) const;

    /// What the device of the frame being drawn holds, in its copy of a render texture, of what the views drew into it
    /// last.
    enum class Held {
        Nothing,
        /// All of it, but some sprites stood in for sizes still to come, or were missing, or some letters were: a view
        /// that knows where may draw those parts again, and only them.
        WithStandIns,
        /// All of it, with the sprites and letters that the views wanted.
        Whole,
    };
    /// A view that keeps its pixels may draw only what changed (`View::drawnWithin`) while the device holds its last
    /// drawing. In a frame drawn without a device, which fills nothing, it tells only how whole the last drawing was.
    /// For the views as they prepare for a frame.
    Held drawingHeld(const Texture& texture) const;

    /// Orders from the picture workers the sprites that `drawing` would draw, at the sizes it would draw them at, and
    /// draws nothing: for what a view is about to show. It does nothing in a frame that may not make do with stand-ins,
    /// which makes everything it needs at once anyway.
    void prepareSprites(const View& view, const std::function<void(DrawList&)>& drawing);
    /// As `prepareSprites`, for a view that is not shown yet and may not be for a while, such as a page made ahead:
    /// the frames that follow store what comes from the workers for the view's sprites as far as their time on pixels
    /// allows, until none is awaited or for `framesKeepingArrivals` at most, rather than leave it to be dropped unused
    /// after a couple of seconds, and what is there already counts as drawn now. The page it goes on grows or is
    /// packed afresh then, as it would in the frames that first show those pictures otherwise.
    void prepareSpritesAhead(const View& view, const std::function<void(DrawList&)>& drawing);

    /// Readies the pages of the world's sprites for what `drawing` would draw, at the sizes it would draw them at, and
    /// draws nothing: for a stage about to be shown, so that its pictures find their page as large as they need when
    /// they come, rather than have it grow in the frames that show them (`SpriteCache::expect`). What `first` would
    /// draw, if given, is ordered from the picture workers once that page is there, as the stage's pictures are:
    /// pictured in its first frame with stand-ins, a still ground would be drawn again where they stood in once they
    /// came, in the frames right after, and what the frames lack they order then, and make those that are small
    /// themselves, while the workers' making of the rest slows them. Each size is held for the frames that want it
    /// (`SpriteCache::setHoldingOrders`), as what `first` draws, the whole stage, is more than its first frames
    /// show, in view and out of it at other sizes. `first` is kept until then, with what it draws. Succeeds once a new
    /// page that this needs is there with the device's copy of it and the pictures ordered have come, or after
    /// `framesAwaitingPage` in any case, so that the loading screen can stay until then: then it calls `whenReady`, at
    /// once where nothing is to be made or come. Without a device it does nothing but that call; where the host may
    /// not wait for the device (`Host::mayWaitForDevice`) it calls it at once and makes and orders the same.
    void expectWorldSprites(const std::function<void(DrawList&)>& drawing, std::function<void()> whenReady,
                            std::function<void(DrawList&)> first = {});

    /// Readies the page of the interface's sprites for what `drawing` would draw in place of all that the interface
    /// has drawn before, at the sizes it would draw them at, and draws nothing: for a first screen about to be shown
    /// after the start-up's loading screens, whose pictures would otherwise grow the page in its first frames, and
    /// whose page would keep the size that the loading screens' pictures beside them called for
    /// (`SpriteCache::expectInstead`). A page that this needs is announced to the device at once, so that a device
    /// whose frames nobody watches yet makes its copy before the screen is first drawn. Without a device it does
    /// nothing.
    void expectOverlaySprites(const std::function<void(DrawList&)>& drawing);

    /// Orders from the picture workers the interface's sprites that `drawing` would draw, at the sizes it would draw
    /// them at, and draws no frame until they have come, or for `framesAwaitingPictures` at most, so that the window
    /// goes on showing what it showed: then it calls `whenReady`, at once where nothing is to come. For a first screen
    /// after the start-up's loading screens, whose pictures would otherwise stand in for its first frames and come as
    /// the workers find room between the frames, a few of them a frame, on a busy machine for half a second. Each frame
    /// held orders again what `drawing` draws by then, as a screen is laid out in the frames that follow its opening.
    /// Meanwhile the workers do not give way, as nothing is drawn (`PictureWorkers::Hurrying`). Each held frame also
    /// does for the interface's sprites what a drawn frame would, but draw: it goes on with a repack of their page,
    /// takes in what has come, with up to `heldTimeOnPixels` for it, and has the device bring across what the first
    /// frame will draw from (`RenderDevice::bringUpToDate`). The frames stay held until a frame finds nothing to do so,
    /// and one more draws the render textures alone, so that the first frame drawn only draws, and draws the screen
    /// alone where they stand; it takes in at once anything that comes after all. Without a device it only calls
    /// `whenReady`.
    void holdForOverlaySprites(const std::function<void(DrawList&)>& drawing, std::function<void()> whenReady);

    /// Has the device that draws the next frame make its copy of a render texture ahead, in a frame with room for it
    /// (`RenderDevice::expect`), so that the frame that first draws into it only draws. Kept weakly until then.
    void expectTarget(const std::shared_ptr<Texture>& texture);

    /// How long a stage's loading waits at most for the world's page, in frames drawn: longer than a device takes to
    /// find a frame with room for the page's copy.
    static constexpr int framesAwaitingPage = 45;
    /// How long a first screen waits at most for its pictures, in frames left undrawn.
    static constexpr int framesAwaitingPictures = 30;
    /// How long the frames store what comes after `prepareSpritesAhead` at most: two seconds, several times what the
    /// workers take for a page of pictures on a busy machine.
    static constexpr int framesKeepingArrivals = 120;
    /// What a frame held for them may spend on each cache's pixels: it draws nothing, and so has most of a frame. Half
    /// a frame made the home screen's hold a quarter longer, as the repack onto its page went on over more frames.
    static constexpr std::chrono::milliseconds heldTimeOnPixels{12};

private:
    /// The sprites of one kind of view.
    struct Sprites {
        std::unique_ptr<SpriteCache> cache;
        bool begun = false; ///< this frame
        /// For how many frames more the frames store what comes from the workers whether they draw it or not
        /// (`prepareSpritesAhead`): a frame that stores it begins the cache even where it draws nothing, which ages
        /// the rasters of a still screen, so it does so only for a while.
        int framesKeepingArrivals = 0;
        /// Of the cache's own frames (`SpriteCache::framesBegun`): how many had begun as this frame began, and as the
        /// last frame began that drew the screen counting the rasters of the drawings kept from before as drawn, as
        /// frames do now and then. Its rasters age only in its frames, so a still screen whose caches begin none walks
        /// no sprites at all.
        std::int64_t framesAtStart = 0;
        std::int64_t keptShownAt = 0;
        /// Whether this frame counts the rasters that the drawings it keeps took from the cache as drawn: once it has
        /// begun so many frames since the last that did, which keeps them well within what it keeps undrawn.
        bool keepsShown = false;
    };
    /// Those that `expectWorldSprites` has yet to answer.
    struct AwaitedPage;
    /// Orders from the picture workers what `drawing` would draw of that cache's sprites, and draws nothing; whether
    /// any of the cache's sprites is still to come.
    bool orderSprites(SpriteCache& cache, const std::function<void(DrawList&)>& drawing);
    /// As `orderSprites`, each size held for the frames that want it to claim (`SpriteCache::setHoldingOrders`).
    bool orderHeld(SpriteCache& cache, const std::function<void(DrawList&)>& drawing);
    /// A held frame's work for the interface's sprites that `drawing` draws (`holdForOverlaySprites`); whether there
    /// is more to come or to do.
    bool readyUnseen(RenderDevice& device, const std::function<void(DrawList&)>& drawing);
    /// What `holdForOverlaySprites` waits for while it draws no frame.
    struct Hold;
    /// Where a view drew in a list.
    struct Drawn {
        const View* view;
        DrawList::Mark from, to;
        bool whole = false;    ///< every sprite at the size it wanted
        bool isHidden = false; ///< left undrawn under a cover of the whole target
        /// `SpriteCache::anyPlacesVersion` when its sprites were last found where they were taken from.
        std::uint64_t placesSeen = 0;
    };
    /// The screen's cover, drawn in this frame before anything else.
    struct Draft {
        DrawList list;
        const View* view = nullptr;
        DrawList::Mark from; ///< where its drawing begins
        bool whole = false;
    };
    /// The last two lists of a target: one is drawn from the other.
    struct Target {
        std::shared_ptr<Texture> texture; // null for the screen
        std::array<DrawList, 2> lists;
        int current = 0;
        Vec2i size{};
        std::vector<Drawn> drawn; // in `lists[current]`
        bool isUsed = false;
        const RenderDevice* filledBy = nullptr; ///< the device that last drew the list into the texture
        /// The last view in `drawn` whose drawing covered all that is before it, or null.
        const View* cover = nullptr;
    };

    void renderForHost();
    /// Where the frame is shown by `render`, render textures may be left to draw after it (`drawAhead`).
    const DrawList& renderFrame(RenderDevice* device, int width, int height, bool coarse, bool mayDrawAhead = false);
    /// Begins a frame, prepares the views and draws the render textures, which come before the screen; how many.
    std::size_t renderTextures(RenderDevice* device, Vec2i size, bool coarse, bool mayDrawAhead);
    /// Ends a frame begun by `renderTextures`.
    void endFrame(RenderDevice* device);
    /// A frame that draws the render textures alone, shows nothing and leaves the screen's last drawing as it was;
    /// whether there were any.
    bool drawTexturesUnseen(RenderDevice& device, Vec2i size);
    /// Prepares the views for the frame, and finds out whether the screen's cover of the last frame still covers all
    /// that it covered then (`screenCovered`): the views that it hid are prepared only if it does not.
    void prepareViews(Vec2i size);
    /// Whether the screen's cover of the last frame covers everything below it in this frame too; one that does not
    /// draw as before is drawn into `draft` to tell.
    bool coverStays(Vec2i size);
    /// Draws the view into the list, with its own sprites, and tells whether it was drawn whole.
    bool drawWhole(View& view, DrawList& list, const View::LastDrawing& last = {});
    /// The view's sprites, begun for this frame.
    SpriteCache& beginSprites(const View& view);
    void beginCache(Sprites& sprites);
    /// `mayDrawAhead` lets a render texture whose views show it a frame late be drawn after the frame is shown.
    Target& renderTarget(RenderDevice* device, const std::shared_ptr<Texture>& texture, int width, int height,
                         bool mayDrawAhead = false);
    /// Draws the render textures left for after the frame is shown that the frame drew from, and leaves the others to
    /// be drawn whole once they are shown again.
    void drawAhead(RenderDevice& device);
    /// Leaves `hidden` undrawn.
    void build(Target& target, Vec2i size, std::span<const View* const> hidden);
    /// Whether the list just built for a render texture may be left undrawn, as the texture holds what the list before
    /// it drew and every view that drew it lets that stand for what it drew now (`View::standsWithin`).
    bool standsAsFilled(const Target& target, const RenderDevice* device, std::span<const View* const> shown) const;
    Sprites& spritesFor(const View& view);
    /// Whether this frame counts the rasters of the view's kept drawing as drawn (`Sprites::keepsShown`).
    bool keepsShownFor(const View& view);
    /// Into `preparing`, with the sprites of that cache, which is then thrown away.
    void drawUnseen(SpriteCache& cache, const std::function<void(DrawList&)>& drawing);
    void answerAwaitedPages();

    std::vector<View*> views;
    /// Kept apart so that the interface never crowds a battle's sprites onto a second page.
    Sprites worldSprites;
    Sprites overlaySprites;
    bool mayBeCoarse = true;             ///< in this frame
    RenderDevice* frameDevice = nullptr; ///< that draws this frame, if any
    bool isUnseen = false;               ///< for a frame that draws the render textures alone (`drawTexturesUnseen`)
    std::vector<std::unique_ptr<Target>> targets;
    /// Render textures to draw once the frame is shown, with their backgrounds.
    std::vector<std::pair<const Target*, Rgba8>> ahead;
    DrawList preparing; ///< what `drawUnseen` draws into
    /// The views that `renderTarget` found shown last, kept for their memory.
    std::vector<const View*> shownBefore;
    Draft draft;
    bool screenCovered = false; ///< in this frame, by the screen's `Target::cover`
    std::vector<AwaitedPage> awaitedPages;
    /// Render textures for the next frame's device to expect (`expectTarget`).
    std::vector<std::weak_ptr<Texture>> targetsToExpect;
    std::unique_ptr<Hold> hold;
    RenderStats stats_;
    std::unique_ptr<Registration> drawPhase;
};

} // namespace Engine
