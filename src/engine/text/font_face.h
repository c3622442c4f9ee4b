#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// One glyph of shaped text. Lengths are in ems, so a shaping holds at every size.
struct ShapedGlyph {
    std::uint32_t index = 0;
    int character = 0; // the first character it stands for
    float advance = 0;
    float offsetX = 0;
    float offsetY = 0;
};

/// The coverage of one glyph, top row first.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0; // pixels from the pen to the first column
    int top = 0;  // pixels from the baseline up to the first row
    std::vector<std::uint8_t> coverage;
};

/// One font file: which characters it has, how they join into glyphs and what these look like.
class FontFace {
public:
    /// Throws a `FormatException` when the bytes are not a scalable font.
    explicit FontFace(std::string fileBytes);
    ~FontFace();

    /// Equal for faces made from the same file.
    std::uint32_t id() const { return id_; }
    bool has(char32_t character) const;

    /// In ems.
    float lineHeight() const;
    float capHeight() const;

    /// Appends the glyphs of `text[begin, end)`, left to right.
    void shape(std::u32string_view text, int begin, int end, std::vector<ShapedGlyph>& glyphs) const;

    /// The glyph at `pixelSize` pixels per em, grown by `outline` pixels all round and moved `shift` pixels right.
    GlyphBitmap rasterise(std::uint32_t glyph, int pixelSize, float outline, float shift) const;

    /// Rasterises the glyphs of one face as `FontFace::rasterise` does, pixel for pixel, on whichever thread calls it;
    /// calls take turns. It holds the font's bytes itself, so it can outlive the face.
    class Rasteriser {
    public:
        explicit Rasteriser(std::shared_ptr<const std::string> fileBytes);
        ~Rasteriser();

        GlyphBitmap rasterise(std::uint32_t glyph, int pixelSize, float outline, float shift);

    private:
        struct Libraries;
        std::unique_ptr<Libraries> libraries;
    };

    /// A rasteriser of this face for another thread than the one that draws, made on the first call.
    std::shared_ptr<Rasteriser> sharedRasteriser() const;

private:
    struct Libraries;
    std::uint32_t id_;
    std::unique_ptr<Libraries> libraries;
};

} // namespace Engine
