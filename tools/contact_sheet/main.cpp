// Draws compiled art into a PNG, so that it can be looked at without starting the game. See docs/art.md.

#include "app/game.h"
#include "core/destroy_singletons.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton.h"
#include "engine/time.h"
#include "engine/world/camera.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <fnmatch.h>

namespace {

using namespace Engine;

// Also the number of columns of a clips sheet, so that each clip fills one row. It must stay above
// 1, because addClipRow divides by one less.
constexpr int framesPerClip = 8;

struct Options {
    std::string output;
    std::string kind;
    std::vector<std::string> names;
    std::string clip;
    float time = 0;
    int cell = 240;
    int columns = 6;
    std::string background = "#8fce66";
    float height = 90;
    std::vector<float> center{0, 0};
    std::string size = "1080x1920";
};

/// One picture of the sheet. Its `bounds` are in the space that `draw` is given the transform of.
struct Cell {
    std::string caption;
    Rect bounds;
    std::function<void(DrawList&, const Affine&)> draw;
};

// A view that is known to the renderer only while render() runs. Cells fill the grid from left to
// right and from the top row down, in the order of the list.
class Sheet final : public View {
public:
    // `this->cells` is meant: the parameter of the same name has been moved from by then, and the
    // member is ready because it is declared before `columns`. The list must not be empty, as
    // render() divides by the number of columns; drawSheet throws before that can happen.
    Sheet(std::vector<Cell> cells, int columns, int cellSize, Color background)
        : cells(std::move(cells)), columns(std::min(columns, int(this->cells.size()))), cellSize(cellSize),
          background(background) {}

    Bitmap render() {
        // The names are printed in the same rows as the pictures, so a caption can be found by its
        // place in the grid.
        for (std::size_t i = 0; i < cells.size(); ++i)
            fmt::print("{}{}", cells[i].caption, (i + 1) % columns == 0 || i + 1 == cells.size() ? "\n" : "  ");
        // The renderer calls back into drawView during the screenshot, so the view has to be added
        // before it. It is removed before returning, because drawSheet makes the sheet as a
        // temporary.
        Renderer::instance().add(*this);
        // The rows are rounded up: 7 cells in 6 columns give (7 + 5) / 6 = 2 rows, 480 pixels high
        // with cells of 240.
        Bitmap picture =
            Renderer::instance().screenshot(columns * cellSize, (int(cells.size()) + columns - 1) / columns * cellSize);
        Renderer::remove(*this);
        return picture;
    }

private:
    int viewDepth() const override { return 0; }
    std::optional<Color> viewBackground() const override { return background; }

    void drawView(DrawList& list) override {
        for (int i = 0; i < int(cells.size()); ++i) {
            // The first row gets the greatest y. With 6 columns, cells of 240 and a height of 480,
            // cell 0 is centred on (120, 360) and cell 7 on (360, 120).
            const Vec2 middle =
                (Vec2(i % columns, -(i / columns) - 1) + 0.5f) * float(cellSize) + Vec2(0, list.size().y);
            const Rect& bounds = cells[i].bounds;
            // The longer side fills 94% of the cell, which leaves a margin of 3% at either end.
            // The floor of 1 prevents a division by zero for empty bounds.
            const float scale = 0.94f * float(cellSize) / std::max({bounds.width, bounds.height, 1.0f});
            // Read from right to left: the centre of the bounds moves to the origin, is scaled
            // there, and is then carried to the middle of the cell.
            cells[i].draw(list, Affine::from(middle, 0, Vec2(scale)) * Affine::translation(-bounds.center()));
        }
    }

    std::vector<Cell> cells;
    int columns;
    int cellSize;
    Color background;
};

// With no flags set, `*` also matches across slashes, and case matters.
bool matches(const std::string& pattern, const std::string& name) {
    return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

std::vector<Cell> spriteCells(const std::string& pattern) {
    std::vector<Cell> cells;
    for (const std::string& path : Resources::instance().list(".atlas")) {
        const auto atlas = Resources::instance().load<const SpriteAtlas>(path);
        for (const SpritePtr& sprite : atlas->sprites()) {
            // A pattern equal to the atlas's name takes all its sprites; otherwise each sprite is
            // matched by its own name.
            if (pattern == atlas->name() || matches(pattern, sprite->name()))
                cells.push_back({sprite->name(), sprite->bounds(),
                                 [sprite](DrawList& list, const Affine& toPixels) { list.draw(*sprite, toPixels); }});
        }
    }
    return cells;
}

// The figure is shared because cells are copied on their way into the sheet, and each copy's
// drawing function must find it alive. Its bounds are read after advancing, so they fit the pose
// at `time`.
Cell poseCell(const std::shared_ptr<const SkeletonData>& data, const std::string& skin, const std::string& clip,
              float time) {
    const auto figure = std::make_shared<Skeleton>();
    figure->setData(data);
    figure->setSkin(skin);
    if (!clip.empty())
        figure->setAnimation(clip, false);
    figure->advance(time);
    return {data->name(), figure->bounds(),
            [figure](DrawList& list, const Affine& toPixels) { figure->draw(list, toPixels, {}); }};
}

/// The frames share their bounds, so that the movement shows.
void addClipRow(std::vector<Cell>& cells, const std::shared_ptr<const SkeletonData>& data, const std::string& skin,
                const SkeletonClip& clip) {
    Rect bounds;
    for (int frame = 0; frame < framesPerClip; ++frame) {
        // Dividing by 7 rather than 8 puts the first frame at 0 and the last at the clip's very
        // end: a clip of 1.4 s is shown every 0.2 s.
        const float time = clip.duration * float(frame) / (framesPerClip - 1);
        cells.push_back(poseCell(data, skin, clip.name, time));
        cells.back().caption = frame == 0 ? data->name() + ' ' + clip.name : fmt::format("{:.2f}", time);
        bounds = bounds.united(cells.back().bounds);
    }
    // Only the cells just added are changed, so each clip is scaled by its own movement and not by
    // that of the rows before.
    for (Cell& cell : std::span(cells).last(framesPerClip))
        cell.bounds = bounds;
}

std::vector<Cell> skeletonCells(const std::string& pattern, const Options& options) {
    std::vector<Cell> cells;
    // "hero:red" asks for skeletons whose file name matches "hero", in the skin "red".
    const std::string skin = after(pattern, ':');
    for (const std::string& path : Resources::instance().list(SkeletonData::extension)) {
        if (!matches(before(pattern, ':'), Paths::fileName(path)))
            continue;
        const auto data = Resources::instance().load<const SkeletonData>(Paths::fileName(path));
        if (options.kind == "skeletons")
            cells.push_back(poseCell(data, skin, options.clip, options.time));
        // For clips, `options.clip` is a pattern, and leaving it out takes them all. For skeletons
        // it is passed on as one exact name.
        for (const SkeletonClip& clip : data->clips()) {
            if (options.kind == "clips" && (options.clip.empty() || matches(options.clip, clip.name)))
                addClipRow(cells, data, skin, clip);
        }
    }
    return cells;
}

Bitmap drawSheet(const Options& options, Color background) {
    std::vector<Cell> cells;
    for (const std::string& pattern : options.names) {
        const std::vector<Cell> found =
            options.kind == "sprites" ? spriteCells(pattern) : skeletonCells(pattern, options);
        // One name without a match ends the whole run, so that a misspelling is not overlooked
        // among the other pictures.
        if (found.empty())
            throwError<ArgumentException>(fmt::format("Nothing matches '{}'.", pattern));
        cells.insert(cells.end(), found.begin(), found.end());
    }
    return Sheet(cells, options.kind == "clips" ? framesPerClip : options.columns, options.cell, background).render();
}

Bitmap drawTemplates(const Options& options, Color background) {
    // "1080x1920" gives a width of 1080 and a height of 1920.
    const Vec2i size(parseInt(before(options.size, 'x')), parseInt(after(options.size, 'x')));
    Application& application = Application::instance();
    application.setHost(std::make_unique<WindowlessHost>(size));
    // The components must be registered before the templates that use them are loaded.
    Kelvo::Marchfall::registerComponents(ComponentRegistry::instance());
    for (const std::string& path : options.names)
        Scene::instance().load(path);
    // A camera that comes with the template wins. Height, centre and background from the options
    // therefore count only when there is none.
    if (Scene::instance().findComponents<Camera>().empty()) {
        Camera& camera = SceneObject::create("Camera").addComponent<Camera>();
        // The orthographic size is half of the visible height: 90 units give 45.
        camera.setOrthographicSize(options.height / 2);
        camera.setBackground(background);
        camera.transform().setPosition({options.center[0], options.center[1]});
    }
    // At least one frame runs even with a time of 0, so the loaded objects are updated before they
    // are drawn.
    do
        application.runFrame();
    while (Time::unscaledTime() < options.time);
    application.drawNow();
    return Renderer::instance().screenshot(size.x, size.y);
}

// The options write straight into `options`, which must outlive the parsing. A field whose option
// is not given keeps its initial value.
void describeOptions(CLI::App& command, Options& options) {
    command.add_option("output", options.output, "The PNG file to write")->required();
    command.add_option("kind", options.kind)
        ->required()
        ->check(CLI::IsMember({"skeletons", "clips", "sprites", "template"}));
    command.add_option("names", options.names, "Names, which may hold * and ?; skeleton:skin picks a skin")->required();
    command.add_option("--clip", options.clip, "The clip that skeletons show");
    command.add_option("--time", options.time, "Seconds into the clip, or for the template to run");
    command.add_option("--cell", options.cell, "Pixels for each picture")->check(CLI::Range(16, 2048));
    command.add_option("--columns", options.columns)->check(CLI::Range(1, 64));
    command.add_option("--background", options.background, "A colour in hexadecimal");
    command.add_option("--height", options.height, "World units of a template to show");
    // Exactly two numbers are demanded, because drawTemplates reads both by index.
    command.add_option("--center", options.center, "The point of a template to look at")->expected(2);
    command.add_option("--size", options.size, "Pixels for a template, as WxH");
}

} // namespace

int main(int argc, char** argv) { // NOLINT(bugprone-exception-escape): a fault in the options ends the tool
    Options options;
    CLI::App command("Draws sprites, skeletons or templates into a PNG, and prints their names row by row.");
    describeOptions(command, options);
    CLI11_PARSE(command, argc, argv);

    // A failure inside is logged and comes back as false, so the shutdown below still runs and the
    // exit code becomes 1.
    const bool succeeded = LogUtil::logFailures([&] {
        // A colour that cannot be parsed falls back to black instead of ending the run.
        const Color background = Color::parse(options.background).value_or(Color::black());
        const Bitmap picture =
            options.kind == "template" ? drawTemplates(options, background) : drawSheet(options, background);
        // Reached only once the picture is complete, so a failure while drawing leaves an earlier
        // output file as it was.
        Files::writeText(options.output, encodePng(picture));
    });
    // The application is shut down while the singletons it may still use exist; they are destroyed
    // after it.
    Application::instance().shutDown();
    destroySingletons();
    return succeeded ? 0 : 1;
}
