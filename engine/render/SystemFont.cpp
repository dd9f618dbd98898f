#include "engine/render/SystemFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

namespace {

const char* const kBundledFont = "fonts/LiberationSans-Regular.ttf";
const char* const kBundledFontName = "LiberationSans-Regular.ttf";

// Open font files by (path, pixel size). Held on the heap and never destroyed, so the handles stay
// valid until exit whatever order static objects go in.
struct FontRegistry {
    // Set on the first attempt whatever its outcome, so a library that fails to start is tried and
    // logged once.
    bool initTried = false;
    bool initOk = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> reported;  // problems already logged, one line each
};

FontRegistry& registry() {
    static FontRegistry* instance = new FontRegistry();
    return *instance;
}

// insert reports true only for a new key. Callers put the kind of problem in front, such as
// "open:", so different problems with one name are logged separately.
void logOnce(const std::string& key, const std::string& message) {
    if (registry().reported.insert(key).second) log("%s", message.c_str());
}

// Ignores case, so "Arial.TTF" counts as a font file.
bool endsWithTtf(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".ttf";
}

TTF_Font* openFont(const std::string& fontName, int pixelSize) {
    FontRegistry& reg = registry();
    if (!reg.initTried) {
        reg.initTried = true;
        reg.initOk = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!reg.initOk) logWarning("SystemFont: the font library did not start: %s", TTF_GetError());
    }
    if (!reg.initOk) return nullptr;
    std::string path = SystemFont::resolveFontFile(fontName);
    if (path.empty()) {
        logOnce("missing:" + fontName, "SystemFont: no font file for '" + fontName + "' (the bundled " +
                                           kBundledFont + " is not in the resources)");
        return nullptr;
    }
    auto key = std::make_pair(path, pixelSize);
    auto it = reg.fonts.find(key);
    if (it != reg.fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        logOnce("open:" + path, "SystemFont: cannot open '" + path + "': " + TTF_GetError());
        return nullptr;
    }
    reg.fonts[key] = font;
    return font;
}

// A failed measurement gives 0, which callers treat as text that fits.
int textWidth(TTF_Font* font, const std::string& text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Byte length of the first `count` UTF-8 characters of `text`.
size_t utf8Prefix(const std::string& text, int count) {
    size_t i = 0;
    for (int c = 0; c < count && i < text.size(); ++c) {
        ++i;
        // Bytes of the form 10xxxxxx continue a character. For "aéb" and a count of 2 the result
        // is 3: one byte for "a", two for "é".
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

// Greedy word wrap of one paragraph. A word wider than the line is broken between characters: a
// message box must not cut text off at its edge.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int wrapWidth,
                   std::vector<std::string>& out) {
    // An empty paragraph also leaves here, as an empty line, which is how blank lines survive.
    if (wrapWidth <= 0 || textWidth(font, paragraph) <= wrapWidth) {
        out.push_back(paragraph);
        return;
    }
    // Splitting at every single space turns "a  b" into "a", "" and "b", so joining with one space
    // restores the double space.
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        size_t space = paragraph.find(' ', start);
        words.push_back(
            paragraph.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    std::string line;
    bool lineStarted = false;
    for (std::string word : words) {
        if (lineStarted) {
            // The joined text is measured whole, because adding up word widths would miss the
            // space and any kerning.
            std::string candidate = line + " " + word;
            if (textWidth(font, candidate) <= wrapWidth) {
                line = std::move(candidate);
                continue;
            }
            // The spaces at a break belong to neither line; kept, they would pull centred text left.
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out.push_back(line);
            line.clear();
            lineStarted = false;
        }
        // Full pieces go straight to the output and the rest starts a line that later words may
        // join. If four characters fit, "abcdefghij" gives "abcd" and "efgh", and "ij" stays open.
        while (word.size() > 1 && textWidth(font, word) > wrapWidth) {
            int extent = 0, count = 0;
            TTF_MeasureUTF8(font, word.c_str(), wrapWidth, &extent, &count);
            // At least one character is taken even when none fits; otherwise the word would never
            // get shorter.
            size_t cut = utf8Prefix(word, std::max(count, 1));
            // Nothing would remain after the cut, as with a single multi-byte character wider than
            // the line, so the word is kept whole.
            if (cut >= word.size()) break;
            out.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        if (word.empty() && !lineStarted && !out.empty()) continue;  // the space a break replaced
        line = word;
        lineStarted = true;
    }
    if (lineStarted) out.push_back(line);
}

// The result of layoutText. text and widths run in parallel, one width per line, and font is
// borrowed from the registry.
struct Lines {
    TTF_Font* font = nullptr;
    std::vector<std::string> text;
    std::vector<int> widths;
    int lineSkip = 0;
    int fontHeight = 0;
    SystemFontMetrics metrics;
};

// The font is opened before the test for empty text, so a missing font fails even then. Empty text
// succeeds with all metrics zero.
bool layoutText(const SystemFontRequest& request, Lines& lines) {
    lines.font = openFont(request.fontName, std::max(1, request.pixelSize));
    if (!lines.font) return false;
    if (request.text.empty()) return true;
    lines.lineSkip = TTF_FontLineSkip(lines.font);
    lines.fontHeight = TTF_FontHeight(lines.font);
    size_t start = 0;
    while (true) {
        size_t nl = request.text.find('\n', start);
        std::string paragraph =
            request.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Text with "\r\n" breaks would otherwise carry the "\r" into the drawn line.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        wrapParagraph(lines.font, paragraph, request.wrapWidth, lines.text);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    for (std::string& line : lines.text) {
        // Spaces ending a line take no width, as in bitmap-font labels: kept, they would pull a
        // centred or right-aligned line towards the left.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.widths.push_back(textWidth(lines.font, line));
        lines.metrics.textWidth = std::max(lines.metrics.textWidth, lines.widths.back());
    }
    lines.metrics.lineCount = static_cast<int>(lines.text.size());
    // The last line counts with its full height, the others with the line skip: three lines with
    // skip 14 and height 16 give 2*14+16 = 44.
    lines.metrics.textHeight = (lines.metrics.lineCount - 1) * lines.lineSkip + lines.fontHeight;
    return true;
}

// Draws one rendered line (white, coverage in alpha) into the RGBA box at (x0, y0), clipped.
void blitLine(SDL_Surface* line, std::vector<unsigned char>& box, int boxW, int boxH, int x0, int y0) {
    // RGBA32 means the byte order R, G, B, A on every platform, so the alpha is always the fourth
    // byte.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        int by = y0 + y;
        if (by < 0 || by >= boxH) continue;
        // Rows are stepped by pitch, which can be larger than four bytes times the width.
        const auto* src = static_cast<const unsigned char*>(rgba->pixels) + size_t(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            int bx = x0 + x;
            if (bx < 0 || bx >= boxW) continue;
            unsigned a = src[x * 4 + 3];
            if (a == 0) continue;
            unsigned char* dst = &box[(size_t(by) * boxW + bx) * 4];
            // Lines may overlap by a pixel when a font's glyphs reach past its line skip.
            unsigned under = dst[3];
            // The new coverage goes over the old: 128 on 128 gives 128 + 128*127/255 = 191. The
            // sum cannot pass 255.
            dst[0] = dst[1] = dst[2] = 255;
            dst[3] = static_cast<unsigned char>(a + under * (255 - a) / 255);
        }
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

}  // namespace

std::string SystemFont::resolveFontFile(const std::string& fontName) {
    FileUtils* files = FileUtils::getInstance();
    if (endsWithTtf(fontName)) {
        std::string path = files->fullPathForFilename(fontName);
        if (path.empty()) path = files->fullPathForFilename(std::string("fonts/") + fontName);
        if (!path.empty()) return path;
        logOnce("ttf:" + fontName,
                "SystemFont: font file '" + fontName + "' not found; using the bundled font");
    }
    std::string path = files->fullPathForFilename(kBundledFont);
    // The game lists "fonts" among its search paths, so the bare name is found there too.
    if (path.empty()) path = files->fullPathForFilename(kBundledFontName);
    return path;
}

// metrics is overwritten on failure too, with zeros.
bool SystemFont::measure(const SystemFontRequest& request, SystemFontMetrics& metrics) {
    Lines lines;
    bool ok = layoutText(request, lines);
    metrics = lines.metrics;
    return ok;
}

bool SystemFont::render(const SystemFontRequest& request, Image* out, SystemFontMetrics& metrics) {
    Lines lines;
    bool ok = layoutText(request, lines);
    metrics = lines.metrics;
    if (!ok || lines.text.empty() || !out) return ok;
    int boxW = request.boxWidth > 0 ? request.boxWidth : metrics.textWidth;
    int boxH = request.boxHeight > 0 ? request.boxHeight : metrics.textHeight;
    if (boxW <= 0 || boxH <= 0) return true;
    std::vector<unsigned char> box(size_t(boxW) * boxH * 4, 0);
    int top = static_cast<int>(std::lround((boxH - metrics.textHeight) * request.alignY));
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.text.size(); ++i) {
        if (lines.text[i].empty()) continue;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(lines.font, lines.text[i].c_str(), white);
        if (!surface) {
            logOnce("render:" + lines.text[i],
                    std::string("SystemFont: cannot render a line: ") + TTF_GetError());
            continue;
        }
        int x = static_cast<int>(std::lround((boxW - lines.widths[i]) * request.alignX));
        blitLine(surface, box, boxW, boxH, x, top + static_cast<int>(i) * lines.lineSkip);
        SDL_FreeSurface(surface);
    }
    if (!out->initWithRawData(box.data(), boxW, boxH)) {
        logWarning("SystemFont: cannot make a %dx%d picture of the text", boxW, boxH);
        return false;
    }
    return true;
}

// Handles given out earlier are invalid after this. The library itself stays started, so later
// calls can open fonts again, and emptying reported lets old problems be logged anew.
void SystemFont::purge() {
    FontRegistry& reg = registry();
    for (auto& entry : reg.fonts)
        TTF_CloseFont(entry.second);
    reg.fonts.clear();
    reg.reported.clear();
}

}  // namespace engine
