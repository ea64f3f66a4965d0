#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vorla::checks {

// A game's font file at one pixel size, measuring texts as the game lays out a line: the
// advances of its glyphs summed, without kerning or shaping. Read through Qt's QRawFont from
// the file's bytes, never from the system's fonts; the advances of the Basic Multilingual
// Plane are taken once, so measuring is a table look-up and may run on any thread.
class GameFont {
public:
    // The font in `bytes` (TrueType or OpenType) at `pixelSize`; nothing when Qt reads no
    // font from them. Needs a QGuiApplication (FontGraphics).
    static std::shared_ptr<const GameFont> FromBytes(const std::string& bytes, double pixelSize);
    ~GameFont();
    GameFont(const GameFont&) = delete;
    GameFont& operator=(const GameFont&) = delete;

    double PixelSize() const { return pixelSize_; }
    // Whether the font has a glyph for the character.
    bool Has(char32_t character) const;
    // The width in pixels of the widest line of UTF-8 `text` (lines split as entries break
    // them: LF, CR LF, CR, the literal "\n"); a character without a glyph adds nothing.
    double WidestLine(std::string_view text) const;
    // The width of a text as pixels the limit counts: the widest line rounded up.
    long long PixelWidth(std::string_view text) const;

private:
    struct Glyphs;
    GameFont(std::unique_ptr<Glyphs> glyphs, double pixelSize);
    double Advance(char32_t character) const;
    double LineWidth(std::string_view line) const;

    std::unique_ptr<Glyphs> glyphs_;
    double pixelSize_;
};

// Qt's graphics for reading fonts in a program that runs none: a QGuiApplication on the
// offscreen platform (unless QT_QPA_PLATFORM names another), so that vorla-strings measures
// without a display. Nothing when the program has a QGuiApplication already.
class FontGraphics {
public:
    FontGraphics();
    ~FontGraphics();
    FontGraphics(const FontGraphics&) = delete;
    FontGraphics& operator=(const FontGraphics&) = delete;

private:
    struct Application;
    std::unique_ptr<Application> application_;
};

// Whether fonts can be read now: a QGuiApplication runs.
bool FontsReadable();

}  // namespace vorla::checks
