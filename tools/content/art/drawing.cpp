/*
 * Reads SVG files into drawings that stand on their own, and later paints them into compiled
 * sprites. Reading parses the file, gathers its ids and symbols, and has a ShapeWriter flatten
 * each symbol to text with its links and gradients copied in. In that text, palette colours are
 * still `$` names and gradient ids still begin with a mark. Painting fills in both, so one drawing
 * can be painted many times with different palettes.
 */
#include "content/art/drawing.h"

#include "content/art/xml.h"
#include "content/build.h"
#include "core/io/files.h"
#include "core/text/parse.h"
#include "core/text/strings.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace ContentTools {
namespace {

using namespace ZuEngine;
using Engine::Vec2;
using Attributes = std::map<std::string, std::string>;
using ElementsById = std::map<std::string, const XmlElement*>;

/// Starts every gradient's id until the colours are known.
constexpr std::string_view gradientMark = "@";
// Counts levels below the drawn symbol. It also stops a `use` that leads back to itself, since
// following a link adds a level.
constexpr int deepestNesting = 48;

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::ranges::find(words, word) != words.end();
}

bool isGradient(const XmlElement& element) {
    return isOneOf(element.name, {"linearGradient", "radialGradient"});
}

// `0, 0 64,64` gives four words; the empty one between the comma and the space is dropped.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words = split(replaceAll(text, ",", " "), ' ');
    std::erase(words, "");
    return words;
}

/// None if the attribute is absent; otherwise there must be as many as one of `counts`.
std::vector<float> numbersOf(const XmlElement& element, const std::string& key,
                             std::initializer_list<std::size_t> counts) {
    std::vector<float> numbers;
    for (const std::string& word : wordsOf(element.attribute(key))) {
        const std::optional<float> number = tryParseFloat(word);
        if (!number || !std::isfinite(*number))
            element.fail(fmt::format("'{}' in {} is not a number", word, key));
        numbers.push_back(*number);
    }
    if (!numbers.empty() && std::ranges::count(counts, numbers.size()) == 0)
        element.fail(fmt::format("{} needs {} numbers", key, std::max(counts)));
    return numbers;
}

float numberOf(const XmlElement& element, const std::string& key, float fallback) {
    const std::vector<float> numbers = numbersOf(element, key, {1});
    return numbers.empty() ? fallback : numbers.front();
}

// Walks the tree depth first, so symbols come out in document order, nested ones included. The
// pointers refer into the parsed tree, which must stay in place while they are used.
void collectIds(const XmlElement& element, ElementsById& ids, std::vector<const XmlElement*>& symbols) {
    if (const std::string id = element.attribute("id"); !id.empty() && !ids.emplace(id, &element).second)
        element.fail(fmt::format("the id '{}' is used twice", id));
    if (element.name == "symbol")
        symbols.push_back(&element);
    for (const XmlElement& child : element.children)
        collectIds(child, ids, symbols);
}

/// Writes one symbol's shapes, with everything they refer to copied in.
class ShapeWriter {
public:
    explicit ShapeWriter(const ElementsById& ids) : ids(ids) {}

    // The root becomes an outer group so that its fill, stroke and the like still reach the
    // symbol. The group's transform brings the viewBox corner to zero: an origin of (-32, -64)
    // gives translate(32 64). Gradients turn up while shapes are being written, so they are
    // collected apart and put in front at the end.
    std::string write(const XmlElement& root, const XmlElement& symbol, Vec2 origin) {
        Attributes outer = attributesOf(root, true);
        outer["transform"] = fmt::format("translate({} {})", -origin.x, -origin.y);
        shapes = tag("g", outer, false);
        writeElement(symbol, 1, 0);
        return gradients + shapes + "</g>";
    }

private:
    static std::string tag(const std::string& name, const Attributes& attributes, bool isEmpty) {
        std::string text = '<' + name;
        for (const auto& [key, value] : attributes)
            text.append(1, ' ').append(key).append("=\"").append(value).append(1, '"');
        return text + (isEmpty ? "/>" : ">");
    }

    void writeElement(const XmlElement& element, float opacity, int depth) {
        if (depth > deepestNesting)
            element.fail("nested too deeply, or using itself");
        const bool isGroup = isOneOf(element.name, {"g", "symbol", "svg", "use"});
        if (!isGroup && !isOneOf(element.name, {"path", "rect", "circle", "ellipse", "line", "polygon", "polyline"}))
            element.fail(fmt::format("<{}> cannot be drawn", element.name));

        // The rasteriser lets an inner opacity replace an outer one, so they are multiplied here.
        Attributes attributes = attributesOf(element, isGroup);
        opacity *= numberOf(element, "opacity", 1);
        // A path of 0.5 in a group of 0.5 is written as 0.250. An element without an opacity of
        // its own gets none, as the outer one already applies to it.
        if (attributes.contains("opacity"))
            attributes["opacity"] = fmt::format("{:.3f}", opacity);
        // A `use` becomes a group around a copy of its target. The shift goes after the element's
        // own transform, so x and y are measured inside that transform, as SVG has it.
        if (element.name == "use")
            attributes["transform"] +=
                fmt::format(" translate({} {})", numberOf(element, "x", 0), numberOf(element, "y", 0));
        shapes += tag(isGroup ? "g" : element.name, attributes, !isGroup);
        if (!isGroup)
            return;

        if (element.name == "use")
            writeElement(linkedFrom(element), opacity, depth + 1);
        for (const XmlElement& child : element.children) {
            // Definitions are not drawn where they stand: a symbol appears through a `use`, and a
            // gradient is written when a paint refers to it.
            if (!isGradient(child) && !isOneOf(child.name, {"defs", "symbol", "title", "desc"}))
                writeElement(child, opacity, depth + 1);
        }
        shapes += "</g>";
    }

    Attributes attributesOf(const XmlElement& element, bool isGroup) {
        Attributes kept;
        for (const auto& [key, value] : element.attributes) {
            if (isOneOf(key, {"filter", "clip-path", "mask", "class"}))
                element.fail(fmt::format("'{}' is not supported", key));
            // Ids are dropped because a target copied twice would repeat them, and links because
            // their targets are copied in. Groups lose their position and size, but a rect keeps
            // them as its geometry.
            if (key.starts_with("data-") || key.starts_with("xmlns") || isOneOf(key, {"id", "href", "xlink:href"}) ||
                (isGroup && isOneOf(key, {"viewBox", "x", "y", "width", "height"})))
                continue;
            kept[key] = isOneOf(key, {"fill", "stroke", "stop-color"}) ? paintOf(element, value) : value;
        }
        return kept;
    }

    std::string paintOf(const XmlElement& element, const std::string& value) {
        // `url(#sun)` has nine characters, so substr(5, 3) leaves `sun` and the result is
        // `url(#@sun)`. The set keeps a gradient shared by several shapes from being written
        // twice.
        if (value.starts_with("url(#") && value.ends_with(')')) {
            const std::string id = value.substr(5, value.size() - 6);
            if (writtenGradients.insert(id).second)
                writeGradient(id, element);
            return fmt::format("url(#{}{})", gradientMark, id);
        }
        // Words such as `none` and palette names such as `$skin` pass through; Drawing::paint
        // fills in the latter.
        if (value.starts_with('#') && !((value.size() == 4 || value.size() == 7) && Engine::Color::parse(value)))
            element.fail(fmt::format("'{}' is not #rgb or #rrggbb; for alpha, use an opacity", value));
        return value;
    }

    void writeGradient(const std::string& id, const XmlElement& user) {
        const XmlElement& gradient = withId(id, user);
        if (!isGradient(gradient))
            user.fail(fmt::format("'{}' is not a gradient", id));
        Attributes attributes = attributesOf(gradient, false);
        attributes["id"] = std::string(gradientMark) + id;
        // The rasteriser takes fractions of the shape only as percentages.
        for (const std::string key : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"}) {
            // `0.25` becomes `25.00%`. Coordinates in user space are not fractions and stay as
            // they are.
            if (gradient.attribute("gradientUnits") != "userSpaceOnUse" && attributes.contains(key) &&
                !attributes[key].ends_with('%'))
                attributes[key] = fmt::format("{:.2f}%", numberOf(gradient, key, 0) * 100);
        }
        std::string text = tag(gradient.name, attributes, false);
        // A gradient without children borrows the stops of the one it links to, one step far, and
        // takes no other attribute from there.
        for (const XmlElement& stop : (gradient.children.empty() ? linkedFrom(gradient) : gradient).children)
            text += tag("stop", attributesOf(stop, false), true);
        gradients += text + "</" + gradient.name + '>';
    }

    const XmlElement& linkedFrom(const XmlElement& element) const {
        return withId(after(element.attribute("href") + element.attribute("xlink:href"), '#'), element);
    }

    // Fails at the element that makes the reference, as that is where the wrong id stands.
    const XmlElement& withId(const std::string& id, const XmlElement& user) const {
        if (!ids.contains(id))
            user.fail(fmt::format("nothing in this file has the id '{}'", id));
        return *ids.at(id);
    }

    const ElementsById& ids;
    std::set<std::string> writtenGradients;
    std::string gradients;
    std::string shapes;
};

// Without a viewBox, the box starts at (0, 0) and takes the element's width and height. An empty
// box fails here, before pivotOf divides by its sides.
Engine::Rect viewBoxOf(const XmlElement& symbol) {
    const std::vector<float> box = numbersOf(symbol, "viewBox", {4});
    const Engine::Rect rect = box.empty()
                                  ? Engine::Rect{0, 0, numberOf(symbol, "width", 0), numberOf(symbol, "height", 0)}
                                  : Engine::Rect{box[0], box[1], box[2], box[3]};
    if (rect.isEmpty())
        symbol.fail("a viewBox with a width and a height is needed");
    return rect;
}

Vec2 pivotOf(const XmlElement& symbol, const Engine::Rect& box) {
    const std::vector<float> given = numbersOf(symbol, "data-pivot", {2});
    const Vec2 point = !given.empty() ? Vec2(given[0], given[1]) : box.min() == Vec2(0) ? box.center() : Vec2(0);
    return {(point.x - box.x) / box.width, (box.yMax() - point.y) / box.height};
}

Engine::Border borderOf(const XmlElement& symbol, Vec2 size) {
    std::vector<float> widths = numbersOf(symbol, "data-border", {1, 4});
    // One width serves for four sides, and no attribute means no border. The first and third must
    // fit across the sprite together, the second and fourth down it: a single 8 needs at least 16
    // by 16.
    widths.resize(4, widths.empty() ? 0 : widths.front());
    if (std::ranges::min(widths) < 0 || widths[0] + widths[2] > size.x || widths[1] + widths[3] > size.y)
        symbol.fail("the borders do not fit the sprite");
    return {widths[0], widths[1], widths[2], widths[3]};
}

Drawing readDrawing(const std::string& name, const XmlElement& symbol, const XmlElement& root,
                    const ElementsById& ids) {
    if (name.empty())
        symbol.fail("a symbol needs an id");
    const Engine::Rect box = viewBoxOf(symbol);
    return {.sprite = {.name = name,
                       .size = box.size(),
                       .pivot = pivotOf(symbol, box),
                       .border = borderOf(symbol, box.size()),
                       .detail = numberOf(symbol, "data-detail", 0),
                       .shapes = ShapeWriter(ids).write(root, symbol, box.min())},
            .palette = symbol.attribute("data-palette"),
            .variantPalettes = wordsOf(symbol.attribute("data-palettes")),
            .location = symbol.location};
}

ContentNode numberList(std::initializer_list<float> numbers) {
    ContentNode list = ContentNode::list();
    for (const float number : numbers)
        list.add(ContentNode::number(number));
    return list;
}

} // namespace

ContentNode Drawing::paint(const std::string& spriteName, const Palette& colors, const SourceLocation& where) const {
    Engine::Sprite::Definition painted = sprite;
    painted.name = spriteName;
    // Colours go in before the hash is taken, so that variants in other colours get gradient ids
    // of their own. The mark stands both in the ids and in the references to them, so one
    // replacement keeps them matched.
    painted.shapes = colors.apply(sprite.shapes, where, sprite.name);
    // Ids that differ with the content let any parts be put together in one portrait.
    painted.shapes =
        replaceAll(painted.shapes, gradientMark,
                   fmt::format("g{:x}", static_cast<std::uint32_t>(Fingerprint().add(painted.shapes).value())));
    return compiledSprite(painted);
}

std::vector<Drawing> readDrawings(const SourceFile& file) {
    const XmlElement root = parseXml(file.read(), file.displayName);
    if (root.name != "svg")
        root.fail("this is not an SVG document");
    ElementsById ids;
    std::vector<const XmlElement*> symbols;
    collectIds(root, ids, symbols);
    // Here the root itself is the symbol, named after the file. An empty element stands in for the
    // outer root, or the root's attributes would be written twice.
    if (symbols.empty())
        return {readDrawing(Paths::stem(file.path), root, XmlElement{}, ids)};

    std::vector<Drawing> drawings;
    drawings.reserve(symbols.size());
    for (const XmlElement* symbol : symbols)
        drawings.push_back(readDrawing(symbol->attribute("id"), *symbol, root, ids));
    return drawings;
}

ContentNode compiledSprite(const Engine::Sprite::Definition& sprite) {
    ContentNode node = ContentNode::map();
    node.set("name", ContentNode::scalar(sprite.name));
    node.set("size", numberList({sprite.size.x, sprite.size.y}));
    node.set("pivot", numberList({sprite.pivot.x, sprite.pivot.y}));
    node.set("border", numberList({sprite.border.left, sprite.border.top, sprite.border.right, sprite.border.bottom}));
    node.set("detail", ContentNode::number(sprite.detail));
    node.set("shapes", ContentNode::scalar(sprite.shapes));
    return node;
}

} // namespace ContentTools
