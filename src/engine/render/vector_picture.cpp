/*
 * Turns the text of an SVG document into a VectorPicture: shapes made of cubic curves, with their
 * paints, and the gradients that those paints name. `VectorReader` walks the tags with a stack of
 * styles, so that each element starts from a copy of what its parent ended up with. A drawable
 * element runs through `PathBuilder`, for path data by way of `readPathData` and `NumberScanner`,
 * and its points are mapped to the picture's size as it is added. Size and view box must therefore
 * be read before the first shape. Gradients may stand after the shapes that use them, so paints
 * keep an id until the whole text is read and are tied to an index last.
 */
#include "engine/render/vector_picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace Engine {
namespace {

// Takes no account of the locale, unlike std::isspace, and can be given any char, negative ones
// too.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Answers a view into the same characters, so the text given must outlive the result; a text of
// nothing but spaces gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

/// Reads numbers one after another, as lists and path data run them together: "10-5.5.5" is 10, -5.5 and .5.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : text(text) {}

    // Commas count like spaces, in any number: "1,,2" reads as 1 and 2.
    void skipSeparators() {
        while (at < text.size() && (isSpace(text[at]) || text[at] == ','))
            ++at;
    }
    bool atEnd() {
        skipSeparators();
        return at >= text.size();
    }
    // Answers '\0' at the end of the text, and otherwise leaves `at` on the character answered,
    // which is what `skip` then steps over.
    char peek() {
        skipSeparators();
        return at < text.size() ? text[at] : '\0';
    }
    // Only to be called once `peek` has shown a character: `at` must not pass the end of the text,
    // as `rest` would then throw.
    void skip() { ++at; }

    // Reads the longest number that starts here. A second point or a sign ends it, which is how
    // "10-5.5.5" falls apart into three. On failure only separators have been passed, so the
    // caller can still look at what stands there.
    std::optional<float> number() {
        skipSeparators();
        std::size_t from = at;
        // std::from_chars accepts a minus but no plus, so a plus is stepped over by hand.
        if (from < text.size() && text[from] == '+')
            ++from;
        float value = 0;
        const auto [end, error] = std::from_chars(text.data() + from, text.data() + text.size(), value);
        // A number too large for a float comes back as an error, while "inf" and "nan" are read
        // without one; both kinds are refused here, so that callers get finite values only.
        if (error != std::errc() || !std::isfinite(value))
            return std::nullopt;
        at = static_cast<std::size_t>(end - text.data());
        return value;
    }

    /// An arc's flag, which may be written with no separator before the next number.
    std::optional<bool> flag() {
        // Takes one character, not a number: "0110" gives the flags 0 and 1 and leaves 10 for the
        // next coordinate.
        skipSeparators();
        if (at < text.size() && (text[at] == '0' || text[at] == '1'))
            return text[at++] == '1';
        return std::nullopt;
    }

    /// What follows the last number read, such as a unit.
    std::string_view rest() const { return text.substr(at); }

private:
    std::string_view text;
    std::size_t at = 0;
};

// Whatever follows the number is ignored, so "12px" is 12; a text that starts with no number gives
// nothing.
std::optional<float> numberOf(std::string_view text) {
    return NumberScanner(text).number();
}

// Stops at the first thing that is not a number and keeps those before it: "1 2 x 3" gives 1 and
// 2.
std::vector<float> numbersOf(std::string_view text) {
    NumberScanner scanner(text);
    std::vector<float> numbers;
    while (const std::optional<float> number = scanner.number())
        numbers.push_back(*number);
    return numbers;
}

/// A number, or a percentage of `whole`.
std::optional<float> measureOf(std::string_view text, float whole) {
    NumberScanner scanner(text);
    const std::optional<float> number = scanner.number();
    // With a whole of 200, "25%" is 50, and so is "25 %", as the spaces before the sign are
    // trimmed.
    if (number && trimmed(scanner.rest()).starts_with('%'))
        return *number / 100 * whole;
    return number;
}

// Answers nothing for a text it does not know, so that callers can keep the colour they had.
std::optional<Color> colorOf(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('#')) {
        // Only "#" with three or six characters after it goes on to the parser.
        if (text.size() != 4 && text.size() != 7)
            return std::nullopt;
        return Color::parse(text);
    }
    if (text.starts_with("rgb(") && text.ends_with(')')) {
        std::array<float, 3> channels{};
        // Cuts off the four characters of "rgb(" and the closing bracket. Both having matched, the
        // text has at least five characters, so the length cannot fall below zero.
        NumberScanner scanner(text.substr(4, text.size() - 5));
        for (float& channel : channels) {
            const std::optional<float> value = scanner.number();
            if (!value)
                return std::nullopt;
            // Each channel chooses its own scale: "rgb(255, 50%, 0)" gives 1, 0.5 and 0.
            channel = trimmed(scanner.rest()).starts_with('%') ? *value / 100 : *value / 255;
            // The percent sign is no separator, so unless it is stepped over here the next number
            // could not be read.
            if (scanner.peek() == '%')
                scanner.skip();
        }
        return Color{clamp01(channels[0]), clamp01(channels[1]), clamp01(channels[2]), 1};
    }
    // The keys are views of string literals, which last as long as the program. Names match in
    // lower case only.
    static const std::unordered_map<std::string_view, std::uint32_t> named = {
        {"black", 0x000000},  {"white", 0xffffff}, {"red", 0xff0000},  {"green", 0x008000},  {"blue", 0x0000ff},
        {"yellow", 0xffff00}, {"gray", 0x808080},  {"grey", 0x808080}, {"orange", 0xffa500}, {"silver", 0xc0c0c0}};
    if (const auto found = named.find(text); found != named.end())
        return Color::rgb(found->second);
    return std::nullopt;
}

/// The map of a transform list such as "translate(10 20) rotate(45)"; what follows a malformed part is left out.
Affine transformOf(std::string_view text) {
    Affine result;
    while (true) {
        text = trimmed(text);
        // Steps of the list may be parted by commas as well as spaces, and a comma left in front
        // would become part of the next name.
        while (!text.empty() && text.front() == ',')
            text = trimmed(text.substr(1));
        const std::size_t open = text.find('(');
        const std::size_t close = text.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            return result;
        const std::string_view name = trimmed(text.substr(0, open));
        const std::vector<float> values = numbersOf(text.substr(open + 1, close - open - 1));
        const std::size_t count = values.size();
        Affine step;
        if (name == "matrix" && count == 6) {
            // The six values run as the list gives them, a to f: x becomes a*x + c*y + e, and y
            // becomes b*x + d*y + f. The turn and the skews below are laid out the same way.
            step = {values[0], values[1], values[2], values[3], values[4], values[5]};
        } else if (name == "translate" && (count == 1 || count == 2)) {
            // A single value moves along x only, whereas a single value for scale, below, goes for
            // both axes.
            step = Affine::translation({values[0], count == 2 ? values[1] : 0});
        } else if (name == "scale" && (count == 1 || count == 2)) {
            step = Affine::scaling({values[0], count == 2 ? values[1] : values[0]});
        } else if (name == "rotate" && (count == 1 || count == 3)) {
            const float radians = values[0] * degreesToRadians;
            const Affine turn{std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0};
            // With a centre given, that point is moved to the origin, the turn is made there, and
            // the point is moved back; the product is read from right to left.
            step = count == 1 ? turn
                              : Affine::translation({values[1], values[2]}) * turn *
                                    Affine::translation({-values[1], -values[2]});
        } else if (name == "skewX" && count == 1) {
            step = {1, 0, std::tan(values[0] * degreesToRadians), 1, 0, 0};
        } else if (name == "skewY" && count == 1) {
            step = {1, std::tan(values[0] * degreesToRadians), 0, 1, 0, 0};
        } else {
            return result;
        }
        // The right-hand side acts on a point first, so the last step in the list does too:
        // "translate(10 20) scale(2)" takes (1, 1) to (2, 2) and then to (12, 22). Swapping the
        // factors would scale the move as well.
        result = result * step;
        text = text.substr(close + 1);
    }
}

/// Builds a path of cubic curves from lines, curves and arcs.
class PathBuilder {
public:
    // Ends the subpath before it; if that one has no curves, its lone point is dropped, so of
    // several moves in a row only the last counts.
    void moveTo(Vec2 point) {
        finishSubpath();
        subpathStart = static_cast<int>(points.size());
        points.push_back(point);
        current = start = point;
    }
    void lineTo(Vec2 point) {
        ensureStarted();
        // The control points lie at the thirds of the line, which makes the cubic a straight one
        // run through at even speed: from (0, 0) to (9, 0) they are (3, 0) and (6, 0).
        cubicTo(current + (point - current) / 3.f, point + (current - point) / 3.f, point);
    }
    void cubicTo(Vec2 control1, Vec2 control2, Vec2 end) {
        ensureStarted();
        // Only three points are added, as a curve starts where the one before it ended. A subpath
        // of n curves thus takes 1 + 3n points, a layout that the subpath's start and curve count
        // rely on.
        points.insert(points.end(), {control1, control2, end});
        ++curves;
        current = end;
    }
    void quadTo(Vec2 control, Vec2 end) {
        // Raises the quadratic to an equal cubic, each control point two thirds of the way from an
        // end to the single control: from (0, 0) by (3, 6) to (6, 0) gives (2, 4) and (4, 4).
        cubicTo(current + (control - current) * (2.f / 3), end + (control - end) * (2.f / 3), end);
    }
    void close() {
        if (subpathStart < 0)
            return;
        // A line back is added only where the path has not returned by itself, so that no curve of
        // zero length ends it.
        if (current != start)
            lineTo(start);
        // Must be set before `finishSubpath`, which stores the flag with the subpath and then
        // resets it.
        isClosed = true;
        const Vec2 back = start;
        finishSubpath();
        // Drawing goes on from the start of the closed subpath; a curve that follows without a
        // move opens a new subpath there.
        current = start = back;
    }

    /// An elliptical arc to `end`, as path data describes one.
    void arcTo(Vec2 radii, float degrees, bool isLarge, bool isSweep, Vec2 end) {
        const Vec2 from = current;
        float rx = std::abs(radii.x);
        float ry = std::abs(radii.y);
        if (from == end)
            return;
        // With a radius of zero there is no ellipse to follow, and the divisions below would be by
        // zero.
        if (rx == 0 || ry == 0) {
            lineTo(end);
            return;
        }
        const float angle = degrees * degreesToRadians;
        const float cosine = std::cos(angle);
        const float sine = std::sin(angle);
        const Vec2 half = (from - end) * 0.5f;
        // Half the chord, turned back by the ellipse's angle, so that the steps up to the centre
        // can work along the ellipse's own axes.
        const Vec2 p{cosine * half.x + sine * half.y, -sine * half.x + cosine * half.y};
        // Above 1 the ellipse is too small to reach both ends, and both radii grow just enough to
        // do so. For radii of 5 and ends 20 apart it is 100 / 25 = 4, so the radii double to 10.
        const float grow = p.x * p.x / (rx * rx) + p.y * p.y / (ry * ry);
        if (grow > 1) {
            rx *= std::sqrt(grow);
            ry *= std::sqrt(grow);
        }
        const float numerator = rx * rx * ry * ry - rx * rx * p.y * p.y - ry * ry * p.x * p.x;
        const float denominator = rx * rx * p.y * p.y + ry * ry * p.x * p.x;
        // After the radii have grown, the numerator should be zero but may come out slightly
        // negative by rounding, which the root could not take.
        float factor = denominator > 0 ? std::sqrt(std::max(0.f, numerator / denominator)) : 0;
        // Two ellipses of this size pass through both ends, with centres on opposite sides of the
        // chord; the two flags together choose one.
        if (isLarge == isSweep)
            factor = -factor;
        const Vec2 centerOwn{factor * rx * p.y / ry, -factor * ry * p.x / rx};
        const Vec2 middle = (from + end) * 0.5f;
        // The centre is turned back into the path's axes and moved from the middle of the chord to
        // its place.
        const Vec2 center{cosine * centerOwn.x - sine * centerOwn.y + middle.x,
                          sine * centerOwn.x + cosine * centerOwn.y + middle.y};
        // The signed angle from `u` to `v`, between -pi and pi. Dividing by the radii below makes
        // a unit circle of the ellipse, so these are angles along the arc.
        const auto angleTo = [](Vec2 u, Vec2 v) { return std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y); };
        const Vec2 u{(p.x - centerOwn.x) / rx, (p.y - centerOwn.y) / ry};
        const Vec2 v{(-p.x - centerOwn.x) / rx, (-p.y - centerOwn.y) / ry};
        const float first = angleTo({1, 0}, u);
        float sweep = angleTo(u, v);
        // The angle found may run the wrong way round. A whole turn puts it right: -90 degrees
        // with the sweep flag set becomes 270, which is the large arc between the same ends.
        if (!isSweep && sweep > 0)
            sweep -= 2 * pi;
        else if (isSweep && sweep < 0)
            sweep += 2 * pi;

        // Very large input can overflow above. If any of the three is infinite or not a number, so
        // is their sum, and a plain line keeps such values out of the points.
        if (!std::isfinite(sweep + center.x + center.y)) {
            lineTo(end);
            return;
        }
        // Each piece covers about a quarter turn at most, since one cubic follows a longer arc
        // poorly. The small amount taken off keeps rounding from splitting a half circle into
        // three pieces rather than two.
        const int pieces = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / (pi / 2) - 0.001f)), 1, 4);
        const float step = sweep / float(pieces);
        // The length of the control arms relative to the tangent, about 0.5523 for a quarter turn.
        // It is negative for a negative step, which turns the arms round, so one formula serves
        // both directions.
        const float kappa = 4.f / 3 * std::tan(step / 4);
        const auto pointAt = [&](float t) {
            const Vec2 own{rx * std::cos(t), ry * std::sin(t)};
            return Vec2{cosine * own.x - sine * own.y + center.x, sine * own.x + cosine * own.y + center.y};
        };
        const auto tangentAt = [&](float t) {
            const Vec2 own{-rx * std::sin(t), ry * std::cos(t)};
            return Vec2{cosine * own.x - sine * own.y, sine * own.x + cosine * own.y};
        };
        for (int i = 0; i < pieces; ++i) {
            const float a = first + step * float(i);
            const float b = a + step;
            // The last piece ends on the very point given rather than on a computed one, so that
            // rounding leaves no gap and `close` can recognise a return to the start by comparing
            // exactly.
            const Vec2 to = i == pieces - 1 ? end : pointAt(b);
            cubicTo(pointAt(a) + tangentAt(a) * kappa, to - tangentAt(b) * kappa, to);
        }
    }

    Vec2 currentPoint() const { return current; }

    // Moves the points out, so the builder is spent afterwards.
    void finish(VectorPicture::Shape& shape) {
        finishSubpath();
        shape.points = std::move(points);
        shape.subpaths = std::move(subpaths);
    }

private:
    // Lets a curve follow a closed subpath directly: in "M0 0 L10 0 Z L5 5" the second subpath
    // starts at (0, 0).
    void ensureStarted() {
        if (subpathStart < 0)
            moveTo(current);
    }
    // Stores the open subpath if it has a curve. Otherwise the point of its move is cut off again,
    // as it would widen the bounds taken over all points.
    void finishSubpath() {
        if (subpathStart >= 0 && curves > 0)
            subpaths.push_back({subpathStart, curves, isClosed});
        else if (subpathStart >= 0)
            points.resize(static_cast<std::size_t>(subpathStart));
        subpathStart = -1;
        curves = 0;
        isClosed = false;
    }

    // The points of all subpaths in a row; each subpath holds the index of its first one.
    std::vector<Vec2> points;
    std::vector<VectorPicture::Subpath> subpaths;
    Vec2 current{0}, start{0};
    // -1 while no subpath is open, which is so at first and after each close.
    int subpathStart = -1;
    int curves = 0;
    bool isClosed = false;
};

/// Reads path data. A malformed command or number ends the path there.
void readPathData(std::string_view data, PathBuilder& path) {
    NumberScanner scanner(data);
    // Stays set from one round to the next, so that further numbers repeat the command without its
    // letter: "L1 1 2 2" draws two lines.
    char command = '\0';
    Vec2 lastControl{0};
    char lastCommand = '\0';
    while (!scanner.atEnd()) {
        const char next = scanner.peek();
        if (std::isalpha(static_cast<unsigned char>(next)) != 0) {
            if (lastCommand == '\0' && next != 'M' && next != 'm')
                return; // path data starts where it moves to
            command = next;
            // Only the letter is consumed here; the numbers are read by the case below.
            scanner.skip();
        } else if (command == '\0') {
            // Numbers with no command to repeat, as straight after a Z, end the path.
            return;
        }
        const bool isRelative = std::islower(static_cast<unsigned char>(command)) != 0;
        // Fixed before the command adds anything, so all points of one relative curve, its
        // controls included, count from where the curve starts.
        const Vec2 origin = isRelative ? path.currentPoint() : Vec2{0};
        const auto point = [&]() -> std::optional<Vec2> {
            const std::optional<float> x = scanner.number();
            const std::optional<float> y = x ? scanner.number() : std::nullopt;
            if (!y)
                return std::nullopt;
            return Vec2{*x, *y} + origin;
        };
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        // Only a curve of the same kind just before lends its control point to a smooth one; after
        // any other command `lastControl` is out of date.
        const bool wasCubic = lastCommand == 'C' || lastCommand == 'S';
        const bool wasQuad = lastCommand == 'Q' || lastCommand == 'T';
        const Vec2 here = path.currentPoint();
        switch (upper) {
        case 'M': {
            const std::optional<Vec2> to = point();
            if (!to)
                return;
            path.moveTo(*to);
            // "M0 0 10 0" moves to (0, 0) and draws a line to (10, 0).
            command = isRelative ? 'l' : 'L'; // further pairs are lines
            break;
        }
        case 'L': {
            const std::optional<Vec2> to = point();
            if (!to)
                return;
            path.lineTo(*to);
            break;
        }
        case 'H':
        case 'V': {
            const std::optional<float> value = scanner.number();
            if (!value)
                return;
            // The other coordinate comes from the current point itself, as `origin` is zero for
            // the absolute form.
            path.lineTo(upper == 'H' ? Vec2{*value + origin.x, here.y} : Vec2{here.x, *value + origin.y});
            break;
        }
        case 'C': {
            const std::optional<Vec2> c1 = point();
            const std::optional<Vec2> c2 = c1 ? point() : std::nullopt;
            const std::optional<Vec2> to = c2 ? point() : std::nullopt;
            // Each read depends on the one before, and the path is touched only once all have
            // succeeded, so a command that breaks off adds no part of itself while the curves
            // before it stay.
            if (!to)
                return;
            path.cubicTo(*c1, *c2, *to);
            lastControl = *c2;
            break;
        }
        case 'S': {
            const std::optional<Vec2> c2 = point();
            const std::optional<Vec2> to = c2 ? point() : std::nullopt;
            if (!to)
                return;
            // The first control point mirrors the last one about the current point, which carries
            // the curve on smoothly: at (10, 0) after a control of (8, 3) it is (12, -3). With no
            // cubic before, it is the current point.
            path.cubicTo(wasCubic ? here * 2.f - lastControl : here, *c2, *to);
            lastControl = *c2;
            break;
        }
        case 'Q': {
            const std::optional<Vec2> control = point();
            const std::optional<Vec2> to = control ? point() : std::nullopt;
            if (!to)
                return;
            path.quadTo(*control, *to);
            lastControl = *control;
            break;
        }
        case 'T': {
            const std::optional<Vec2> to = point();
            if (!to)
                return;
            const Vec2 control = wasQuad ? here * 2.f - lastControl : here;
            path.quadTo(control, *to);
            // The mirrored point is kept although the data never named it, as a further T mirrors
            // it in turn.
            lastControl = control;
            break;
        }
        case 'A': {
            const std::optional<float> rx = scanner.number();
            const std::optional<float> ry = rx ? scanner.number() : std::nullopt;
            const std::optional<float> turn = ry ? scanner.number() : std::nullopt;
            // The flags need their own reader, since a number would swallow the digits written
            // against them.
            const std::optional<bool> isLarge = turn ? scanner.flag() : std::nullopt;
            const std::optional<bool> isSweep = isLarge ? scanner.flag() : std::nullopt;
            const std::optional<Vec2> to = isSweep ? point() : std::nullopt;
            if (!to)
                return;
            path.arcTo({*rx, *ry}, *turn, *isLarge, *isSweep, *to);
            break;
        }
        case 'Z':
            path.close();
            // Z takes no numbers; left in force, it would be repeated without end by a number
            // after it, as nothing would consume that number.
            command = '\0';
            break;
        default: return;
        }
        lastCommand = upper;
    }
}

/// Everything a shape takes from its groups.
struct Style {
    // A shape that names no fill is filled all the same, whereas its stroke starts out as the
    // paint that "none" gives.
    VectorPicture::Paint fill{.kind = VectorPicture::Paint::Kind::Solid};
    VectorPicture::Paint stroke;
    // The ids of gradients, kept beside the paints because a gradient's index may not be known
    // until the whole text is read.
    std::string fillUrl, strokeUrl;
    float opacity = 1, fillOpacity = 1, strokeOpacity = 1;
    float strokeWidth = 1, miterLimit = 4;
    VectorPicture::Join join = VectorPicture::Join::Miter;
    VectorPicture::Cap cap = VectorPicture::Cap::Butt;
    bool isEvenOdd = false;
    std::vector<float> dashes;
    float dashOffset = 0;
    // The maps of all enclosing elements multiplied together, without the map from the view box,
    // which comes in when a shape is added.
    Affine transform;
};

using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

// The first of several equal keys wins, and a missing key looks the same as an empty value.
std::string_view attributeOf(const Attributes& attributes, std::string_view key) {
    for (const auto& [name, value] : attributes) {
        if (name == key)
            return value;
    }
    return {};
}

/// Splits "a: b; c: d" into attributes, which a style attribute holds.
void addStyle(std::string_view style, Attributes& attributes) {
    while (!style.empty()) {
        // The last declaration may lack its semicolon: the search then fails, and the minimum
        // turns that into the end of the text.
        const std::size_t end = std::min(style.find(';'), style.size());
        const std::string_view declaration = style.substr(0, end);
        // A part without a colon is passed over, and those after it are still read.
        if (const std::size_t colon = declaration.find(':'); colon != std::string_view::npos)
            attributes.emplace_back(trimmed(declaration.substr(0, colon)), trimmed(declaration.substr(colon + 1)));
        style.remove_prefix(std::min(end + 1, style.size()));
    }
}

} // namespace

/// Reads the elements of a document one by one, keeping the styles of the groups it is inside.
class VectorReader {
public:
    explicit VectorReader(VectorPicture& picture) : picture(picture) {}

    void read(std::string_view text) {
        // The base style. It is never popped, so `styles.back()` is valid for every element.
        styles.push_back({});
        std::size_t at = 0;
        while ((at = text.find('<', at)) != std::string_view::npos) {
            // Comments and CDATA come before the general "<!" case, as they may hold '>' or whole
            // tags and end only at their own marks.
            if (text.substr(at).starts_with("<!--")) {
                at = skipPast(text, at, "-->");
            } else if (text.substr(at).starts_with("<![CDATA[")) {
                at = skipPast(text, at, "]]>");
            } else if (at + 1 < text.size() && (text[at + 1] == '?' || text[at + 1] == '!')) {
                at = skipPast(text, at, ">");
            } else if (at + 1 < text.size() && text[at + 1] == '/') {
                at = skipPast(text, at, ">");
                // The name in an end tag is not compared: it closes whichever element is
                // innermost.
                endElement();
            } else {
                at = readElement(text, at + 1);
            }
        }
        resolvePaints();
    }

private:
    // Something left unclosed runs to the end of the text, where the search for the next '<' finds
    // nothing and reading stops.
    static std::size_t skipPast(std::string_view text, std::size_t at, std::string_view end) {
        const std::size_t found = text.find(end, at);
        return found == std::string_view::npos ? text.size() : found + end.size();
    }

    /// Reads the tag that starts at `at`, just past its '<'; answers where it ends.
    std::size_t readElement(std::string_view text, std::size_t at) {
        const auto isNameChar = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':' || c == '.';
        };
        std::size_t nameEnd = at;
        while (nameEnd < text.size() && isNameChar(text[nameEnd]))
            ++nameEnd;
        const std::string_view name = text.substr(at, nameEnd - at);
        Attributes attributes;
        std::size_t i = nameEnd;
        bool isEmpty = false;
        while (i < text.size()) {
            while (i < text.size() && isSpace(text[i]))
                ++i;
            if (i >= text.size())
                break;
            if (text[i] == '>') {
                ++i;
                break;
            }
            // A slash between attributes marks the element as having no content. One inside a
            // quoted value does not get here, as values are taken whole.
            if (text[i] == '/') {
                isEmpty = true;
                ++i;
                continue;
            }
            std::size_t keyEnd = i;
            while (keyEnd < text.size() && isNameChar(text[keyEnd]))
                ++keyEnd;
            if (keyEnd == i) { // not an attribute: step over it
                ++i;
                continue;
            }
            const std::string_view key = text.substr(i, keyEnd - i);
            i = keyEnd;
            while (i < text.size() && isSpace(text[i]))
                ++i;
            // A key without a value is dropped, and reading goes on from the character reached.
            if (i >= text.size() || text[i] != '=')
                continue;
            ++i;
            while (i < text.size() && isSpace(text[i]))
                ++i;
            // Only quoted values are taken. From fill=red the key is dropped, and "red" is then
            // read as a key with no value and dropped too.
            if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
                continue;
            const char quote = text[i];
            // Searching for the matching quote lets a value hold '>' or the other kind of quote
            // without ending the tag.
            const std::size_t valueEnd = text.find(quote, i + 1);
            if (valueEnd == std::string_view::npos) {
                i = text.size();
                break;
            }
            attributes.emplace_back(key, text.substr(i + 1, valueEnd - i - 1));
            i = valueEnd + 1;
        }
        // Declarations go behind the element's own attributes. `applyAttributes` works through
        // them in order, so the style wins over an attribute of the same name. The view is of the
        // document's text, so it stays valid while the list grows.
        if (const std::string_view style = attributeOf(attributes, "style"); !style.empty())
            addStyle(style, attributes);
        startElement(name, attributes);
        // An empty element is started and ended like any other, which keeps the stacks level.
        if (isEmpty)
            endElement();
        return i;
    }

    // Whatever the element, one name and one style are pushed, and `endElement` takes one of each
    // off; a new branch that returns early must push a style as well.
    void startElement(std::string_view name, const Attributes& attributes) {
        elementNames.emplace_back(name);
        if (name == "stop") {
            if (gradientOpen)
                addStop(attributes);
            styles.push_back(styles.back());
            return;
        }
        // Handled before the hidden depth matters, so gradients inside "defs" are read although
        // nothing there is drawn.
        if (name == "linearGradient" || name == "radialGradient") {
            startGradient(name == "radialGradient", attributes);
            styles.push_back(styles.back());
            return;
        }
        Style style = styles.back();
        applyAttributes(style, attributes);
        // Only the base style is on the stack for the outermost element, so an "svg" nested in
        // another leaves the picture's size alone.
        if (name == "svg" && styles.size() == 1)
            readSize(attributes);
        // What is inside these is not drawn. A count rather than a flag is kept, as they may be
        // nested; the names must match those in `endElement`, or the count would not return to
        // zero.
        if (name == "defs" || name == "symbol" || name == "clipPath" || name == "mask" || name == "title")
            ++hiddenDepth;
        styles.push_back(style);
        if (hiddenDepth == 0)
            addShape(name, attributes, style);
    }

    void endElement() {
        // An end tag with nothing open is ignored.
        if (elementNames.empty())
            return;
        const std::string name = std::move(elementNames.back());
        elementNames.pop_back();
        if (styles.size() > 1)
            styles.pop_back();
        if (name == "linearGradient" || name == "radialGradient")
            gradientOpen = false;
        if ((name == "defs" || name == "symbol" || name == "clipPath" || name == "mask" || name == "title") &&
            hiddenDepth > 0)
            --hiddenDepth;
    }

    void readSize(const Attributes& attributes) {
        const std::vector<float> box = numbersOf(attributeOf(attributes, "viewBox"));
        // A view box counts only with all four numbers and a positive width and height, as the
        // scale below divides by them.
        const bool hasBox = box.size() == 4 && box[2] > 0 && box[3] > 0;
        const float width = measureOf(attributeOf(attributes, "width"), hasBox ? box[2] : 0).value_or(0);
        const float height = measureOf(attributeOf(attributes, "height"), hasBox ? box[3] : 0).value_or(0);
        // A side that is missing or not positive takes the view box's, and is zero without one.
        picture.size_ = {width > 0 ? width : hasBox ? box[2] : 0, height > 0 ? height : hasBox ? box[3] : 0};
        if (hasBox) {
            // Fitted whole and centred, as a view box is by default.
            const float scale = std::min(picture.size_.x / box[2], picture.size_.y / box[3]);
            // For a picture of 200 by 100 with the view box "0 0 50 50" the scale is min(4, 2) =
            // 2, which covers 100 by 100, and the offset of (50, 0) centres it.
            const Vec2 offset = (picture.size_ - Vec2{box[2], box[3]} * scale) * 0.5f;
            picture.toSize_ =
                Affine::translation(offset) * Affine::scaling(Vec2{scale}) * Affine::translation({-box[0], -box[1]});
        }
    }

    // Sets paint and id together, so that an id from a group does not linger beside a plain
    // colour. A value that is not understood changes neither, and the inherited paint stays.
    static void applyPaint(std::string_view value, VectorPicture::Paint& paint, std::string& url) {
        value = trimmed(value);
        if (value == "none") {
            paint = {};
            url.clear();
        } else if (value.starts_with("url(")) {
            const std::size_t close = value.find(')');
            std::string_view id = trimmed(value.substr(4, close == std::string_view::npos ? 0 : close - 4));
            if (id.starts_with('#'))
                id.remove_prefix(1);
            // The index of the gradient is filled in by `resolvePaints`.
            paint = {.kind = VectorPicture::Paint::Kind::Gradient};
            url = id;
        } else if (const std::optional<Color> color = colorOf(value)) {
            paint = {.kind = VectorPicture::Paint::Kind::Solid, .color = *color};
            url.clear();
        }
    }

    static void applyAttributes(Style& style, const Attributes& attributes) {
        for (const auto& [key, value] : attributes) {
            // `style` comes in as a copy of the parent's, so a key that is not given stays
            // inherited.
            if (key == "fill") {
                applyPaint(value, style.fill, style.fillUrl);
            } else if (key == "stroke") {
                applyPaint(value, style.stroke, style.strokeUrl);
            } else if (key == "opacity") {
                // A shape's opacity stands in for its group's rather than adding to it; the content compiler
                // multiplies them down for that reason.
                style.opacity = clamp01(numberOf(value).value_or(style.opacity));
            } else if (key == "fill-opacity") {
                style.fillOpacity = clamp01(numberOf(value).value_or(style.fillOpacity));
            } else if (key == "stroke-opacity") {
                style.strokeOpacity = clamp01(numberOf(value).value_or(style.strokeOpacity));
            } else if (key == "stroke-width") {
                const std::optional<float> width = numberOf(value);
                // A width that is negative or no number leaves the inherited one in place; zero is
                // taken, and `addShape` then drops the stroke.
                if (width && *width >= 0)
                    style.strokeWidth = *width;
            } else if (key == "stroke-miterlimit") {
                const std::optional<float> limit = numberOf(value);
                if (limit && *limit >= 1)
                    style.miterLimit = *limit;
            } else if (key == "stroke-linejoin") {
                const std::string_view join = trimmed(value);
                style.join = join == "round"   ? VectorPicture::Join::Round
                             : join == "bevel" ? VectorPicture::Join::Bevel
                                               : VectorPicture::Join::Miter;
            } else if (key == "stroke-linecap") {
                const std::string_view cap = trimmed(value);
                style.cap = cap == "round"    ? VectorPicture::Cap::Round
                            : cap == "square" ? VectorPicture::Cap::Square
                                              : VectorPicture::Cap::Butt;
            } else if (key == "fill-rule") {
                style.isEvenOdd = trimmed(value) == "evenodd";
            } else if (key == "stroke-dasharray") {
                std::vector<float> dashes = numbersOf(value);
                // A pattern needs a length above zero and none below it. "none" gives no numbers
                // and fails this too, which clears an inherited pattern and leaves the line solid.
                const bool isValid = std::ranges::all_of(dashes, [](float dash) { return dash >= 0; }) &&
                                     std::ranges::any_of(dashes, [](float dash) { return dash > 0; });
                if (!isValid)
                    dashes.clear();
                else if (dashes.size() % 2 == 1)
                    dashes.insert(dashes.end(), dashes.begin(), dashes.end());
                style.dashes = std::move(dashes);
            } else if (key == "stroke-dashoffset") {
                style.dashOffset = numberOf(value).value_or(0);
            } else if (key == "transform") {
                // The element's own map goes on the right and so acts first, then those of its
                // groups from the inside out.
                style.transform = style.transform * transformOf(value);
            }
        }
    }

    static float attributeNumber(const Attributes& attributes, std::string_view key, float fallback = 0) {
        return numberOf(attributeOf(attributes, key)).value_or(fallback);
    }

    void addShape(std::string_view name, const Attributes& attributes, const Style& style) {
        PathBuilder path;
        const auto number = [&](std::string_view key, float fallback = 0) {
            return attributeNumber(attributes, key, fallback);
        };
        if (name == "path") {
            readPathData(attributeOf(attributes, "d"), path);
        } else if (name == "rect") {
            const float x = number("x"), y = number("y"), width = number("width"), height = number("height");
            if (!(width > 0 && height > 0))
                return;
            const std::optional<float> givenRx = numberOf(attributeOf(attributes, "rx"));
            const std::optional<float> givenRy = numberOf(attributeOf(attributes, "ry"));
            // A single radius given goes for both axes, so rx="5" alone rounds the corners by 5
            // each way; with neither given both are zero.
            float rx = std::max(0.f, givenRx.value_or(givenRy.value_or(0)));
            float ry = std::max(0.f, givenRy.value_or(givenRx.value_or(0)));
            // At most half a side, so that the arcs of neighbouring corners meet but do not
            // overlap: a width of 10 with a radius of 8 gets 5.
            rx = std::min(rx, width / 2);
            ry = std::min(ry, height / 2);
            if (rx == 0 || ry == 0) {
                path.moveTo({x, y});
                path.lineTo({x + width, y});
                path.lineTo({x + width, y + height});
                path.lineTo({x, y + height});
            } else {
                path.moveTo({x + rx, y});
                path.lineTo({x + width - rx, y});
                path.arcTo({rx, ry}, 0, false, true, {x + width, y + ry});
                path.lineTo({x + width, y + height - ry});
                path.arcTo({rx, ry}, 0, false, true, {x + width - rx, y + height});
                path.lineTo({x + rx, y + height});
                path.arcTo({rx, ry}, 0, false, true, {x, y + height - ry});
                path.lineTo({x, y + ry});
                path.arcTo({rx, ry}, 0, false, true, {x + rx, y});
            }
            // The last arc ends exactly on the first point, so closing adds a line only to the
            // rectangle with plain corners.
            path.close();
        } else if (name == "circle" || name == "ellipse") {
            const Vec2 center{number("cx"), number("cy")};
            const Vec2 radii = name == "circle" ? Vec2{number("r")} : Vec2{number("rx"), number("ry")};
            if (!(radii.x > 0 && radii.y > 0))
                return;
            addEllipse(path, center, radii);
        } else if (name == "line") {
            path.moveTo({number("x1"), number("y1")});
            path.lineTo({number("x2"), number("y2")});
        } else if (name == "polygon" || name == "polyline") {
            const std::vector<float> values = numbersOf(attributeOf(attributes, "points"));
            // Takes the numbers in pairs; an odd one at the end is left out.
            for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
                if (i == 0)
                    path.moveTo({values[0], values[1]});
                else
                    path.lineTo({values[i], values[i + 1]});
            }
            if (name == "polygon")
                path.close();
        } else {
            // Other elements, such as groups, draw nothing themselves and matter only through the
            // style they leave on the stack.
            return;
        }

        VectorPicture::Shape shape;
        path.finish(shape);
        // Returning here also guarantees `boundsOf` at least one point.
        if (shape.subpaths.empty())
            return;
        // Taken before the points are mapped below, so these bounds are in the shape's own
        // coordinates.
        shape.ownBounds = boundsOf(shape.points);
        // The element's map acts first, then the one that fits the view box into the picture's
        // size.
        shape.transform = picture.toSize_ * style.transform;
        for (Vec2& point : shape.points)
            point = shape.transform.apply(point);
        shape.fill = style.fill;
        shape.stroke = style.stroke;
        shape.fillOpacity = style.fillOpacity * style.opacity;
        shape.strokeOpacity = style.strokeOpacity * style.opacity;
        // The width stays in the shape's own units, unlike the points, which have been mapped
        // already.
        shape.strokeWidth = style.strokeWidth;
        shape.miterLimit = style.miterLimit;
        shape.join = style.join;
        shape.cap = style.cap;
        shape.isEvenOdd = style.isEvenOdd;
        shape.dashes = style.dashes;
        shape.dashOffset = style.dashOffset;
        if (shape.strokeWidth <= 0)
            shape.stroke = {};
        // Exactly one entry goes into each list for each shape added, as `resolvePaints` finds
        // them by the shape's index. An early return must come before these lines.
        fillUrls.push_back(style.fill.kind == VectorPicture::Paint::Kind::Gradient ? style.fillUrl : "");
        strokeUrls.push_back(style.stroke.kind == VectorPicture::Paint::Kind::Gradient ? style.strokeUrl : "");
        picture.shapes_.push_back(std::move(shape));
    }

    static void addEllipse(PathBuilder& path, Vec2 center, Vec2 radii) {
        // The arm length with which a cubic follows a quarter circle, the same that `arcTo` works
        // out for a quarter turn: for a radius of 10 the control points lie about 5.52 along the
        // tangents.
        constexpr float kappa = 0.5522847498f;
        const Vec2 k = radii * kappa;
        const float x = center.x, y = center.y, rx = radii.x, ry = radii.y;
        path.moveTo({x + rx, y});
        path.cubicTo({x + rx, y + k.y}, {x + k.x, y + ry}, {x, y + ry});
        path.cubicTo({x - k.x, y + ry}, {x - rx, y + k.y}, {x - rx, y});
        path.cubicTo({x - rx, y - k.y}, {x - k.x, y - ry}, {x, y - ry});
        path.cubicTo({x + k.x, y - ry}, {x + rx, y - k.y}, {x + rx, y});
        path.close();
    }

    // Control points count as well, so the box holds the curves but may be larger than they are.
    // The points must not be empty.
    static Rect boundsOf(const std::vector<Vec2>& points) {
        Vec2 low{points.front()}, high{points.front()};
        for (const Vec2 point : points) {
            low = glm::min(low, point);
            high = glm::max(high, point);
        }
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }

    void startGradient(bool isRadial, const Attributes& attributes) {
        VectorPicture::Gradient gradient;
        gradient.isRadial = isRadial;
        gradient.inUserSpace = trimmed(attributeOf(attributes, "gradientUnits")) == "userSpaceOnUse";
        // Without user space units, coordinates are fractions, and a whole of 1 makes "50%" the
        // same as 0.5.
        const float whole = gradient.inUserSpace ? std::max(picture.size_.x, picture.size_.y) : 1;
        const auto measure = [&](std::string_view key, float fallback) {
            return measureOf(attributeOf(attributes, key), whole).value_or(fallback);
        };
        if (isRadial) {
            gradient.center = {measure("cx", 0.5f * whole), measure("cy", 0.5f * whole)};
            gradient.radius = measure("r", 0.5f * whole);
            // The focus falls back to the centre, which therefore has to be measured first.
            gradient.focus = {measure("fx", gradient.center.x), measure("fy", gradient.center.y)};
        } else {
            gradient.start = {measure("x1", 0), measure("y1", 0)};
            // With no coordinates given, a linear gradient runs from left to right.
            gradient.end = {measure("x2", whole), measure("y2", 0)};
        }
        const std::string_view spread = trimmed(attributeOf(attributes, "spreadMethod"));
        gradient.spread = spread == "reflect"  ? VectorPicture::Spread::Reflect
                          : spread == "repeat" ? VectorPicture::Spread::Repeat
                                               : VectorPicture::Spread::Pad;
        gradient.transform = transformOf(attributeOf(attributes, "gradientTransform"));
        std::string_view link = attributeOf(attributes, "href");
        if (link.empty())
            link = attributeOf(attributes, "xlink:href");
        // Only noted for now, by index, since the gradient it points to may come later in the
        // text.
        if (link.starts_with('#'))
            links.emplace_back(static_cast<int>(picture.gradients_.size()), std::string(link.substr(1)));
        // The index is that of the gradient pushed just below. Where two share an id the first
        // keeps it, as `emplace` does not replace.
        gradientIds.emplace(std::string(attributeOf(attributes, "id")), static_cast<int>(picture.gradients_.size()));
        picture.gradients_.push_back(std::move(gradient));
        gradientOpen = true;
    }

    void addStop(const Attributes& attributes) {
        Style style;
        // A stop that names no colour, or one that cannot be read, is black.
        style.fill.color = Color::black();
        float stopOpacity = 1;
        for (const auto& [key, value] : attributes) {
            if (key == "stop-color") {
                if (const std::optional<Color> color = colorOf(value))
                    style.fill.color = *color;
            } else if (key == "stop-opacity") {
                stopOpacity = clamp01(numberOf(value).value_or(1));
            }
        }
        // The gradient started last, which exists because `startElement` comes here only while one
        // is open.
        std::vector<VectorPicture::Stop>& stops = picture.gradients_.back().stops;
        float offset = clamp01(measureOf(attributeOf(attributes, "offset"), 1).value_or(0));
        // Offsets may not fall from one stop to the next: 0.4 after 0.6 becomes 0.6.
        if (!stops.empty())
            offset = std::max(offset, stops.back().offset);
        stops.push_back({offset, style.fill.color.withAlpha(stopOpacity)});
    }

    /// Ties each `url(#id)` to its gradient, once all are read; one that names none paints nothing.
    void resolvePaints() {
        // Links come first, as the paints below are dropped for a gradient without stops. Only the
        // stops are copied, and only into a gradient that has none; its geometry stays its own.
        for (const auto& [gradient, id] : links) {
            const auto found = gradientIds.find(id);
            if (found != gradientIds.end() && picture.gradients_[static_cast<std::size_t>(gradient)].stops.empty())
                picture.gradients_[static_cast<std::size_t>(gradient)].stops =
                    picture.gradients_[static_cast<std::size_t>(found->second)].stops;
        }
        const auto resolve = [&](VectorPicture::Paint& paint, const std::string& url) {
            // Also passes over a stroke that was dropped for its zero width, although its id is
            // still in the list.
            if (paint.kind != VectorPicture::Paint::Kind::Gradient)
                return;
            const auto found = gradientIds.find(url);
            if (found == gradientIds.end() || picture.gradients_[static_cast<std::size_t>(found->second)].stops.empty())
                paint = {};
            else
                paint.gradient = found->second;
        };
        for (std::size_t i = 0; i < picture.shapes_.size(); ++i) {
            resolve(picture.shapes_[i].fill, fillUrls[i]);
            resolve(picture.shapes_[i].stroke, strokeUrls[i]);
        }
    }

    // Held by reference, so the picture must outlive the reader.
    VectorPicture& picture;
    // One for each open element, innermost last, above the base style.
    std::vector<Style> styles;
    std::vector<std::string> elementNames;
    std::vector<std::string> fillUrls, strokeUrls;
    std::unordered_map<std::string, int> gradientIds;
    // The index of a gradient and the id of the one it may take its stops from.
    std::vector<std::pair<int, std::string>> links;
    // How many of the open elements keep their content from being drawn; shapes are added only at
    // zero.
    int hiddenDepth = 0;
    bool gradientOpen = false;
};

VectorPicture VectorPicture::parse(std::string_view text) {
    VectorPicture picture;
    // The reader copies the ids it keeps into strings of its own, while names and attributes are
    // views of `text`, which has to stay in place until this call is done.
    VectorReader(picture).read(text);
    return picture;
}

} // namespace Engine
