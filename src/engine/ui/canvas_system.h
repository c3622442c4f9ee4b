#pragma once

#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"

#include <memory>
#include <vector>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Engine {

class Graphic;

/// Draws all canvases over the world and answers what lies under a point. Both come from one walk of the hierarchy,
/// so what is hit is always what is seen.
///
/// A frame in which nothing that the canvases draw from has changed is not drawn again: the renderer keeps the last
/// one. So everything that changes how a canvas draws calls `noteChange`: the setters of the graphics, groups, masks
/// and canvases, their coming and going, and the transforms of the graphics that were drawn, which they watch.
///
/// In a frame that is drawn, each graphic that draws as it did in the last drawing has its triangles copied from there
/// rather than drawn again: one that has not changed by itself since (`Graphic::changedAt`), that inherits the same
/// state, lies where it lay and is settled, and was drawn whole then. The order of drawing, the texts held back and
/// the covers found stay as a drawing from scratch would have them.
///
/// A frame that is drawn walks the hierarchy again only when what the canvases collect from it may have changed: their
/// members coming and going, the canvases, groups, masks and widgets that they inherit from, the order of the siblings,
/// the screen. A graphic whose own look changes (`noteDrawingChange`), that moves, or that moves by itself as a figure
/// does, leaves the last collection standing: the drawing draws it again and copies the rest.
///
/// A hit test goes by the same notes: it answers from what was last collected while nothing has changed since. What
/// it answers from is kept by handles, so that whatever has been destroyed meanwhile is never followed: its end alone
/// makes the next hit test collect again, noted or not.
class CanvasSystem final : public View {
public:
    static CanvasSystem& instance();
    static bool hasInstance();
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;

    CanvasSystem();
    ~CanvasSystem();

    /// Something that the canvases draw from may have changed: the next frame is collected and drawn afresh. Cheap
    /// enough for every setter.
    static void noteChange() {
        ++changes;
        ++collectionChanges;
    }
    /// A graphic that was collected draws differently or lies elsewhere, and nothing else has changed: neither what
    /// is collected nor what anything inherits. The next frame is drawn, from the last collection.
    static void noteDrawingChange() { ++changes; }
    /// How many changes have been noted.
    static std::uint64_t changeCount() { return changes; }
    /// How many times the canvases have walked the hierarchy to collect what they draw and hit.
    static std::uint64_t collectionCount() { return collections; }
    /// Whether the latest collection met the component, or may have, as when it was cut short.
    static bool hasMet(const CanvasMember& member) { return !isCollectionWhole || member.metIn == collections; }

    /// A root canvas is drawn from now on whenever it is enabled.
    void add(Canvas& canvas);

    /// The objects whose hit areas contain the screen point, topmost first.
    std::vector<SceneObject*> objectsAt(Vec2 point);
    /// Whether the object is active, under enabled canvases only and not faded out by a group.
    static bool isShown(const SceneObject& object);

    int viewDepth() const override { return overlayDepth; }
    void drawView(DrawList& list) override;
    void drawViewAfter(DrawList& list, const LastDrawing& last) override;
    /// Draws what `drawView` would draw now into a list that is not shown, and leaves the view as it was, so that the
    /// next frame is drawn all the same: for finding what the canvases would show (`Renderer::expectOverlaySprites`).
    void drawUnseen(DrawList& list);
    /// Orders from the picture workers the sprites that the view under `root` would draw if it were shown now as it
    /// was last laid out, though it is hidden (inactive, or under a disabled canvas), and has them stored as they come
    /// (`Renderer::prepareSpritesAhead`): for a view that a tap is likely to show again, whose pictures would otherwise
    /// be made in the frames that show it. What lies under it keeps its own active flags; what has never been started,
    /// and so never laid out, is passed over. Nothing is ordered for a view outside an enabled root canvas.
    void prepareUnshown(SceneObject& root);
    bool drawsAsBefore() const override;
    bool coversWhatIsBelow() const override { return drawnCovering; }
    /// The graphic that drew the vertex that many vertices before the end of the canvases' last drawing, or null:
    /// for telling which graphic a drawing that went wrong went wrong at. Valid only until the scene changes.
    const Graphic* lastDrawnAt(std::size_t verticesFromEnd) const;
    /// How many vertices the canvases' last drawing holds.
    int lastDrawnVertices() const { return drawnLength.vertices; }
    /// Whether the graphic was drawn in the canvases' last drawing under something opaque drawn after it over the
    /// whole screen, for a change of its own look or place: that shows nothing while the drawing stands, and what it
    /// drew there is no longer copied, so that a drawing that shows it draws it afresh. What covers it, and what the
    /// canvases collect, note their own changes.
    static bool takesHiddenChange(const Graphic& graphic);

private:
    struct Item {
        Component* component;
        Graphic* graphic; // null for a bare hit area
        CanvasState state;
    };
    /// What a graphic drew in a drawing, with all that it drew from but itself.
    struct Cell {
        Graphic* graphic; ///< followed only in the frame that drew it
        CanvasState state;
        Affine toWorld; ///< of its transform
        Rect bounds;    ///< in screen pixels, or the clip for a graphic that does not know
        bool hides = false;
        bool isWhole = false;    ///< settled, and drawn with all its letters
        DrawList::Mark from, to; ///< from where the canvases' drawing begins
    };
    struct HeldText {
        const Item* item;
        Rect bounds;
        Affine toWorld;
        const Cell* last; ///< to copy, if any
        bool isWhole;     ///< as prepared
    };

    /// What a collection was made from, of what is noted: any change to it is a reason to collect again.
    struct CollectionKey {
        std::uint64_t changes = 0; ///< of what is collected
        std::uint64_t siblingOrder = 0;
        std::uint64_t arrangement = 0;
        Rect screen;

        bool operator==(const CollectionKey&) const = default;
    };
    /// A canvas or modifier met while collecting, with its say in what is hit as it was then.
    struct HitSwitch {
        Handle<const Component> component;
        const Canvas* canvas;            // when it is one
        const ICanvasModifier* modifier; // otherwise; both followed only while the handle holds
        std::uint64_t key;
    };

    void fitCanvases();
    void collectAll();
    /// Collects again unless what the items were collected from still lives and has not changed since.
    void collectIfChanged();
    /// Whether the last collection may still be answered from: for a hit test, or, for a drawing, whatever transforms
    /// have been resized or rescaled meanwhile.
    bool collectionHolds(bool forDrawing = false) const;
    /// Collects again for a drawing unless the last collection stands.
    void collectForDrawing();
    static CollectionKey collectionKey();
    void collect(const SceneObject& object, CanvasState state);
    /// Back to front by sorting order, keeping the order of the hierarchy within each.
    void sortItems();
    /// The items collected, a run of one clip at a time.
    void drawCollected(DrawList& list);
    void drawClipped(DrawList& list, std::span<const Item> run);
    /// Copies at once what the last drawing drew under the graphic that hid everything before it, while that graphic
    /// is collected as it was, to hide it all as it did, and answers how many of the items it stands for: those that
    /// come before that graphic. None where it cannot.
    std::size_t copyHidden(DrawList& list);
    void drawHeldTexts(DrawList& list);
    void holdText(const HeldText& text);
    /// Whether something drawn over those bounds would cover a text held back.
    bool coversHeldText(const Rect& bounds) const;
    /// The bands of the screen's rows that a rectangle reaches, first and last; those beyond it count as the nearest.
    std::pair<std::size_t, std::size_t> bandsOf(const Rect& bounds) const;
    /// What the item drew in the last drawing, if it would draw just that again.
    const Cell* lastCellOf(const Item& item, const Affine& toWorld) const;
    /// Copies a cell of the last drawing to where the list is, if it can.
    bool copyCell(DrawList& list, const Cell* cell) const;
    /// Notes what an item has drawn, from `from` on, while a drawing is noted.
    void noteCell(const DrawList& list, const Cell& cell);
    /// Orders the sprites of what is laid out but faded out by a group, at the sizes it is laid out at, so that they
    /// are there as it fades in. Each is ordered once while it stays faded out.
    void prepareFaded();
    /// What a collection would give the objects below `object` of what `object` itself holds: its canvas's sorting
    /// and hits, and its modifiers. Nothing is noted as met.
    static void inherit(const SceneObject& object, CanvasState& state, const Rect& screen);
    /// The graphics that `prepareUnshown` orders, with the states that they would be drawn in.
    static void gatherUnshown(const SceneObject& object, const CanvasState& state, const Rect& screen,
                              std::vector<std::pair<Graphic*, CanvasState>>& found);

    static inline std::uint64_t changes = 0;
    static inline std::uint64_t collectionChanges = 0;
    /// How many collections have begun, and whether the latest has ended whole: until then everything counts as met.
    static inline std::uint64_t collections = 0;
    static inline bool isCollectionWhole = false;

    std::vector<Handle<Canvas>> roots; // oldest first
    std::vector<Item> items;           // back to front
    std::vector<Item> unsorted;        ///< the memory that sorting them moves them out of
    /// What the items were last collected from: null until the first collection, and again once a collection has been
    /// cut short by a failure.
    std::optional<CollectionKey> collectedFrom;
    std::vector<Handle<const Component>> collected; ///< the items' components
    std::vector<HitSwitch> hitSwitches;
    /// The scale of each root canvas collected, as the items inherit it; a scaler's plain fields change it unnoted.
    std::vector<std::pair<Handle<Canvas>, float>> rootScales;
    std::vector<HeldText> heldTexts;
    /// The held texts that reach into each band of rows of the screen, by their place in `heldTexts`: what is drawn
    /// is only compared with those that share a band with it, as a screen of many cells holds many texts at once.
    std::vector<std::vector<std::uint32_t>> heldBands;
    std::vector<const Item*> faded; ///< in this frame's items
    /// Only compared, never followed: those whose sprites have been ordered, as of the last frame drawn; sorted.
    std::vector<const Graphic*> preparedFaded;
    Rect screen;
    bool settled = true; ///< false when something collected changes by itself from frame to frame
    /// Of the groups, masks and widgets collected alone: what the items inherit from them changes by itself otherwise.
    bool modifiersSettled = true;
    /// What the last frame was drawn from.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> drawnChanges; ///< and the order of the siblings
    Rect drawnScreen;
    bool drawnSettled = false;
    /// Whether an opaque graphic over the whole screen hid all that had been drawn before it.
    bool covering = false;      ///< in the drawing under way
    bool drawnCovering = false; ///< in the last frame drawn
    /// The cells of the drawing under way, and of the last drawn by `drawViewAfter`, in the order drawn.
    std::vector<Cell> cells;
    std::vector<Cell> drawnCells;
    /// Of those, how many come before the last that hid everything drawn before it: in the drawing under way, and in
    /// the last one.
    std::size_t hiddenCells = 0;
    std::size_t drawnHiddenCells = 0;
    /// The count of collections as of the last drawing.
    std::uint64_t drawnCollections = 0;
    std::uint64_t drawnCellsAt = 0;   ///< the count of changes as they were drawn
    std::uint64_t drawnOpacities = 0; ///< `Graphic::opacityChanges` then
    DrawList::Mark drawnLength;       ///< of the last drawing
    bool isNotingCells = false;       ///< in the drawing under way
    DrawList::Mark drawingFrom;       ///< where it begins
    View::LastDrawing copyingFrom;    ///< where `drawnCells` are, while they may be copied
    /// Held by pointer, so that the sources that include this header need only the token's name.
    std::unique_ptr<Registration> fitting;
};

} // namespace Engine
