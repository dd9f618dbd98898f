// A bitmap font (.fnt, the BMFont text format); its pages are looked for beside the test font, so
// "test.png" loads. A font that reads is asked for glyphs and kernings of the input's own text.

#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/render/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    static const std::string where = std::string(QUORRIDOR_FIXTURES_DIR) + "/labels/fuzz.fnt";
    const std::string contents = fuzzsupport::text(data, size);
    engine::BMFont* font = engine::BMFont::createWithContents(contents, where);
    if (font) {
        std::vector<uint32_t> codes = engine::decodeUtf8(contents);
        if (codes.size() > 256) codes.resize(256);
        uint32_t previous = 0;
        for (uint32_t code : codes) {
            const engine::BMFontGlyph* glyph = font->getGlyph(code);
            if (glyph && (glyph->page < 0 || static_cast<size_t>(glyph->page) >= font->getPageCount()))
                std::abort();  // a glyph on a page the font does not have
            if (glyph) (void)font->getPageTexture(glyph->page);
            (void)font->getKerning(previous, code);
            (void)font->noteMissingGlyph(code);
            previous = code;
        }
    }
    engine::AutoreleasePool::getInstance()->drain();
    return 0;
}
