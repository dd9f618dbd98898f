#include "engine/render/BMFont.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// One line of a .fnt file: its tag ("char", "common", ...) and its key=value pairs in file order.
struct FntLine {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> values;

    const std::string* find(const char* key) const {
        for (const auto& kv : values)
            if (kv.first == key) return &kv.second;
        return nullptr;
    }
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits a line into its tag and key=value pairs. Values may be quoted (face names with spaces);
// a quoted value runs to the next quote even if it holds '=' or spaces.
FntLine tokenize(const std::string& line) {
    FntLine out;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && isBlank(line[i]))
        ++i;
    while (i < n && !isBlank(line[i]))
        out.tag += line[i++];
    while (i < n) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i >= n) break;
        std::string key;
        while (i < n && !isBlank(line[i]) && line[i] != '=')
            key += line[i++];
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"')
                    value += line[i++];
                if (i < n) ++i;  // the closing quote
            } else {
                while (i < n && !isBlank(line[i]))
                    value += line[i++];
            }
        }
        if (!key.empty()) out.values.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

// Reads a whole integer; false for empty text, trailing junk or out-of-range values.
bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads the integer keys present on the line into their targets. Fails, naming the problem, on an
// absent required key or a value that is not an integer: a half-read glyph would draw wrongly.
struct IntField {
    const char* key;
    int* target;
    bool required;
};

bool readInts(const FntLine& line, std::initializer_list<IntField> fields, std::string& problem) {
    for (const IntField& f : fields) {
        const std::string* value = line.find(f.key);
        if (!value) {
            if (f.required) {
                problem = std::string("no ") + f.key;
                return false;
            }
            continue;
        }
        if (!parseInt(*value, *f.target)) {
            problem = std::string("bad ") + f.key + " '" + *value + "'";
            return false;
        }
    }
    return true;
}

// Glyph geometry is 16-bit in the font format; larger values are a broken file, and summing them
// while laying out a line would overflow.
bool fitsGlyphField(std::initializer_list<int> values) {
    for (int v : values)
        if (v < -32768 || v > 65535) return false;
    return true;
}

uint64_t kerningKey(uint32_t first, uint32_t second) {
    return (uint64_t(first) << 32) | second;
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// ---- BMFont --------------------------------------------------------------------------------------

BMFont* BMFont::createWithContents(const std::string& contents, const std::string& fntPath) {
    auto* font = new BMFont();
    font->_path = fntPath;
    if (!font->parse(contents)) {
        delete font;
        return nullptr;
    }
    font->autorelease();
    return font;
}

BMFont::~BMFont() {
    for (Texture2D* page : _pages)
        page->release();
}

bool BMFont::parse(const std::string& contents) {
    if (contents.compare(0, 3, "BMF") == 0) {
        log("BMFont: '%s' is a binary font; only the text format is read", _path.c_str());
        return false;
    }
    bool haveCommon = false;
    int pageCount = -1;
    std::vector<std::string> pageFiles;
    size_t start = 0;
    int lineNumber = 0;
    // A UTF-8 byte order mark before the first tag is not part of it.
    if (contents.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        FntLine line = tokenize(contents.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        std::string problem;
        if (line.tag == "info") {
            if (const std::string* face = line.find("face")) _face = *face;
        } else if (line.tag == "common") {
            bool read = readInts(line,
                                 {{"lineHeight", &_lineHeight, true},
                                  {"base", &_base, false},
                                  {"scaleW", &_scaleW, false},
                                  {"scaleH", &_scaleH, false},
                                  {"pages", &pageCount, false}},
                                 problem);
            if (read && _lineHeight <= 0) problem = "lineHeight must be positive";
            haveCommon = problem.empty();
        } else if (line.tag == "page") {
            int id = -1;
            const std::string* file = line.find("file");
            if (readInts(line, {{"id", &id, true}}, problem)) {
                if (id < 0 || id > 255)
                    problem = "page id out of range";
                else if (!file || file->empty())
                    problem = "page without a file";
                else {
                    if (static_cast<size_t>(id) >= pageFiles.size()) pageFiles.resize(id + 1);
                    pageFiles[id] = *file;
                }
            }
        } else if (line.tag == "char") {
            BMFontGlyph g;
            int id = -1;
            if (readInts(line,
                         {{"id", &id, true},
                          {"x", &g.x, false},
                          {"y", &g.y, false},
                          {"width", &g.width, false},
                          {"height", &g.height, false},
                          {"xoffset", &g.xoffset, false},
                          {"yoffset", &g.yoffset, false},
                          {"xadvance", &g.xadvance, false},
                          {"page", &g.page, false}},
                         problem)) {
                if (id < 0 || g.width < 0 || g.height < 0 || g.page < 0) {
                    problem = "negative id, size or page";
                } else if (!fitsGlyphField({g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance})) {
                    problem = "a position, size or advance beyond any font page";
                } else {
                    g.id = static_cast<uint32_t>(id);
                    _glyphs[g.id] = g;
                }
            }
        } else if (line.tag == "kerning") {
            int first = -1, second = -1, amount = 0;
            if (readInts(line,
                         {{"first", &first, true}, {"second", &second, true}, {"amount", &amount, true}},
                         problem)) {
                if (first < 0 || second < 0)
                    problem = "negative character id";
                else if (!fitsGlyphField({amount}))
                    problem = "a kerning amount beyond any font page";
                else
                    _kernings[kerningKey(uint32_t(first), uint32_t(second))] = amount;
            }
        }
        // Other tags ("chars", "kernings", exporter extensions) carry nothing layout needs.
        if (!problem.empty()) {
            log("BMFont: '%s' line %d (%s): %s", _path.c_str(), lineNumber, line.tag.c_str(),
                problem.c_str());
            return false;
        }
    }
    if (!haveCommon) {
        log("BMFont: '%s' has no 'common' line with a lineHeight; not a text .fnt file", _path.c_str());
        return false;
    }
    if (pageFiles.empty()) {
        log("BMFont: '%s' names no page image", _path.c_str());
        return false;
    }
    if (pageCount >= 0 && static_cast<size_t>(pageCount) != pageFiles.size())
        log("BMFont: '%s' declares %d pages but lists %zu; using the listed ones", _path.c_str(), pageCount,
            pageFiles.size());
    for (size_t i = 0; i < pageFiles.size(); ++i) {
        if (pageFiles[i].empty()) {
            log("BMFont: '%s' has no page %zu", _path.c_str(), i);
            return false;
        }
    }
    for (const auto& entry : _glyphs) {
        if (static_cast<size_t>(entry.second.page) >= pageFiles.size()) {
            log("BMFont: '%s' character %u is on page %d, which the font does not have", _path.c_str(),
                entry.first, entry.second.page);
            return false;
        }
    }
    return loadPages(pageFiles);
}

bool BMFont::loadPages(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        // A page lies beside its .fnt; a font copied without its folder still finds it by name.
        std::string path = FileUtils::fullPathFromRelativeFile(file, _path);
        if (!FileUtils::isRegularFile(path)) path = FileUtils::getInstance()->fullPathForFilename(file);
        auto* image = new Image();
        bool decoded = !path.empty() && image->initWithImageFile(path);
        Texture2D* texture = nullptr;
        if (decoded) {
            texture = new Texture2D();
            if (!texture->initWithImage(image)) ENGINE_SAFE_RELEASE_NULL(texture);
        }
        image->release();
        if (!texture) {
            logWarning("BMFont: '%s' cannot load its page '%s'", _path.c_str(), file.c_str());
            return false;
        }
        texture->setDebugName(path);
        _pages.push_back(texture);
    }
    return true;
}

const BMFontGlyph* BMFont::getGlyph(uint32_t codePoint) const {
    auto it = _glyphs.find(codePoint);
    return it == _glyphs.end() ? nullptr : &it->second;
}

int BMFont::getKerning(uint32_t first, uint32_t second) const {
    auto it = _kernings.find(kerningKey(first, second));
    return it == _kernings.end() ? 0 : it->second;
}

Texture2D* BMFont::getPageTexture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= _pages.size()) return nullptr;
    return _pages[page];
}

bool BMFont::noteMissingGlyph(uint32_t codePoint) {
    return _reportedMissing.insert(codePoint).second;
}

// ---- BMFontCache ---------------------------------------------------------------------------------

BMFontCache* BMFontCache::getInstance() {
    // Never destroyed: fonts stay valid until the process ends, whatever order statics go in.
    static BMFontCache* instance = new BMFontCache();
    return instance;
}

BMFont* BMFontCache::getFont(const std::string& fntFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fntFile);
    const std::string& key = path.empty() ? fntFile : path;
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    if (_failed.count(key)) return nullptr;
    BMFont* font = nullptr;
    std::string contents;
    if (path.empty()) {
        logWarning("BMFont: font file '%s' not found", fntFile.c_str());
    } else if (!FileUtils::readFile(path, contents) || contents.empty()) {
        logWarning("BMFont: cannot read '%s'", path.c_str());
    } else {
        font = BMFont::createWithContents(contents, path);
    }
    if (!font) {
        _failed.insert(key);
        return nullptr;
    }
    font->retain();
    _fonts[key] = font;
    return font;
}

void BMFontCache::purge() {
    for (auto& entry : _fonts)
        entry.second->release();
    _fonts.clear();
    _failed.clear();
}

}  // namespace engine
