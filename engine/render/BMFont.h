#pragma once
// Bitmap fonts in the AngelCode BMFont text format (.fnt) with PNG pages, and the cache that keeps
// each parsed font and its page textures for the life of the game, so the HUD, the menu and every
// dialog share one copy of "Tips.fnt" or "Menu.fnt".
//
// Metrics are kept in the font's pixels; labels divide them by the content scale factor.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

// One character of a bitmap font: where it lies on its page and how it sits on the line, in pixels.
struct BMFontGlyph {
    uint32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;  // from the top of the line down to the glyph's top
    int xadvance = 0;
    int page = 0;
};

// A parsed .fnt file with its page textures.
class BMFont : public Ref {
public:
    // Parses the .fnt text; pages are resolved relative to `fntPath`'s folder. Null (after one log
    // line naming the file) when the text is malformed or a page cannot be loaded.
    static BMFont* createWithContents(const std::string& contents, const std::string& fntPath);
    ~BMFont() override;

    const std::string& getPath() const { return _path; }
    const std::string& getFace() const { return _face; }
    int getLineHeight() const { return _lineHeight; }
    int getBase() const { return _base; }
    int getScaleW() const { return _scaleW; }
    int getScaleH() const { return _scaleH; }

    // Null when the font has no glyph for the code point.
    const BMFontGlyph* getGlyph(uint32_t codePoint) const;
    // Extra advance (usually negative) between two characters, in pixels.
    int getKerning(uint32_t first, uint32_t second) const;
    size_t getPageCount() const { return _pages.size(); }
    Texture2D* getPageTexture(int page) const;

    // True the first time a code point is reported missing, so a text drawn every frame logs once.
    bool noteMissingGlyph(uint32_t codePoint);

private:
    BMFont() = default;
    bool parse(const std::string& contents);
    bool loadPages(const std::vector<std::string>& files);

    std::string _path;
    std::string _face;
    int _lineHeight = 0;
    int _base = 0;
    int _scaleW = 0;
    int _scaleH = 0;
    std::unordered_map<uint32_t, BMFontGlyph> _glyphs;
    std::unordered_map<uint64_t, int> _kernings;
    std::vector<Texture2D*> _pages;  // retained
    std::unordered_set<uint32_t> _reportedMissing;
};

// The fonts loaded so far, by full path. A file that failed to load is remembered too, so it is
// reported once rather than every time a screen asks for it.
class BMFontCache {
public:
    static BMFontCache* getInstance();

    // The font for a name found through the search paths (or a path); null when missing or broken.
    // The cache keeps the font; callers retain it if they keep it.
    BMFont* getFont(const std::string& fntFile);
    // Forgets every font and every remembered failure (tests, or after resources change).
    void purge();
    size_t size() const { return _fonts.size(); }

private:
    BMFontCache() = default;
    std::unordered_map<std::string, BMFont*> _fonts;  // retained
    std::unordered_set<std::string> _failed;
};

// Decodes UTF-8 into code points. A malformed byte sequence gives U+FFFD for each bad byte, so
// broken text shows as missing glyphs instead of shifting the rest of the line.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
