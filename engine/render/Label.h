#pragma once
// Text as a node: the HUD's tip and level labels, menu and dialog texts and text buttons (bitmap
// fonts), and the message box, push strip, toast and debug label (system font).
//
// Layout rules shared by both kinds:
// - The content size is the laid-out text in points: the widest line by the number of lines.
//   With dimensions set, an axis with a non-zero dimension takes that size instead, the text wraps
//   at the dimension's width and is placed inside by both alignments.
// - setMaxLineWidth only wraps; it does not widen the content. Lines are aligned within the widest
//   laid-out line (or the dimensions' width), so a centred label's bounding box hugs its text and
//   tapping beside a short text button does not hit it.
// - Spaces at the end of a line do not count towards its width (the game's tips end in spaces).
// - Words break at spaces; a bitmap-font word wider than the line stands on a line of its own, a
//   system-font word that does not fit its area is broken between characters.
// - The text colour and the node's displayed colour and opacity multiply into the drawn colour.
// - Opacity and colour cascade to children by default (fading labels, blinking text buttons).
// - Layout follows the content scale factor in use when the text is laid out; a change of factor
//   is picked up at the next draw.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class BMFont;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    enum class Kind { BMFONT, SYSTEM_FONT };

    // One drawn glyph of a bitmap-font label.
    struct Glyph {
        uint32_t codePoint = 0;
        Rect rect;     // in the label's node space, points
        Rect texRect;  // on the page texture, 0..1 with v down
        int page = 0;
        int line = 0;
    };

    // Null when the font file is missing or malformed (logged once per file).
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT,
                                   float maxLineWidth = 0.0f, const Vec2& imageOffset = Vec2::ZERO);
    // Any font name but a .ttf file maps to the bundled Liberation Sans. If no font file can be
    // opened the label still exists (logged once) and draws nothing, so callers need no check.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    Kind getKind() const { return _kind; }

    // Lays the text out again only when it differs from the current one.
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // In points; 0 turns wrapping off (unless dimensions give a width).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // The text's area in points; Size::ZERO for none.
    void setDimensions(float width, float height);
    void setDimensions(const Size& dimensions) { setDimensions(dimensions.width, dimensions.height); }
    const Size& getDimensions() const { return _dimensions; }

    // Multiplies with the node colour; the alpha with the node opacity. White by default.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    // System-font labels only (ignored, with a log line, on bitmap-font labels).
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _systemFontSize; }
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return _systemFontName; }

    // Bitmap-font labels: the font's full path, and the font itself.
    const std::string& getBMFontFilePath() const { return _fntPath; }
    BMFont* getBMFont() const { return _font; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    int getStringNumLines();
    // The bitmap-font glyphs as laid out (empty for system-font labels).
    const std::vector<Glyph>& getGlyphs();
    // The system font's rendered text (null while the text is empty), or a bitmap font's first page.
    Texture2D* getTexture();

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Label();
    ~Label() override;
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                        float maxLineWidth, const Vec2& imageOffset);
    bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

private:
    void initCommon();
    // Lays out (and for system fonts renders) the text now at the current content scale factor.
    void updateContent();
    void refreshIfScaleChanged();
    void layoutBMFont(float scale);
    void renderSystemFont(float scale);
    Color4B drawColor() const;

    Kind _kind = Kind::BMFONT;
    std::string _text;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _maxLineWidth = 0.0f;
    Size _dimensions;
    Color4B _textColor = Color4B::WHITE;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    float _layoutScale = 0.0f;  // the content scale factor of the current layout
    int _lineCount = 0;

    // Bitmap font.
    BMFont* _font = nullptr;  // retained
    std::string _fntPath;
    Vec2 _imageOffset;
    std::vector<Glyph> _glyphs;

    // System font.
    std::string _systemFontName;
    float _systemFontSize = 12.0f;
    Texture2D* _texture = nullptr;  // retained; the rendered text
};

}  // namespace engine
