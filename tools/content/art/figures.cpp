/*
 * Builds finished skeletons from sources that may extend one another. Documents are first
 * collected by name; compiling one then merges its bases into it, paints its parts for the default
 * skin and for each named one, and loads the result the way the game does. That loaded figure is
 * also what portraits are cut from, by writing the posed parts into a single sprite. The sources
 * must all be added before compiling starts, since a base is looked up by name at that point.
 */
#include "content/art/figures.h"

#include "engine/skeleton/skeleton.h"

#include <fmt/core.h>

#include <algorithm>

namespace ContentTools {
namespace {

using Engine::Affine;
using Engine::Rect;
using Engine::Skeleton;
using Engine::SkeletonData;
using Engine::Vec2;

// Portraits come out at this size however large the framed area is.
constexpr float portraitSide = 256;

/// A single name, or a list of them.
std::span<const ContentNode> namesIn(const ContentNode& node) {
    return node.isScalar() ? std::span(&node, 1) : std::span(node.items());
}

/// Spells out `body: torso` as `body: {<key>: torso}`.
void expandShorthands(ContentNode* map, const std::string& key) {
    if (!map)
        return;
    // Walks a copy, because set() changes the map being read.
    for (const ContentNode& entry : std::vector(map->entries())) {
        if (entry.isScalar())
            map->set(entry.key(), ContentNode::map(entry.location())).set(key, entry);
    }
}

/// Sets `from` in the map `into`, merging it with what is there for `depth` levels down.
void merge(ContentNode& into, const ContentNode& from, int depth) {
    // At depth 0, or unless both sides are maps, the new value replaces the old one whole, so
    // lists are not joined.
    ContentNode* existing = into.find(from.key());
    if (depth == 0 || !existing || !existing->isMap() || !from.isMap()) {
        into.set(from.key(), from);
        return;
    }
    for (const ContentNode& entry : from.entries())
        merge(*existing, entry, depth - 1);
}

// Decides how finely a derived skeleton can override. For `skins` the levels are skin, section and
// part, so one part of an inherited skin can change alone. Bones and slots merge field by field,
// while an entry of `parts` replaces the inherited one whole.
int mergeDepthOf(const std::string& section) {
    return section == "skins" ? 3 : section == "bones" || section == "slots" ? 2 : 1;
}

/// The pose's parts as one sprite of `size`, showing `view` of the figure.
ContentNode cutSprite(const std::string& name, const Skeleton& figure, const Rect& view, Vec2 size, Vec2 pivot,
                      const ContentNode& hidden) {
    // Figures have y pointing up and pictures down, so the view's top left goes to (0, 0). With a
    // view from (-50, 0) to (50, 100) and a size of 256, the figure's point (0, 100) lands at (50
    // * 2.56, 0) = (128, 0).
    const Affine toPicture =
        Affine::scaling(size / view.size() * Vec2(1, -1)) * Affine::translation({-view.x, -view.yMax()});
    std::string shapes = "<g/>";
    for (const Skeleton::PosedPart& part : figure.pose()) {
        if (std::ranges::count(namesIn(hidden), part.slot->name, &ContentNode::asString) > 0)
            continue;
        const Rect box = part.sprite->bounds();
        // Read from right to left: the part's picture coordinates go into its own space with y
        // turned up, then into the figure, then into the new picture.
        const Affine m = toPicture * part.toFigure * Affine{1, 0, 0, -1, box.x, box.yMax()};
        shapes += fmt::format(
            R"svg(<g opacity="{:.3f}" transform="matrix({:.4f} {:.4f} {:.4f} {:.4f} {:.2f} {:.2f})">{}</g>)svg",
            part.alpha, m.a, m.b, m.c, m.d, m.tx, m.ty, part.sprite->shapes());
    }
    return compiledSprite({.name = name, .size = size, .pivot = pivot, .shapes = shapes});
}

ContentNode cutPortrait(const std::string& name, const Skeleton& figure, const ContentNode& frame) {
    frame.allowKeys({"bone", "at", "size", "hide"});
    const std::optional<Affine> bone = figure.boneToFigure(frame.at("bone").asString());
    if (!bone)
        frame["bone"].fail(fmt::format("'{}' has no such bone", figure.data()->name()));
    // `at` is written with y pointing down, hence the flip. The side grows with the bone: at a
    // scale of 2 the determinant is 4 and its root 2, so a size of 50 covers 100 units.
    const Vec2 centre = bone->apply(frame["at"].isNull() ? Vec2(0) : frame["at"].asVec2() * Vec2(1, -1));
    const float side = frame.at("size").asFloat() * std::sqrt(std::abs(bone->determinant()));
    if (!(side > 0))
        frame.fail("a portrait needs a size");
    return cutSprite(name, figure, Rect::fromCenter(centre, Vec2(side)), Vec2(portraitSide), Vec2(0.5f), frame["hide"]);
}

std::vector<ContentNode> cutPortraits(Skeleton& figure, const ContentNode& skeleton, const ContentNode& frame) {
    std::vector<ContentNode> sprites;
    for (const ContentNode& skin : skeleton["skins"].entries()) {
        figure.setSkin(skin.key());
        const std::string name =
            figure.data()->name() + (skin.key() == SkeletonData::defaultSkin ? "" : '_' + skin.key());
        sprites.push_back(cutPortrait("portrait_" + name, figure, frame));
        // The whole figure is cut at its own scale with its origin as the pivot: bounds of 60 by
        // 100 starting at (-30, -5) give (0.5, 0.05).
        if (const Rect whole = figure.bounds(); !whole.isEmpty())
            sprites.push_back(
                cutSprite("figure_" + name, figure, whole, whole.size(), -whole.min() / whole.size(), {}));
    }
    return sprites;
}

} // namespace

void FigureCompiler::add(ContentNode document) {
    for (ContentNode& entry : document.entries()) {
        entry.allowKeys({"abstract", "extends", "scale", "bones", "slots", "parts", "palette", "colors", "skins",
                         "clips", "portrait"});
        if (sources.contains(entry.key()))
            entry.fail(
                fmt::format("'{}' is already defined at {}", entry.key(), sources[entry.key()].location().toString()));
        // Done before any merging, so that `body: torso` in a derived skeleton changes the bone
        // and keeps the slot's other inherited fields.
        expandShorthands(entry.find("slots"), "bone");
        const std::string name = entry.key();
        sources.emplace(name, std::move(entry));
    }
}

std::vector<std::string> FigureCompiler::names() const {
    std::vector<std::string> names;
    for (const auto& [name, source] : sources) {
        // Looks at the skeleton's own entry, so extending an abstract one does not make it
        // abstract.
        if (source["abstract"].isNull() || !source["abstract"].asBool())
            names.push_back(name);
    }
    return names;
}

CompiledFigure FigureCompiler::compile(const std::string& name) const {
    const ContentNode& source = sources.at(name);
    ContentNode figure = ContentNode::map(source.location());
    std::vector<std::string> trail{name};
    mergeWithBases(figure, source, trail);

    ContentNode skins = ContentNode::map();
    // An empty skin leaves the figure's own parts, palette and colours in force.
    skins.set(SkeletonData::defaultSkin, paintSkin(figure, {}));
    for (const ContentNode& skin : figure["skins"].entries())
        skins.set(skin.key(), paintSkin(figure, skin));

    CompiledFigure result{.skeleton = ContentNode::map(source.location())};
    result.skeleton.set("skins", std::move(skins));
    for (const char* section : {"scale", "bones", "slots", "clips"}) {
        if (ContentNode* node = figure.find(section))
            result.skeleton.set(section, std::move(*node));
    }

    // Reading it as the game will is what checks the bones, slots and clips.
    Skeleton posed;
    posed.setData(std::make_shared<SkeletonData>(name, result.skeleton));
    if (!figure["portrait"].isNull())
        result.portraits = cutPortraits(posed, result.skeleton, figure["portrait"]);
    return result;
}

void FigureCompiler::mergeWithBases(ContentNode& figure, const ContentNode& source,
                                    std::vector<std::string>& trail) const {
    for (const ContentNode& base : namesIn(source["extends"])) {
        if (!sources.contains(base.asString()))
            base.fail(fmt::format("unknown skeleton '{}'", base.asString()));
        // The trail holds the current path, not everything visited, so two bases may share a base,
        // while a loop fails before it recurses.
        if (std::ranges::count(trail, base.asString()) > 0)
            base.fail(fmt::format("'{}' extends itself", base.asString()));
        trail.push_back(base.asString());
        mergeWithBases(figure, sources.at(base.asString()), trail);
        trail.pop_back();
    }
    // Own sections go in last and so win over the bases, among which a later one wins over an
    // earlier.
    for (const ContentNode& section : source.entries())
        merge(figure, section, mergeDepthOf(section.key()));
}

ContentNode FigureCompiler::paintSkin(const ContentNode& figure, const ContentNode& skin) const {
    skin.allowKeys({"parts", "palette", "colors"});
    const ContentNode& paletteName = skin["palette"].isNull() ? figure["palette"] : skin["palette"];
    // A skin's palette takes the place of the figure's, but colours stack: the skin's win over the
    // figure's, and those over the palette. The result points to these nodes, so it must not
    // outlive them.
    const Palette palette = palettes.find(paletteName.isNull() ? "" : paletteName.asString(), paletteName.location())
                                .with(figure["colors"])
                                .with(skin["colors"]);

    ContentNode parts = figure["parts"];
    for (const ContentNode& part : skin["parts"].entries())
        parts.set(part.key(), part);
    expandShorthands(&parts, "part");

    ContentNode painted = ContentNode::map(skin.location());
    for (const ContentNode& part : parts.entries())
        painted.set(part.key(), paintPart(part, palette));
    return painted;
}

ContentNode FigureCompiler::paintPart(const ContentNode& part, const Palette& palette) const {
    part.allowKeys({"part", "colors", "at", "rotation", "scale"});
    ContentNode painted = part;
    // A skin can leave a slot bare with `none`: the entry stays but gets no sprite.
    if (part.isNull() || part.at("part").asString() == "none")
        return painted;
    const std::string& name = part["part"].asString();
    if (!drawings.contains(name))
        part.fail(fmt::format("unknown part '{}'", name));
    painted.set("sprite", drawings.at(name).paint(name, palette.with(part["colors"]), part.location()));
    return painted;
}

} // namespace ContentTools
