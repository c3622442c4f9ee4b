/*
 * Turns palettes, drawings, skeletons and images into sprite atlases, a sprite index, skeletons
 * and single pictures, and hands them to Build for writing. The steps of a run share state and
 * depend on their order: palettes come first because painting looks colours up in them, drawings
 * come before the skeletons that use them, and atlases are written last because cut portraits
 * still go into one. Parsing drawings and compiling figures is spread over cores, while the shared
 * maps are filled in plain loops afterwards.
 */
#include "content/art/art_pass.h"

#include "content/art/figures.h"
#include "content/build.h"
#include "core/error_ptr.h"
#include "core/text/strings.h"
#include "engine/content/content_error.h"
#include "engine/render/texture.h"
#include "engine/skeleton/skeleton_data.h"

#include <fmt/core.h>

namespace ContentTools {
namespace {

using Engine::SkeletonData;
using Engine::SpriteAtlas;

constexpr const char* partsFolder = "parts";
constexpr const char* portraitAtlas = "Portraits";

class ArtCompiler {
public:
    explicit ArtCompiler(Build& build)
        : build(build), paletteFiles(build.sources("art", ".yaml")), artFiles(build.sources("art", ".svg")),
          skeletonFiles(build.sources("skeletons", ".yaml")), imageFiles(build.sources("images", ".svg")) {}

    // Has to cover whatever run() reads, so a further source list belongs here as well as in the
    // constructor.
    Fingerprint inputs() const {
        return Fingerprint().add(paletteFiles).add(artFiles).add(skeletonFiles).add(imageFiles);
    }

    void run() {
        for (const SourceFile& file : paletteFiles)
            palettes.add(file.readYaml());
        compileSprites();
        compileFigures();
        compileImages();
        for (const auto& [name, sprites] : atlases)
            build.write(SpriteAtlas::fileOf(name), sprites);
        build.write(SpriteAtlas::indexFile, index);
    }

private:
    /// Works on all cores, and reports every failure before it gives up.
    template <class Input, class Work>
    auto mapInParallel(const std::vector<Input>& inputs, Work work) {
        // Sized up front so that workers write to separate slots and the results keep the order of
        // the inputs. The call inside decltype is never evaluated, so an empty input list is fine.
        // `work` must return a default-constructible value, and not a bool, because vector<bool>
        // packs neighbours into shared bytes.
        std::vector<decltype(work(inputs.front()))> results(inputs.size());
        std::vector<ZuEngine::ErrorPtr> failures(inputs.size());
        build.parallelFor(inputs.size(), [&](std::size_t i) {
            try {
                results[i] = work(inputs[i]);
            } catch (...) {
                failures[i] = ZuEngine::currentError();
                throw;
            }
        });
        for (const ZuEngine::ErrorPtr& failure : failures) {
            if (failure)
                failure.rethrow();
        }
        return results;
    }

    void compileSprites() {
        const auto drawingsByFile = mapInParallel(artFiles, readDrawings);
        for (std::size_t i = 0; i < artFiles.size(); ++i) {
            const std::string atlas = ZuEngine::before(artFiles[i].name(), '/');
            for (const Drawing& drawing : drawingsByFile[i]) {
                // Skeletons may use any drawing, but a part goes before a sprite of the same name.
                if (atlas == partsFolder) {
                    // Parts have a register of their own, so `hat` may be both a part and a
                    // sprite. Assignment replaces a sprite's drawing that came earlier, while the
                    // emplace below leaves an existing one alone, so the part wins in either file
                    // order.
                    claim(partPlaces, drawing.sprite.name, drawing.location);
                    drawings[drawing.sprite.name] = drawing;
                } else {
                    addSprites(atlas, drawing);
                    drawings.emplace(drawing.sprite.name, drawing);
                }
            }
        }
    }

    void addSprites(const std::string& atlas, const Drawing& drawing) {
        if (drawing.variantPalettes.empty())
            addSprite(atlas, paint(drawing, drawing.sprite.name, drawing.palette), drawing.location);
        // With the variants `red` and `blue`, the drawing `flag` yields `flag_red` and `flag_blue`
        // but no plain `flag`.
        for (const std::string& palette : drawing.variantPalettes)
            addSprite(atlas, paint(drawing, drawing.sprite.name + '_' + palette, palette), drawing.location);
    }

    ContentNode paint(const Drawing& drawing, const std::string& name, const std::string& palette) const {
        return drawing.paint(name, palettes.find(palette, drawing.location), drawing.location);
    }

    void addSprite(const std::string& atlas, ContentNode sprite, const SourceLocation& where) {
        // Copied out first, since the node is moved into the atlas below.
        const std::string name = sprite["name"].asString();
        claim(spritePlaces, name, where);
        index.set(name, ContentNode::scalar(atlas));
        atlases[atlas].add(std::move(sprite));
    }

    static void claim(std::map<std::string, SourceLocation>& places, const std::string& name,
                      const SourceLocation& where) {
        // emplace leaves an existing entry as it was, so the message can name the first place.
        if (const auto [earlier, isNew] = places.emplace(name, where); !isNew)
            throw ContentError(where, fmt::format("'{}' is already defined at {}", name, earlier->second.toString()));
    }

    void compileFigures() {
        FigureCompiler compiler(drawings, palettes);
        for (ContentNode& document : mapInParallel(skeletonFiles, std::mem_fn(&SourceFile::readYaml)))
            compiler.add(std::move(document));
        const std::vector<std::string> names = compiler.names();
        // compile() is const and the sources are complete by now, so figures can be built side by
        // side. Their portraits are added on one thread, because addSprite changes shared maps.
        auto figures = mapInParallel(names, [&](const std::string& name) { return compiler.compile(name); });
        for (std::size_t i = 0; i < names.size(); ++i) {
            build.write(SkeletonData::folder + names[i] + SkeletonData::extension, figures[i].skeleton);
            for (ContentNode& portrait : figures[i].portraits)
                addSprite(portraitAtlas, std::move(portrait), figures[i].skeleton.location());
        }
    }

    void compileImages() {
        for (const SourceFile& file : imageFiles) {
            const std::vector<Drawing> pictures = readDrawings(file);
            if (pictures.size() != 1)
                throw ContentError(file.location(), "an image is one picture, not a set of symbols");
            // The output takes the file's name, not the symbol's, and enters neither an atlas nor
            // the index.
            build.write("Images/" + file.name() + Engine::Texture::extension,
                        paint(pictures.front(), file.name(), pictures.front().palette));
        }
    }

    Build& build;
    std::vector<SourceFile> paletteFiles, artFiles, skeletonFiles, imageFiles;
    PaletteBook palettes;
    DrawingsByName drawings;
    std::map<std::string, SourceLocation> partPlaces, spritePlaces;
    std::map<std::string, ContentNode> atlases;
    ContentNode index = ContentNode::map();
};

} // namespace

void compileArt(Build& build) {
    ArtCompiler compiler(build);
    build.step("art", compiler.inputs(), [&] { compiler.run(); });
}

} // namespace ContentTools
