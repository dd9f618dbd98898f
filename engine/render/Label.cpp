/*
 * Turns a string into textured quads in one of two ways, chosen by _kind: a bitmap-font label
 * places one quad per visible glyph on the font's page textures, a system-font label has its whole
 * text rendered into one texture. The init functions and the setters that affect layout end in
 * updateContent, which reads the content scale factor, works in pixels and stores points. Drawing
 * and the getters for glyphs, texture and line count first redo the layout if that factor has
 * changed. Colour and opacity enter only at draw time, so changing them needs no new layout.
 */
#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/BMFont.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SystemFont.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

float alignFraction(TextHAlignment a) {
    return a == TextHAlignment::LEFT ? 0.0f : a == TextHAlignment::CENTER ? 0.5f : 1.0f;
}

float alignFraction(TextVAlignment a) {
    return a == TextVAlignment::TOP ? 0.0f : a == TextVAlignment::CENTER ? 0.5f : 1.0f;
}

// 255 is the neutral value and the division rounds down: 128 times 128 gives 16384 / 255 = 64.
uint8_t mul(uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(unsigned(x) * y / 255);
}

// Layout divides by this factor to get from pixels back to points, so a zero or negative factor is
// replaced by 1.
float currentScale() {
    float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

// A bitmap-font line under construction: its characters (those the font has) and its width.
using CodePoints = std::vector<uint32_t>;

// The width of a line in font pixels: the pen after its last character that is not a space, or the
// right edge of a glyph reaching further.
int lineWidth(const BMFont& font, const CodePoints& line) {
    // Each character must have a glyph in the font; layoutBMFont filters the text to ensure it. A
    // previous of -1 means there is no left neighbour to kern with.
    int pen = 0, width = 0, previous = -1;
    for (uint32_t cp : line) {
        const BMFontGlyph* g = font.getGlyph(cp);
        if (previous >= 0) pen += font.getKerning(uint32_t(previous), cp);
        // Spaces move the pen but leave the width alone, so they count only once a visible
        // character follows. With advances of 10 for a letter and 4 for a space, "a " measures 10
        // and "a a" measures 24, before kerning.
        if (cp != ' ') {
            width = std::max(width, pen + g->xadvance);
            if (g->width > 0) width = std::max(width, pen + g->xoffset + g->width);
        }
        pen += g->xadvance;
        previous = int(cp);
    }
    return width;
}

void trimTrailingSpaces(CodePoints& line) {
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
}

// Greedy wrap at spaces. maxWidth <= 0 keeps the paragraph on one line.
void wrapParagraph(const BMFont& font, const CodePoints& paragraph, float maxWidth,
                   std::vector<CodePoints>& out) {
    // Text that fits is passed on untouched, trailing spaces included. An empty paragraph also
    // ends here and yields one empty line, which preserves blank lines.
    if (maxWidth <= 0.0f || lineWidth(font, paragraph) <= maxWidth) {
        out.push_back(paragraph);
        return;
    }
    // Every space ends a word, so "a  b" splits into "a", an empty word and "b". The empty words
    // let the loop below restore the exact number of spaces.
    std::vector<CodePoints> words(1);
    for (uint32_t cp : paragraph) {
        if (cp == ' ')
            words.emplace_back();
        else
            words.back().push_back(cp);
    }
    CodePoints line;
    bool started = false;
    for (const CodePoints& word : words) {
        if (started) {
            CodePoints candidate = line;
            candidate.push_back(' ');
            candidate.insert(candidate.end(), word.begin(), word.end());
            // The whole candidate is measured again because kerning and overhanging glyphs affect
            // the sum. With a limit of 100, a line of 60, a space of 5 and a word of 40 come to
            // 105 and break before the word.
            if (lineWidth(font, candidate) <= maxWidth) {
                line = std::move(candidate);
                continue;
            }
            trimTrailingSpaces(line);
            out.push_back(line);
            started = false;
            // An empty word adds only a trailing space, which has no width, so it fails to fit
            // only after a single word that is itself too wide. Starting a line with it would
            // indent the next word.
            if (word.empty()) continue;  // a run of spaces at the break
        }
        // The first word of a line is taken without measuring, which is how an overlong word gets
        // its own line.
        line = word;
        started = true;
    }
    if (started) out.push_back(line);
}

}  // namespace

Label::Label() = default;

Label::~Label() {
    ENGINE_SAFE_RELEASE(_font);
    ENGINE_SAFE_RELEASE(_texture);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth, const Vec2& imageOffset) {
    // The label joins the autorelease pool only after init succeeds; a failed one is deleted
    // directly and must not be in the pool.
    auto* label = new Label();
    if (!label->initWithBMFont(fntFile, text, hAlignment, maxLineWidth, imageOffset)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->initWithSystemFont(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

void Label::initCommon() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                           float maxLineWidth, const Vec2& imageOffset) {
    if (!Node::init()) return false;
    BMFont* font = BMFontCache::getInstance()->getFont(fntFile);
    if (!font) return false;
    font->retain();
    _font = font;
    _fntPath = font->getPath();
    _kind = Kind::BMFONT;
    _text = text;
    _hAlignment = hAlignment;
    _maxLineWidth = std::max(0.0f, maxLineWidth);
    _imageOffset = imageOffset;
    initCommon();
    updateContent();
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    // Set before updateContent runs, because the default kind is BMFONT and would send the layout
    // to a font that is null here.
    _kind = Kind::SYSTEM_FONT;
    _text = text;
    _systemFontName = fontName;
    // A size of zero or less becomes 12 points here, whereas setSystemFontSize ignores such a
    // value and keeps the current size.
    _systemFontSize = fontSize > 0.0f ? fontSize : 12.0f;
    _dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    initCommon();
    updateContent();
    return true;
}

// ---- settings ------------------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setHorizontalAlignment(hAlignment);
}

// The other alignment setters all pass through here, so changing both axes at once costs a single
// layout.
void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _vAlignment);
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    setAlignment(_hAlignment, vAlignment);
}

void Label::setMaxLineWidth(float width) {
    width = std::max(0.0f, width);
    if (width == _maxLineWidth) return;
    _maxLineWidth = width;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    Size dimensions(std::max(0.0f, width), std::max(0.0f, height));
    if (dimensions == _dimensions) return;
    _dimensions = dimensions;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    if (_kind != Kind::SYSTEM_FONT) {
        log("Label: setSystemFontSize on a bitmap-font label ('%s') is ignored", _fntPath.c_str());
        return;
    }
    if (size <= 0.0f || size == _systemFontSize) return;
    _systemFontSize = size;
    updateContent();
}

void Label::setSystemFontName(const std::string& name) {
    if (_kind != Kind::SYSTEM_FONT) {
        log("Label: setSystemFontName on a bitmap-font label ('%s') is ignored", _fntPath.c_str());
        return;
    }
    if (name == _systemFontName) return;
    _systemFontName = name;
    updateContent();
}

int Label::getStringNumLines() {
    refreshIfScaleChanged();
    return _lineCount;
}

const std::vector<Label::Glyph>& Label::getGlyphs() {
    refreshIfScaleChanged();
    return _glyphs;
}

// The caller gets no reference of its own. The next layout of a system-font label releases this
// texture, so a pointer kept for longer needs a retain.
Texture2D* Label::getTexture() {
    refreshIfScaleChanged();
    if (_kind == Kind::BMFONT) return _font ? _font->getPageTexture(0) : nullptr;
    return _texture;
}

// ---- layout --------------------------------------------------------------------------------------

void Label::refreshIfScaleChanged() {
    // An exact comparison is enough, as _layoutScale holds a value currentScale returned earlier.
    // Its initial 0 never matches, because currentScale returns only positive values.
    if (_layoutScale != currentScale()) updateContent();
}

void Label::updateContent() {
    float scale = currentScale();
    _layoutScale = scale;
    if (_kind == Kind::BMFONT)
        layoutBMFont(scale);
    else
        renderSystemFont(scale);
}

void Label::layoutBMFont(float scale) {
    _glyphs.clear();
    const BMFont& font = *_font;

    // Split into paragraphs at "\n", dropping characters the font lacks.
    std::vector<CodePoints> paragraphs(1);
    for (uint32_t cp : decodeUtf8(_text)) {
        if (cp == '\n') {
            paragraphs.emplace_back();
            continue;
        }
        if (cp == '\r') continue;
        // Filtering here is what lets lineWidth and the placement loop use each glyph without a
        // null check. It covers the space too: a font without one loses the places to wrap.
        if (!font.getGlyph(cp)) {
            if (_font->noteMissingGlyph(cp))
                log("Label: font '%s' has no glyph for U+%04X; it is left out", _fntPath.c_str(),
                    unsigned(cp));
            continue;
        }
        paragraphs.back().push_back(cp);
    }

    // Wrapping works in font pixels: the dimensions' width first, else the maximum line width.
    float wrapPoints = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    std::vector<CodePoints> lines;
    for (const CodePoints& paragraph : paragraphs)
        wrapParagraph(font, paragraph, wrapPoints * scale, lines);

    std::vector<int> widths;
    int widest = 0;
    for (const CodePoints& line : lines) {
        widths.push_back(lineWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    // From here everything is in font pixels, with y growing upwards from the bottom of the box.
    // Three lines of 15 centred in a box of 100 leave 55 free; the floor of 27.5 puts the top of
    // the block at 100 - 27 = 73.
    const int lineHeight = font.getLineHeight();
    const float textHeight = float(lineHeight) * float(lines.size());
    // In a box that is too small the free space is negative, and the text sticks out on the side
    // opposite its alignment, or on both sides when centred.
    const float boxW = _dimensions.width > 0.0f ? _dimensions.width * scale : float(widest);
    const float boxH = _dimensions.height > 0.0f ? _dimensions.height * scale : textHeight;
    // Whole-pixel offsets keep glyph edges on pixel boundaries, so centred text stays sharp.
    const float blockTop = boxH - std::floor((boxH - textHeight) * alignFraction(_vAlignment));

    for (size_t i = 0; i < lines.size(); ++i) {
        const float lineX = std::floor((boxW - float(widths[i])) * alignFraction(_hAlignment));
        const float lineTop = blockTop - float(lineHeight) * float(i);
        int pen = 0, previous = -1;
        // The pen must advance exactly as in lineWidth, kerning included, or the aligned position
        // would not match the drawn text.
        for (uint32_t cp : lines[i]) {
            const BMFontGlyph* g = font.getGlyph(cp);
            if (previous >= 0) pen += font.getKerning(uint32_t(previous), cp);
            previous = int(cp);
            if (g->width > 0 && g->height > 0) {
                Texture2D* page = font.getPageTexture(g->page);
                const float pw = float(page->getPixelsWide());
                const float ph = float(page->getPixelsHigh());
                Glyph glyph;
                glyph.codePoint = cp;
                glyph.page = g->page;
                glyph.line = int(i);
                const float left = lineX + float(pen + g->xoffset);
                // The font's yoffset runs down from the top of the line: with lineTop 73, yoffset
                // 3 and height 10 the bottom edge is at 60, which is 30 points at scale 2.
                const float bottom = lineTop - float(g->yoffset + g->height);
                glyph.rect =
                    Rect(left / scale, bottom / scale, float(g->width) / scale, float(g->height) / scale);
                // _imageOffset shifts the lookup within the page, in pixels: x 20 with an offset
                // of 108 gives 128, or 0.5 on a page 256 pixels wide.
                glyph.texRect = Rect((float(g->x) + _imageOffset.x) / pw, (float(g->y) + _imageOffset.y) / ph,
                                     float(g->width) / pw, float(g->height) / ph);
                _glyphs.push_back(glyph);
            }
            pen += g->xadvance;
        }
    }
    _lineCount = int(lines.size());
    setContentSize(Size(boxW / scale, boxH / scale));
}

void Label::renderSystemFont(float scale) {
    SystemFontRequest request;
    request.text = _text;
    request.fontName = _systemFontName;
    request.pixelSize = std::max(1, int(std::lround(_systemFontSize * scale)));
    float wrapPoints = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    // The wrap limit rounds down so that lines stay within the dimension, while the box rounds up
    // to cover it: 50.5 points at scale 1.5 are 75.75 pixels, giving 75 and 76.
    request.wrapWidth = int(std::floor(wrapPoints * scale));
    request.boxWidth = _dimensions.width > 0.0f ? int(std::ceil(_dimensions.width * scale)) : 0;
    request.boxHeight = _dimensions.height > 0.0f ? int(std::ceil(_dimensions.height * scale)) : 0;
    request.alignX = alignFraction(_hAlignment);
    request.alignY = alignFraction(_vAlignment);

    // Dropped before rendering, so that empty text or a failure leaves no texture instead of the
    // previous text.
    ENGINE_SAFE_RELEASE_NULL(_texture);
    SystemFontMetrics metrics;
    auto* image = new Image();
    if (SystemFont::render(request, image, metrics) && image->isValid()) {
        _texture = new Texture2D();
        if (_texture->initWithImage(image))
            _texture->setDebugName("label: " + _text.substr(0, 32));
        else
            ENGINE_SAFE_RELEASE_NULL(_texture);
    }
    image->release();
    _lineCount = metrics.lineCount;
    Size size(_dimensions.width > 0.0f ? _dimensions.width : float(metrics.textWidth) / scale,
              _dimensions.height > 0.0f ? _dimensions.height : float(metrics.textHeight) / scale);
    setContentSize(size);
}

// ---- drawing -------------------------------------------------------------------------------------

Color4B Label::drawColor() const {
    return Color4B(mul(_displayedColor.r, _textColor.r), mul(_displayedColor.g, _textColor.g),
                   mul(_displayedColor.b, _textColor.b), mul(_displayedOpacity, _textColor.a));
}

namespace {

// Two triangles for a rectangle in node space, with texture coordinates v down.
void appendQuad(std::vector<V2F_C4B_T2F>& out, const AffineTransform& transform, const Rect& rect,
                const Rect& uv, const Color4B& color) {
    // Node space has y up and the texture has v down, so the lower corners take the larger v;
    // otherwise the text would be upside down.
    const V2F_C4B_T2F bl{transform.apply(Vec2(rect.getMinX(), rect.getMinY())), color,
                         Vec2(uv.getMinX(), uv.getMaxY())};
    const V2F_C4B_T2F br{transform.apply(Vec2(rect.getMaxX(), rect.getMinY())), color,
                         Vec2(uv.getMaxX(), uv.getMaxY())};
    const V2F_C4B_T2F tl{transform.apply(Vec2(rect.getMinX(), rect.getMaxY())), color,
                         Vec2(uv.getMinX(), uv.getMinY())};
    const V2F_C4B_T2F tr{transform.apply(Vec2(rect.getMaxX(), rect.getMaxY())), color,
                         Vec2(uv.getMaxX(), uv.getMinY())};
    out.insert(out.end(), {bl, br, tl, tl, br, tr});
}

}  // namespace

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    refreshIfScaleChanged();
    const Color4B color = drawColor();
    if (color.a == 0) return;
    std::vector<V2F_C4B_T2F> vertices;
    if (_kind == Kind::BMFONT) {
        // Each addTriangles call takes one texture, so glyphs are gathered page by page and
        // submitted in page order, not in text order.
        for (size_t page = 0; page < _font->getPageCount(); ++page) {
            vertices.clear();
            for (const Glyph& glyph : _glyphs)
                if (glyph.page == int(page))
                    appendQuad(vertices, transform, glyph.rect, glyph.texRect, color);
            if (!vertices.empty())
                renderer->addTriangles(vertices.data(), vertices.size(), _font->getPageTexture(int(page)),
                                       _blendFunc, _globalZOrder);
        }
        return;
    }
    if (!_texture) return;
    // The texture is the box in pixels, rounded up; it hangs from the top of the content.
    const Size tex = _texture->getContentSize();
    const Rect rect(0.0f, _contentSize.height - tex.height, tex.width, tex.height);
    appendQuad(vertices, transform, rect, Rect(0, 0, 1, 1), color);
    renderer->addTriangles(vertices.data(), vertices.size(), _texture, _blendFunc, _globalZOrder);
}

}  // namespace engine
