/*
 * Shapes text with HarfBuzz and rasterises glyphs with FreeType, both reading the same font bytes
 * in memory. `shape` turns a stretch of text into glyph indices and offsets in ems, and keeps the
 * results by text and range; `rasterise` later takes such an index and a pixel size and returns
 * coverage. A `Rasteriser` shares the bytes but opens a FreeType face of its own behind a mutex,
 * so it can work beside the thread that uses the `FontFace`.
 */
#include "engine/text/font_face.h"

#include "core/errors.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace Engine {
namespace {

template <auto release>
struct Releaser {
    void operator()(auto* pointer) const { release(pointer); }
};

// FreeType and HarfBuzz handles are pointer types already, so the pointer is stripped before
// `unique_ptr` adds its own.
template <class T, auto release>
using Owned = std::unique_ptr<std::remove_pointer_t<T>, Releaser<release>>;
using OwnedGlyph = Owned<FT_Glyph, FT_Done_Glyph>;

FT_Pos toFixed(float pixels) {
    // FreeType counts in 64ths of a pixel, so 1.5 pixels become 96.
    return std::lround(pixels * 64);
}

/// Runs one of FreeType's operations that replace a glyph by another.
bool replace(OwnedGlyph& glyph, auto operation) {
    // On success the operation destroys the old glyph and writes the new one into `raw`; on
    // failure `raw` still holds the old one. Giving up ownership first and taking back whatever is
    // there frees each glyph once either way.
    FT_Glyph raw = glyph.release();
    const FT_Error error = operation(&raw);
    glyph.reset(raw);
    return error == 0;
}

GlyphBitmap render(OwnedGlyph glyph) {
    if (!replace(glyph, [](FT_Glyph* raw) { return FT_Glyph_To_Bitmap(raw, FT_RENDER_MODE_NORMAL, nullptr, true); }))
        return {};
    const auto& rendered = *reinterpret_cast<FT_BitmapGlyph>(glyph.get());
    const FT_Bitmap& source = rendered.bitmap;
    GlyphBitmap bitmap{int(source.width), int(source.rows), rendered.left, rendered.top};
    bitmap.coverage.resize(std::size_t(source.width) * source.rows);
    // Rows are copied one by one because FreeType's rows lie `pitch` bytes apart, which can be
    // more than the width, while `coverage` is packed. The width test keeps an empty bitmap from
    // being indexed.
    for (int row = 0; row < bitmap.height && bitmap.width > 0; ++row)
        std::copy_n(source.buffer + std::ptrdiff_t{row} * source.pitch, bitmap.width,
                    &bitmap.coverage[std::size_t(row) * std::size_t(bitmap.width)]);
    return bitmap;
}

/// Adds the coverage of `inner` to `outer`, which contains it.
void merge(GlyphBitmap& outer, const GlyphBitmap& inner) {
    for (int y = 0; y < inner.height; ++y) {
        for (int x = 0; x < inner.width; ++x) {
            // Both bitmaps are placed from the same pen and baseline. `top` counts upwards while
            // rows count down, so the vertical difference is the other way round: with tops of 12
            // outside and 10 inside, inner row 0 falls on outer row 2.
            const int column = x + inner.left - outer.left;
            const int row = y + outer.top - inner.top;
            if (column < 0 || column >= outer.width || row < 0 || row >= outer.height)
                continue;
            std::uint8_t& value = outer.coverage[row * outer.width + column];
            // Partly covered edge pixels add up, and the sum is held at 255: 200 and 100 give 255
            // rather than wrapping to 44.
            value = std::uint8_t(std::min(255, value + inner.coverage[y * inner.width + x]));
        }
    }
}

/// FreeType's side of a face: enough to measure and rasterise its glyphs. It is not for two threads at once.
struct FreeTypeFace {
    /// Throws a `FormatException` when the bytes are not a scalable font; they must outlive it.
    explicit FreeTypeFace(const std::string& bytes) {
        FT_Library library = nullptr;
        FT_Face opened = nullptr;
        FT_Stroker newStroker = nullptr;
        const bool isOpen = FT_Init_FreeType(&library) == 0 && FT_Stroker_New(library, &newStroker) == 0 &&
                            FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                               FT_Long(bytes.size()), 0, &opened) == 0;
        // The handles are handed over before the check, so that the throw below releases whatever
        // did open; those still null are passed over.
        freeType.reset(library);
        stroker.reset(newStroker);
        face.reset(opened);
        // `isOpen` has to be tested first, since the other tests read through `opened`. A zero
        // `units_per_EM` is refused because `FontFace` divides by it.
        if (!isOpen || !FT_IS_SCALABLE(opened) || opened->units_per_EM == 0)
            throw ZuEngine::FormatException("The file is not a scalable font");
    }

    // Copies the glyph out of the face's slot and leaves the slot as it was, so `rasterise` can
    // take one copy for the body and another for the stroke.
    OwnedGlyph copyLoadedGlyph() const {
        FT_Glyph glyph = nullptr;
        FT_Get_Glyph(face->glyph, &glyph);
        return OwnedGlyph(glyph);
    }

    GlyphBitmap rasterise(std::uint32_t glyph, int pixelSize, float outline, float shift) const {
        // A width of 0 means the same as the height. Embedded bitmaps are refused so that there is
        // an outline to move and stroke; a glyph without points, such as a space, gives an empty
        // bitmap.
        if (FT_Set_Pixel_Sizes(face.get(), 0, pixelSize) != 0 ||
            FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->outline.n_points == 0)
            return {};
        // Moving the outline in the slot, before either copy is taken, shifts body and stroke
        // alike. A shift of 0.25 pixels is 16 units.
        FT_Outline_Translate(&face->glyph->outline, toFixed(shift), 0);

        GlyphBitmap body = render(copyLoadedGlyph());
        if (outline <= 0)
            return body;

        // The whole stroke plus the body, since the outer border alone turns small counters inside out.
        FT_Stroker_Set(stroker.get(), toFixed(outline), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        OwnedGlyph stroked = copyLoadedGlyph();
        // A glyph that cannot be stroked is still returned, without its outline.
        if (!replace(stroked, [&](FT_Glyph* raw) { return FT_Glyph_Stroke(raw, stroker.get(), true); }))
            return body;
        GlyphBitmap grown = render(std::move(stroked));
        merge(grown, body);
        return grown;
    }

    // The face goes before the library that made it.
    Owned<FT_Library, FT_Done_FreeType> freeType;
    Owned<FT_Face, FT_Done_Face> face;
    Owned<FT_Stroker, FT_Stroker_Done> stroker;
};

/// A shaped run: the whole text it was shaped in, since shaping looks at the letters round it, and where it lies.
struct RunKey {
    std::u32string_view text;
    int begin;
    int end;

    bool operator==(const RunKey&) const = default;
};

// Owns its text, as a kept run outlives the caller's string; `RunKey` only borrows, so a lookup
// copies nothing.
struct StoredRun {
    std::u32string text;
    int begin;
    int end;
};

// `is_transparent`, here and in `RunEqual`, lets the map be searched with a `RunKey`. A stored run
// is hashed through the same key, since the two forms must hash alike to be found.
struct RunHash {
    using is_transparent = void;
    std::size_t operator()(const RunKey& key) const {
        return std::hash<std::u32string_view>{}(key.text) ^ (std::size_t(key.begin) * 0x9E3779B97F4A7C15u) ^
               (std::size_t(key.end) << 32);
    }
    std::size_t operator()(const StoredRun& run) const { return (*this)(RunKey{run.text, run.begin, run.end}); }
};

struct RunEqual {
    using is_transparent = void;
    static RunKey keyOf(const RunKey& key) { return key; }
    static RunKey keyOf(const StoredRun& run) { return {run.text, run.begin, run.end}; }
    bool operator()(const auto& a, const auto& b) const { return keyOf(a) == keyOf(b); }
};

/// Copies of a list's row show the same labels, and a label often comes back to a text it had.
constexpr std::size_t mostRunsKept = 4096;

} // namespace

// `bytes` must stay declared before `freeType`: the face reads from them for as long as it lives,
// so they are made first and destroyed last.
struct FontFace::Libraries {
    explicit Libraries(std::string fileBytes)
        : bytes(std::make_shared<const std::string>(std::move(fileBytes))), freeType(*bytes) {}

    std::shared_ptr<const std::string> bytes;
    FreeTypeFace freeType;
    Owned<hb_font_t*, hb_font_destroy> shaper;
    Owned<hb_buffer_t*, hb_buffer_destroy> buffer;
    float emsPerUnit = 0;
    float capHeight = 0;
    std::shared_ptr<Rasteriser> shared;
    std::unordered_map<StoredRun, std::vector<ShapedGlyph>, RunHash, RunEqual> runs;
};

struct FontFace::Rasteriser::Libraries {
    explicit Libraries(std::shared_ptr<const std::string> fileBytes) : bytes(std::move(fileBytes)), freeType(*bytes) {}

    std::shared_ptr<const std::string> bytes;
    FreeTypeFace freeType;
    std::mutex turn;
};

// `id_` is declared before `libraries` and so is set first; the other way round the hash would be
// taken of a string already moved from.
FontFace::FontFace(std::string fileBytes)
    : id_(std::uint32_t(std::hash<std::string>{}(fileBytes))),
      libraries(std::make_unique<Libraries>(std::move(fileBytes))) {
    Libraries& l = *libraries;
    // HarfBuzz counts references, so the font keeps the blob and the tables alive after these two
    // locals let go.
    const Owned<hb_blob_t*, hb_blob_destroy> blob(
        hb_blob_create(l.bytes->data(), unsigned(l.bytes->size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const Owned<hb_face_t*, hb_face_destroy> tables(hb_face_create(blob.get(), 0));
    l.shaper.reset(hb_font_create(tables.get()));
    l.buffer.reset(hb_buffer_create());

    const FT_Face face = l.freeType.face.get();
    l.emsPerUnit = 1.0f / float(face->units_per_EM);
    // Unscaled loading needs no pixel size and measures in font units: a capital 700 units high in
    // a face of 1000 units per em gives 0.7 em. If the load fails, 0.7 is assumed.
    const bool hasCapital = FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) == 0;
    l.capHeight = hasCapital ? float(face->glyph->metrics.horiBearingY) * l.emsPerUnit : 0.7f;
}

FontFace::~FontFace() = default;

bool FontFace::has(char32_t character) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(libraries->shaper.get(), character, &glyph);
}

float FontFace::lineHeight() const {
    return float(libraries->freeType.face->height) * libraries->emsPerUnit;
}
float FontFace::capHeight() const {
    return libraries->capHeight;
}

void FontFace::shape(std::u32string_view text, int begin, int end, std::vector<ShapedGlyph>& glyphs) const {
    // Without ligatures every letter can be coloured, hidden and stepped over by itself.
    constexpr hb_feature_t noLigatures{HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};

    Libraries& l = *libraries;
    if (const auto known = l.runs.find(RunKey{text, begin, end}); known != l.runs.end()) {
        glyphs.insert(glyphs.end(), known->second.begin(), known->second.end());
        return;
    }

    hb_buffer_t* buffer = l.buffer.get();
    // Clearing also drops the direction, language and script of the last run, so they are set anew
    // for each one.
    hb_buffer_clear_contents(buffer);
    // The whole text is passed with the range inside it, so clusters count from the start of
    // `text`: in a run with `begin` 3 the first letter is character 3, not 0.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), int(text.size()), begin,
                        end - begin);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer, hb_language_from_string("en", 2));
    // Fills in only what is still unset, here the script, which it takes from the letters.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(l.shaper.get(), buffer, &noLigatures, 1);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    // The font was given no scale, so HarfBuzz answers in font units: an advance of 600 at 1000
    // units per em becomes 0.6.
    const float scale = l.emsPerUnit;
    std::vector<ShapedGlyph> run;
    run.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        run.push_back({infos[i].codepoint, int(infos[i].cluster), float(positions[i].x_advance) * scale,
                       float(positions[i].x_offset) * scale, float(positions[i].y_offset) * scale});
    // The caller's copy is made before the run is moved into the store.
    glyphs.insert(glyphs.end(), run.begin(), run.end());
    // A full store is emptied at once rather than entry by entry; texts still in use are shaped
    // again when next asked for.
    if (l.runs.size() >= mostRunsKept)
        l.runs.clear();
    l.runs.emplace(StoredRun{std::u32string(text), begin, end}, std::move(run));
}

// Takes no lock, though it changes the face's size, glyph slot and stroker despite being `const`.
// Calls on one `FontFace` must not overlap; another thread uses `sharedRasteriser`.
GlyphBitmap FontFace::rasterise(std::uint32_t glyph, int pixelSize, float outline, float shift) const {
    return libraries->freeType.rasterise(glyph, pixelSize, outline, shift);
}

// The first call stores the rasteriser without a lock, so it belongs to the thread that uses the
// face. The font's bytes are shared, not copied.
std::shared_ptr<FontFace::Rasteriser> FontFace::sharedRasteriser() const {
    if (!libraries->shared)
        libraries->shared = std::make_shared<Rasteriser>(libraries->bytes);
    return libraries->shared;
}

FontFace::Rasteriser::Rasteriser(std::shared_ptr<const std::string> fileBytes)
    : libraries(std::make_unique<Libraries>(std::move(fileBytes))) {}

FontFace::Rasteriser::~Rasteriser() = default;

GlyphBitmap FontFace::Rasteriser::rasterise(std::uint32_t glyph, int pixelSize, float outline, float shift) {
    // Held for the whole call, because size, loaded glyph and stroker settings all live in the one
    // face and have to stay put until the bitmap is copied out.
    const std::scoped_lock lock(libraries->turn);
    return libraries->freeType.rasterise(glyph, pixelSize, outline, shift);
}

} // namespace Engine
