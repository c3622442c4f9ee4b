#include "engine/render/vector_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

// Shapes are turned into polygons in pixels (curves cut into lines no further than `flatness` from them, strokes
// outlined piece by piece) and each is filled scanline by scanline: every row of pixels is sampled on
// `subsamples` lines across it, each of which finds where the edges cross it, keeps the spans the fill rule puts
// inside, and adds their exact widths to the row's coverage. Winding is counted on every sample line, so the
// overlapping pieces of a stroke and the crossings of an even-odd fill come out exact wherever they fall.

namespace Engine {
namespace {

constexpr int subsamples = 5;
constexpr float flatness = 0.1f;
/// How far round joins and caps may fall inside their circles, in pixels: coarser than curves, as the art was drawn.
constexpr float roundness = 0.5f;
/// Points closer than this, in pixels, are one.
constexpr float samePoint = 1e-3f;

/// `value` as a whole number within [low, high], `low` if it is not a number: coordinates may be anything.
int wholeWithin(float value, int low, int high) {
    if (!(value > float(low)))
        return low;
    return value < float(high) ? static_cast<int>(value) : high;
}

float lengthOf(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float cross(Vec2 u, Vec2 v) {
    return u.x * v.y - u.y * v.x;
}

/// How much a map widens a line, on average over its two axes.
float averageScale(const Affine& map) {
    return (std::sqrt(map.a * map.a + map.b * map.b) + std::sqrt(map.c * map.c + map.d * map.d)) / 2;
}

/// The edges of one shape's fill or stroke, and the rows of coverage they make.
class Coverage {
public:
    explicit Coverage(PixelRect clip)
        : clip(clip), row(static_cast<std::size_t>(clip.width) + 2), runs(static_cast<std::size_t>(clip.width) + 2) {}

    void addLine(Vec2 from, Vec2 to) {
        if (from.y == to.y || !std::isfinite(from.x + from.y + to.x + to.y))
            return;
        const int winding = from.y < to.y ? 1 : -1;
        if (winding < 0)
            std::swap(from, to);
        if (to.y <= float(clip.y) || from.y >= float(clip.y + clip.height))
            return;
        edges.push_back({from.x, from.y, to.y, (to.x - from.x) / (to.y - from.y), winding});
        top = std::min(top, from.y);
        bottom = std::max(bottom, to.y);
    }

    void addPolygon(std::span<const Vec2> points) {
        for (std::size_t i = 0; i < points.size(); ++i)
            addLine(points[i], points[(i + 1) % points.size()]);
    }

    /// As `addPolygon`, but always wound the same way, so that pieces that overlap add up rather than cancel.
    void addPiece(std::span<const Vec2> points) {
        float area = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            area += cross(points[i], points[(i + 1) % points.size()]);
        if (area >= 0) {
            addPolygon(points);
            return;
        }
        for (std::size_t i = points.size(); i-- > 0;)
            addLine(points[(i + 1) % points.size()], points[i]);
    }

    bool isEmpty() const { return edges.empty(); }

    /// Calls `visit(y, from, to, coverage)` for each row that has any, `coverage[x - clip.x]` from 0 to 1 for
    /// x in [from, to).
    template <typename Visit>
    void fill(bool isEvenOdd, Visit&& visit) {
        if (edges.empty())
            return;
        std::ranges::sort(edges, {}, &Edge::top);
        const int firstRow = wholeWithin(std::floor(top), clip.y, clip.y + clip.height);
        const int endRow = wholeWithin(std::ceil(bottom), clip.y, clip.y + clip.height);
        std::size_t next = 0;
        std::vector<const Edge*> active;
        std::vector<std::pair<float, int>> crossings;
        const float weight = 1.f / subsamples;
        const float left = float(clip.x), right = float(clip.x + clip.width);
        for (int y = firstRow; y < endRow; ++y) {
            int from = clip.width + 1, to = -1; // the cells touched
            for (int sample = 0; sample < subsamples; ++sample) {
                const float sampleY = float(y) + (float(sample) + 0.5f) * weight;
                while (next < edges.size() && edges[next].top <= sampleY)
                    active.push_back(&edges[next++]);
                std::erase_if(active, [&](const Edge* edge) { return edge->bottom <= sampleY; });
                crossings.clear();
                for (const Edge* edge : active)
                    crossings.emplace_back(edge->x + (sampleY - edge->top) * edge->slope, edge->winding);
                std::ranges::sort(crossings, {}, &std::pair<float, int>::first);
                int winding = 0;
                float spanStart = 0;
                for (const auto& [x, step] : crossings) {
                    const bool wasInside = isEvenOdd ? (winding & 1) != 0 : winding != 0;
                    winding += step;
                    const bool isInside = isEvenOdd ? (winding & 1) != 0 : winding != 0;
                    if (isInside && !wasInside) {
                        spanStart = x;
                    } else if (wasInside && !isInside) {
                        const float a = std::clamp(spanStart, left, right) - left;
                        const float b = std::clamp(x, left, right) - left;
                        if (b > a) {
                            addSpan(a, b, weight);
                            from = std::min(from, static_cast<int>(a));
                            to = std::max(to, static_cast<int>(b));
                        }
                    }
                }
            }
            if (from > to)
                continue;
            // The runs of whole pixels were written as where they start and end; they are summed in now.
            float run = 0;
            for (int x = from; x <= to; ++x) {
                run += runs[static_cast<std::size_t>(x)];
                row[static_cast<std::size_t>(x)] += run;
            }
            if (const int end = std::min(to + 1, clip.width); from < end)
                visit(y, clip.x + from, clip.x + end, row.data());
            std::fill(row.begin() + from, row.begin() + to + 1, 0.f);
            std::fill(runs.begin() + from, runs.begin() + to + 1, 0.f);
        }
    }

private:
    struct Edge {
        float x, top, bottom, slope;
        int winding;
    };

    void addSpan(float a, float b, float weight) {
        const int first = static_cast<int>(a);
        const int last = static_cast<int>(b);
        if (first == last) {
            row[static_cast<std::size_t>(first)] += (b - a) * weight;
            return;
        }
        row[static_cast<std::size_t>(first)] += (float(first + 1) - a) * weight;
        runs[static_cast<std::size_t>(first) + 1] += weight;
        runs[static_cast<std::size_t>(last)] -= weight;
        row[static_cast<std::size_t>(last)] += (b - float(last)) * weight;
    }

    PixelRect clip;
    std::vector<Edge> edges;
    std::vector<float> row;
    std::vector<float> runs; ///< how much more of each pixel on from there is covered than of the one before
    float top = INFINITY, bottom = -INFINITY;
};

/// The points of each subpath in pixels, curves cut into lines.
struct Polyline {
    std::vector<Vec2> points;
    bool isClosed = false;
};

std::vector<Polyline> flattened(const VectorPicture::Shape& shape, const Affine& toPixels) {
    std::vector<Polyline> lines;
    lines.reserve(shape.subpaths.size());
    for (const VectorPicture::Subpath& subpath : shape.subpaths) {
        Polyline& line = lines.emplace_back();
        line.isClosed = subpath.isClosed;
        const Vec2* point = &shape.points[static_cast<std::size_t>(subpath.first)];
        Vec2 from = toPixels.apply(point[0]);
        line.points.push_back(from);
        for (int i = 0; i < subpath.curves; ++i) {
            const Vec2 c1 = toPixels.apply(point[3 * i + 1]);
            const Vec2 c2 = toPixels.apply(point[3 * i + 2]);
            const Vec2 to = toPixels.apply(point[3 * i + 3]);
            // The distance from the lines to the curve is within 3/4 of its second differences over n squared.
            const float bend = std::max(lengthOf(from - c1 * 2.f + c2), lengthOf(c1 - c2 * 2.f + to));
            const float wanted = std::ceil(std::sqrt(0.75f * bend / flatness));
            const int pieces = wholeWithin(wanted, 1, 256);
            for (int k = 1; k < pieces; ++k) {
                const float t = float(k) / float(pieces);
                const float u = 1 - t;
                line.points.push_back(from * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) +
                                      to * (t * t * t));
            }
            line.points.push_back(to);
            from = to;
        }
    }
    return lines;
}

/// Outlines strokes as pieces that overlap: a box for each line, a wedge for each join, a cap for each open end.
class Stroker {
public:
    Stroker(Coverage& coverage, float width, const VectorPicture::Shape& shape)
        : coverage(coverage), half(width / 2), join(shape.join), cap(shape.cap), miterLimit(shape.miterLimit) {}

    void stroke(std::vector<Vec2> points, bool isClosed) {
        if (!(half > 0 && std::isfinite(half)))
            return;
        const auto same = [](Vec2 a, Vec2 b) { return lengthOf(a - b) < samePoint; };
        points.erase(std::unique(points.begin(), points.end(), same), points.end());
        if (isClosed && points.size() > 1 && same(points.front(), points.back()))
            points.pop_back();
        const std::size_t count = points.size();
        if (count == 1) {
            dot(points.front());
            return;
        }
        if (count < 2)
            return;
        const std::size_t segments = isClosed ? count : count - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const Vec2 from = points[i];
            const Vec2 to = points[(i + 1) % count];
            const Vec2 side = normalOf(to - from);
            coverage.addPiece(std::array{from + side, to + side, to - side, from - side});
        }
        for (std::size_t i = isClosed ? 0 : 1; i < (isClosed ? count : count - 1); ++i)
            joinAt(points[(i + count - 1) % count], points[i], points[(i + 1) % count]);
        if (!isClosed) {
            capAt(points[0], points[1]);
            capAt(points[count - 1], points[count - 2]);
        }
    }

private:
    Vec2 normalOf(Vec2 direction) const {
        const float length = lengthOf(direction);
        return length > 0 ? Vec2{-direction.y, direction.x} * (half / length) : Vec2{0};
    }

    void joinAt(Vec2 before, Vec2 at, Vec2 after) {
        const Vec2 in = at - before;
        const Vec2 out = after - at;
        const float turn = cross(in, out);
        const float inLength = lengthOf(in), outLength = lengthOf(out);
        if (inLength == 0 || outLength == 0)
            return;
        const float along = (in.x * out.x + in.y * out.y) / (inLength * outLength);
        if (std::abs(turn) <= 1e-6f * inLength * outLength && along > 0)
            return; // straight on
        // The outer side is away from the turn.
        const float side = turn > 0 ? -1.f : 1.f;
        const Vec2 a = at + normalOf(in) * side;
        const Vec2 b = at + normalOf(out) * side;
        if (join == VectorPicture::Join::Round) {
            arc(at, a - at, b - at, true);
            return;
        }
        // The miter's tip is as far out as 1 / cos(turn / 2) half widths.
        const float spread = std::sqrt(std::max(0.f, (1 + along) / 2));
        if (join == VectorPicture::Join::Miter && spread > 0 && 1 / spread <= miterLimit) {
            const Vec2 middle = normalizedOrZero((a - at) + (b - at)) * (half / spread);
            coverage.addPiece(std::array{at, a, at + middle, b});
            return;
        }
        coverage.addPiece(std::array{at, a, b});
    }

    void capAt(Vec2 end, Vec2 inward) {
        const Vec2 side = normalOf(end - inward);
        const Vec2 forward = normalizedOrZero(end - inward) * half;
        if (cap == VectorPicture::Cap::Square)
            coverage.addPiece(std::array{end + side, end + side + forward, end - side + forward, end - side});
        else if (cap == VectorPicture::Cap::Round)
            arc(end, side, -side, false, forward);
    }

    /// A line of no length shows only its cap.
    void dot(Vec2 at) {
        if (cap == VectorPicture::Cap::Round) {
            arc(at, {half, 0}, {-half, 0}, false, {0, half});
            arc(at, {-half, 0}, {half, 0}, false, {0, -half});
        } else if (cap == VectorPicture::Cap::Square) {
            coverage.addPiece(std::array{at + Vec2{-half, -half}, at + Vec2{half, -half}, at + Vec2{half, half},
                                         at + Vec2{-half, half}});
        }
    }

    /// A fan about `center` from `from` to `to`, both as far out as the half width: the shorter way round, or for a
    /// half circle the way `through` points.
    void arc(Vec2 center, Vec2 from, Vec2 to, bool isShorter, Vec2 through = {}) {
        const float start = std::atan2(from.y, from.x);
        float sweep = std::atan2(to.y, to.x) - start;
        if (isShorter) {
            if (sweep > pi)
                sweep -= 2 * pi;
            else if (sweep < -pi)
                sweep += 2 * pi;
        } else {
            sweep = cross(from, through) >= 0 ? pi : -pi;
        }
        const float step = 2 * std::acos(half / (half + roundness));
        const int pieces = wholeWithin(std::ceil(std::abs(sweep) / std::max(step, 1e-3f)), 1, 128);
        fan.clear();
        fan.push_back(center);
        for (int i = 0; i <= pieces; ++i) {
            const float angle = start + sweep * float(i) / float(pieces);
            fan.push_back(center + Vec2{std::cos(angle), std::sin(angle)} * half);
        }
        coverage.addPiece(fan);
    }

    Coverage& coverage;
    float half;
    VectorPicture::Join join;
    VectorPicture::Cap cap;
    float miterLimit;
    std::vector<Vec2> fan;
};

/// The part of the line from `from` to `to` inside `box`, as fractions of the way along it; empty if none.
std::pair<float, float> insideOf(Vec2 from, Vec2 to, const Rect& box) {
    float enter = 0, leave = 1;
    const Vec2 delta = to - from;
    const auto clip = [&](float towards, float room) { // keeps where towards * t <= room
        if (towards == 0)
            return room >= 0;
        const float t = room / towards;
        if (towards < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    };
    if (clip(-delta.x, from.x - box.x) && clip(delta.x, box.xMax() - from.x) && clip(-delta.y, from.y - box.y) &&
        clip(delta.y, box.yMax() - from.y))
        return {enter, leave};
    return {1, 0};
}

/// Cuts a line into the dashes of a pattern, in pixels. Only where the line crosses `visible` is it cut: elsewhere
/// the pattern is only counted on, so that a line far longer than the picture does not make dashes without end.
std::vector<Polyline> dashed(const Polyline& line, std::span<const float> pattern, float offset, const Rect& visible) {
    std::vector<Vec2> points = line.points;
    if (line.isClosed && !points.empty())
        points.push_back(points.front());
    float total = 0;
    for (const float length : pattern)
        total += length;
    std::vector<Polyline> dashes;
    if (!(total > 0) || points.size() < 2)
        return dashes;

    std::size_t index = 0;
    float remaining = 0; ///< of the current part of the pattern
    Polyline current;
    // Goes `phase` into the pattern, from its start.
    const auto placeAt = [&](float phase, Vec2 at) {
        phase = std::fmod(phase, total);
        if (phase < 0)
            phase += total;
        index = 0;
        while (index + 1 < pattern.size() && phase >= pattern[index]) {
            phase -= pattern[index];
            ++index;
        }
        remaining = std::max(0.f, pattern[index] - phase);
        if (index % 2 == 0)
            current.points.push_back(at);
    };
    const auto phaseNow = [&] {
        float phase = 0;
        for (std::size_t i = 0; i < index; ++i)
            phase += pattern[i];
        return phase + pattern[index] - remaining;
    };
    const auto endDash = [&](Vec2 at) {
        if (index % 2 == 0 && !current.points.empty()) {
            current.points.push_back(at);
            dashes.push_back(std::move(current));
        }
        current = {};
    };
    // Counts the pattern on by `length`, cutting nothing.
    const auto skip = [&](float length, Vec2 from, Vec2 to) {
        if (length <= 0)
            return;
        endDash(from);
        placeAt(phaseNow() + length, to);
    };
    // Cuts the dashes from `from` to `to`.
    const auto walk = [&](Vec2 from, Vec2 to) {
        float length = lengthOf(to - from);
        while (length > remaining) {
            const Vec2 cut = from + (to - from) * (remaining / length);
            if (index % 2 == 0) {
                current.points.push_back(cut);
                dashes.push_back(std::move(current));
                current = {};
            } else {
                current.points.push_back(cut);
            }
            length -= remaining;
            from = cut;
            index = (index + 1) % pattern.size();
            remaining = pattern[index];
        }
        remaining -= length;
        if (index % 2 == 0)
            current.points.push_back(to);
    };

    placeAt(offset, points[0]);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 from = points[i];
        const Vec2 to = points[i + 1];
        const float length = lengthOf(to - from);
        const auto [enter, leave] = insideOf(from, to, visible);
        if (enter > leave) {
            skip(length, from, to);
            continue;
        }
        const Vec2 in = from + (to - from) * enter;
        const Vec2 out = from + (to - from) * leave;
        skip(length * enter, from, in);
        walk(in, out);
        skip(length * (1 - leave), out, to);
    }
    if (index % 2 == 0 && current.points.size() > 1)
        dashes.push_back(std::move(current));
    return dashes;
}

/// Colours from 0 to 1 along a gradient, premultiplied, for one paint's opacity.
class ColorRamp {
public:
    static constexpr int steps = 256;

    ColorRamp(const std::vector<VectorPicture::Stop>& stops, float opacity) {
        for (int i = 0; i < steps; ++i) {
            const float t = float(i) / (steps - 1);
            Color color = stops.front().color;
            if (t >= stops.back().offset) {
                color = stops.back().color;
            } else if (t > stops.front().offset) {
                std::size_t next = 1;
                while (next < stops.size() && stops[next].offset < t)
                    ++next;
                const VectorPicture::Stop& a = stops[next - 1];
                const VectorPicture::Stop& b = stops[std::min(next, stops.size() - 1)];
                color = lerp(a.color, b.color, b.offset > a.offset ? (t - a.offset) / (b.offset - a.offset) : 1);
            }
            const float alpha = color.a * opacity;
            colors[static_cast<std::size_t>(i)] = {color.r * alpha, color.g * alpha, color.b * alpha, alpha};
        }
    }

    const Color& at(float t) const {
        return colors[static_cast<std::size_t>(wholeWithin(t * (steps - 1) + 0.5f, 0, steps - 1))];
    }

private:
    std::array<Color, steps> colors{};
};

/// Where a pixel falls along a gradient, from 0 to 1 with the spread applied.
class GradientPlace {
public:
    GradientPlace(const VectorPicture::Gradient& gradient, const VectorPicture::Shape& shape, const Affine& toPixels)
        : isRadial(gradient.isRadial), spread(gradient.spread), start(gradient.start), center(gradient.center),
          focus(gradient.focus), radius(gradient.radius) {
        if (!gradient.inUserSpace) {
            // Fractions of the box place the points; the radius is a fraction of the box's diagonal over the root
            // of two, so that a round gradient stays round in a box that is not square.
            const Rect& box = shape.ownBounds;
            const auto place = [&](Vec2 fraction) { return box.min() + fraction * box.size(); };
            start = place(gradient.start);
            const Vec2 end = place(gradient.end);
            center = place(gradient.center);
            focus = place(gradient.focus);
            radius *= std::sqrt((box.width * box.width + box.height * box.height) / 2);
            along = end - start;
        } else {
            along = gradient.end - gradient.start;
        }
        fromPixels = (toPixels * shape.transform * gradient.transform).inverse();
        const float lengthSquared = along.x * along.x + along.y * along.y;
        along = lengthSquared > 0 ? along / lengthSquared : Vec2{0};
        // A focus on or past the edge is drawn just inside it.
        const Vec2 off = focus - center;
        if (lengthOf(off) > radius * 0.99f)
            focus = center + normalizedOrZero(off) * (radius * 0.99f);
    }

    float at(Vec2 pixel) const {
        const Vec2 p = fromPixels.apply(pixel);
        float t = 0;
        if (!isRadial) {
            t = (p.x - start.x) * along.x + (p.y - start.y) * along.y;
        } else if (radius > 0) {
            // The circle through p whose centre and radius run from the focus (0) to the whole circle (1).
            const Vec2 d = p - focus;
            const Vec2 e = center - focus;
            const float a = e.x * e.x + e.y * e.y - radius * radius;
            const float b = d.x * e.x + d.y * e.y;
            const float c = d.x * d.x + d.y * d.y;
            t = (b - std::sqrt(std::max(0.f, b * b - a * c))) / a;
        } else {
            t = 1;
        }
        switch (spread) {
        case VectorPicture::Spread::Pad: return clamp01(t);
        case VectorPicture::Spread::Repeat: return t - std::floor(t);
        case VectorPicture::Spread::Reflect: {
            const float folded = std::abs(t - 2 * std::floor(t / 2));
            return folded > 1 ? 2 - folded : folded;
        }
        }
        return clamp01(t);
    }

private:
    bool isRadial;
    VectorPicture::Spread spread;
    Vec2 start, center, focus;
    float radius;
    Vec2 along{0};
    Affine fromPixels;
};

std::uint8_t toByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value * 255 + 0.5f, 0.f, 255.f));
}

void blend(Rgba8& pixel, const Color& color, float coverage) {
    constexpr float fromByte = 1.f / 255;
    const float alpha = color.a * coverage;
    const float keep = (1 - alpha) * fromByte;
    pixel = {toByte(color.r * coverage + float(pixel.r) * keep), toByte(color.g * coverage + float(pixel.g) * keep),
             toByte(color.b * coverage + float(pixel.b) * keep), toByte(alpha + float(pixel.a) * keep)};
}

void paint(Bitmap& bitmap, Coverage& coverage, bool isEvenOdd, const VectorPicture::Paint& paint, float opacity,
           const VectorPicture& picture, const VectorPicture::Shape& shape, const Affine& toPixels, int clipX) {
    if (paint.kind == VectorPicture::Paint::Kind::Solid) {
        const Color& c = paint.color;
        const float alpha = c.a * opacity;
        const Color color{c.r * alpha, c.g * alpha, c.b * alpha, alpha};
        // Where an opaque colour covers a pixel whole, it is the pixel.
        const std::optional<Rgba8> whole =
            alpha >= 1 ? std::optional(Rgba8{toByte(color.r), toByte(color.g), toByte(color.b), 255}) : std::nullopt;
        coverage.fill(isEvenOdd, [&](int y, int from, int to, const float* row) {
            Rgba8* pixels = &bitmap.at(0, y);
            for (int x = from; x < to; ++x) {
                const float amount = row[x - clipX];
                if (amount >= 0.9999f && whole)
                    pixels[x] = *whole;
                else if (amount > 0)
                    blend(pixels[x], color, std::min(amount, 1.f));
            }
        });
        return;
    }
    const VectorPicture::Gradient& gradient = picture.gradients()[static_cast<std::size_t>(paint.gradient)];
    const ColorRamp ramp(gradient.stops, opacity);
    // Gradients are sampled at the top left corners of the pixels, as the art has always been drawn.
    const GradientPlace place(gradient, shape, toPixels);
    coverage.fill(isEvenOdd, [&](int y, int from, int to, const float* row) {
        for (int x = from; x < to; ++x) {
            if (const float amount = std::min(row[x - clipX], 1.f); amount > 0)
                blend(bitmap.at(x, y), ramp.at(place.at({float(x), float(y)})), amount);
        }
    });
}

bool paints(const VectorPicture::Paint& paint, float opacity) {
    return paint.kind != VectorPicture::Paint::Kind::None && opacity > 0;
}

} // namespace

Bitmap VectorPicture::rasterise(int width, int height, const Affine& toPixels, int margin) const {
    margin = std::max(margin, 0);
    if (width <= 0 || height <= 0)
        return {};
    Bitmap bitmap(width + 2 * margin, height + 2 * margin);
    const PixelRect clip{margin, margin, width, height};
    const Affine toBitmap = Affine::translation(Vec2(float(margin))) * toPixels;
    for (const Shape& shape : shapes_) {
        const bool isFilled = paints(shape.fill, shape.fillOpacity);
        const bool isStroked = paints(shape.stroke, shape.strokeOpacity);
        if (!isFilled && !isStroked)
            continue;
        const std::vector<Polyline> lines = flattened(shape, toBitmap);
        if (isFilled) {
            Coverage coverage(clip);
            for (const Polyline& line : lines)
                coverage.addPolygon(line.points);
            paint(bitmap, coverage, shape.isEvenOdd, shape.fill, shape.fillOpacity, *this, shape, toBitmap, clip.x);
        }
        if (isStroked) {
            const float scale = averageScale(toBitmap * shape.transform);
            Coverage coverage(clip);
            Stroker stroker(coverage, shape.strokeWidth * scale, shape);
            std::vector<float> pattern = shape.dashes;
            float patternLength = 0;
            for (float& length : pattern)
                patternLength += length *= scale;
            if (patternLength < 1.f / 16)
                pattern.clear(); // dashes finer than a pixel can show are drawn as the line they make
            // Dashes are cut only where they can be seen: a stroke reaches no further than this from its line.
            const float reach = shape.strokeWidth * scale * std::max(shape.miterLimit, 1.5f) + 1;
            const Rect visible{float(clip.x) - reach, float(clip.y) - reach, float(clip.width) + 2 * reach,
                               float(clip.height) + 2 * reach};
            for (const Polyline& line : lines) {
                if (pattern.empty()) {
                    stroker.stroke(line.points, line.isClosed);
                    continue;
                }
                for (const Polyline& dash : dashed(line, pattern, shape.dashOffset * scale, visible))
                    stroker.stroke(dash.points, false);
            }
            paint(bitmap, coverage, false, shape.stroke, shape.strokeOpacity, *this, shape, toBitmap, clip.x);
        }
    }
    return bitmap;
}

Bitmap VectorPicture::rasterise(int margin) const {
    return rasterise(wholeWithin(std::ceil(size_.x), 0, largestSide), wholeWithin(std::ceil(size_.y), 0, largestSide),
                     Affine(), margin);
}

} // namespace Engine
