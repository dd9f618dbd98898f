#pragma once
// Text in a TrueType font through SDL2_ttf, for the labels that use a "system" font: the message
// box, the push strip, the toast and the characters' debug label. Any font name other than a .ttf
// file ("Arial", "Helvetica") maps to the Liberation Sans the game bundles, so the desktop build
// looks the same on every machine. Rendering needs no display.

#include <string>
#include <vector>

namespace engine {

class Image;

// What to render. Sizes are in pixels; alignments are fractions (0 left/top, 0.5 centre, 1 right/bottom).
struct SystemFontRequest {
    std::string text;  // UTF-8; "\n" breaks lines
    std::string fontName;
    int pixelSize = 12;
    int wrapWidth = 0;  // 0: break only at "\n"
    // The box the text is placed in; 0 on an axis means the text's own extent on that axis.
    int boxWidth = 0;
    int boxHeight = 0;
    float alignX = 0.0f;
    float alignY = 0.0f;
};

// The laid-out text, in pixels.
struct SystemFontMetrics {
    int textWidth = 0;  // widest line
    int textHeight = 0;
    int lineCount = 0;
};

class SystemFont {
public:
    // The TTF file for a font name: a name ending in ".ttf" is looked up as a resource file first;
    // everything else gives the bundled "fonts/LiberationSans-Regular.ttf". "" when neither is found.
    static std::string resolveFontFile(const std::string& fontName);

    // Lays out the request and measures it without drawing.
    static bool measure(const SystemFontRequest& request, SystemFontMetrics& metrics);
    // Lays out and draws the text in white (alpha is the glyph coverage; labels colour it when
    // drawing) into `out`, whose size is the box. Empty text measures as zero and leaves `out`
    // untouched. False, with a log line, when no font can be opened.
    static bool render(const SystemFontRequest& request, Image* out, SystemFontMetrics& metrics);

    // Closes the open font files (tests; the game keeps them for its whole run).
    static void purge();
};

}  // namespace engine
