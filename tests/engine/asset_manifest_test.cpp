// The game's art, fonts and sounds against their manifest (tools/art/manifest.tsv): every entry must
// be found through the search paths of each device class, in that class' own folder, at the size the
// game lays it out with. A picture of the wrong size moves items off their cells, so sizes are exact.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/BMFont.h"
#include "engine/render/Image.h"

namespace {

// One row of the manifest. atlas names the entry whose plist holds a frame. The size text depends
// on the kind: width and height in points for pictures, a point size for fonts, seconds for
// sounds.
struct Entry {
    std::string name, kind, atlas, folder;
    std::map<std::string, std::string> sizes;  // class folder -> size text
};

struct DeviceClass {
    const char* folder;
    float scale;
};

// The order matters: readManifest assigns the size columns by index, and the sound test takes the
// iPad class as element 1.
const DeviceClass kClasses[] = {{"iPhonehd", 2.0f}, {"iPad", 1.0f}, {"iPadhd", 2.0f}};

// Empty fields between tabs are kept, but a tab at the end of the line adds no empty field. Seven
// fields and a closing tab therefore count as seven, and readManifest reports the line.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        out.push_back(field);
    return out;
}

std::vector<Entry> readManifest() {
    std::vector<Entry> entries;
    std::ifstream in(std::string(QUORRIDOR_RESOURCES_DIR) + "/../tools/art/manifest.tsv");
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> f = splitTabs(line);
        if (f.size() != 8) {
            ADD_FAILURE() << "manifest line without 8 fields: " << line;
            continue;
        }
        Entry e{f[0], f[1], f[2], f[3], {}};
        // f[4] goes to iPhonehd, f[5] to iPad and f[6] to iPadhd. A new class needs a column, a
        // new field count and a new bound here.
        for (int i = 0; i < 3; ++i)
            e.sizes[kClasses[i].folder] = f[4 + i];
        entries.push_back(e);
    }
    return entries;
}

// "WxH" in points -> pixels at the scale; false for "-".
bool pixelSize(const std::string& text, float scale, int& w, int& h) {
    float pw = 0, ph = 0;
    if (std::sscanf(text.c_str(), "%fx%f", &pw, &ph) != 2) return false;
    // Rounded, not cut off: 7.3 points at scale 2 are 14.6 pixels and must give 15.
    w = static_cast<int>(std::lround(pw * scale));
    h = static_cast<int>(std::lround(ph * scale));
    return true;
}

// The directory text that resolve compares with, closing slash included. Four folders are shared
// by the device classes and lie right under the root; the others are inside the class folder,
// where "." means that folder itself. For iPad, Menu gives root/iPad/Menu/ and "." gives
// root/iPad/.
std::string expectedDir(const char* cls, const std::string& folder) {
    std::string root = QUORRIDOR_RESOURCES_DIR;
    if (folder == "sound" || folder == "fonts" || folder == "particles" || folder == "animation")
        return root + "/" + folder + "/";
    return folder == "." ? root + "/" + cls + "/" : root + "/" + cls + "/" + folder + "/";
}

// One parsed frame of an atlas plist, in pixels.
struct Frame {
    // w and h are the area kept in the texture; sourceW and sourceH are the picture's full size
    // before transparent borders were trimmed, and the manifest size is compared with those.
    int x = 0, y = 0, w = 0, h = 0, sourceW = 0, sourceH = 0;
    bool rotated = false;
};

// ok turns true only once the plist has been read and its texture loaded. A malformed frame does
// not clear it; that frame is just absent from the map.
struct Atlas {
    std::map<std::string, Frame> frames;
    int textureW = 0, textureH = 0;
    bool ok = false;
};

// A plist dict is a flat run of key and value siblings, so the value is the element right after
// the matching key. The result is null for a missing key, and dict itself must not be null.
const tinyxml2::XMLElement* valueFor(const tinyxml2::XMLElement* dict, const char* key) {
    for (auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key"))
        if (k->GetText() && std::string(k->GetText()) == key) return k->NextSiblingElement();
    return nullptr;
}

Atlas readAtlas(const std::string& path) {
    Atlas atlas;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return atlas;
    auto* root = doc.FirstChildElement("plist");
    auto* top = root ? root->FirstChildElement("dict") : nullptr;
    auto* frames = top ? valueFor(top, "frames") : nullptr;
    auto* meta = top ? valueFor(top, "metadata") : nullptr;
    auto* texture = meta ? valueFor(meta, "textureFileName") : nullptr;
    if (!frames || !texture || !texture->GetText()) return atlas;
    for (auto* k = frames->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        auto* d = k->NextSiblingElement("dict");
        auto* rect = d ? valueFor(d, "frame") : nullptr;
        auto* source = d ? valueFor(d, "sourceSize") : nullptr;
        auto* rotated = d ? valueFor(d, "rotated") : nullptr;
        Frame f;
        // The text {{2,4},{60,40}} reads as x 2, y 4, w 60, h 40. The conversion counts show
        // whether the numbers were there, so a half-read frame never reaches the map.
        if (!rect || !source || !rect->GetText() || !source->GetText() ||
            std::sscanf(rect->GetText(), "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h) != 4 ||
            std::sscanf(source->GetText(), "{%d,%d}", &f.sourceW, &f.sourceH) != 2) {
            ADD_FAILURE() << path << ": malformed frame " << (k->GetText() ? k->GetText() : "");
            continue;
        }
        // A plist boolean is an empty true or false element, so the answer is in the tag name and
        // not in its text.
        f.rotated = rotated && std::string(rotated->Name()) == "true";
        atlas.frames[k->GetText() ? k->GetText() : ""] = f;
    }
    engine::Image image;
    std::string texturePath = engine::FileUtils::fullPathFromRelativeFile(texture->GetText(), path);
    if (!image.initWithImageFile(texturePath)) {
        ADD_FAILURE() << path << ": texture " << texture->GetText() << " does not load";
        return atlas;
    }
    atlas.textureW = image.getWidth();
    atlas.textureH = image.getHeight();
    atlas.ok = true;
    return atlas;
}

// A sound's length in seconds from its RIFF header; negative when it is not 16-bit PCM WAVE.
double wavSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // WAVE numbers are little-endian: the bytes 44 AC 00 00 give 0xAC44, which is 44100. The cast
    // to uint8_t comes first because a char may be negative and would fill the upper bits. Bounds
    // are not checked here, so callers must do it.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8 |
               uint32_t(uint8_t(data[at + 2])) << 16 | uint32_t(uint8_t(data[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8; };
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) return -1;
    uint32_t rate = 0, blockAlign = 0;
    for (size_t at = 12; at + 8 <= data.size();) {
        std::string id = data.substr(at, 4);
        uint32_t size = u32(at + 4);
        if (id == "fmt " && at + 24 <= data.size()) {
            if (u16(at + 8) != 1 || u16(at + 22) != 16) return -1;
            rate = u32(at + 12);
            blockAlign = u16(at + 20);
        } else if (id == "data") {
            if (rate == 0 || blockAlign == 0 || at + 8 + size > data.size()) return -1;
            // Whole sample frames over the rate: 88200 bytes with a block align of 2 are 44100
            // frames, one second at 44100 Hz.
            return double(size / blockAlign) / rate;
        }
        // Chunks are padded to an even length and the pad byte is not counted in size: a chunk of
        // 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return -1;
}

// An Ogg Vorbis sound's length in seconds: the rate of its identification header and the sample
// position of its last page (which excludes the encoder's padding); negative when it is not one.
double oggSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto le = [&](size_t at, int bytes) {
        uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | uint8_t(data[at + size_t(i)]);
        return value;
    };
    // The first page carries the identification packet: "\x01vorbis", version, channels, rate.
    if (data.size() < 27) return -1;
    const size_t id = 27 + uint8_t(data[26]);  // after the page header and its segment table
    if (data.size() < id + 16 || data.compare(0, 4, "OggS") != 0 || data.compare(id, 7, "\x01vorbis") != 0)
        return -1;
    uint64_t rate = le(id + 12, 4);
    size_t last = data.rfind("OggS");
    if (rate == 0 || last == std::string::npos || last + 14 > data.size() || !(uint8_t(data[last + 5]) & 4))
        return -1;  // the last page must be marked the end of the stream
    return double(le(last + 6, 8)) / double(rate);
}

class AssetManifest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        entries = readManifest();
        // Without this an absent manifest would let the loops in the tests run over nothing and
        // pass. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_GT(entries.size(), 100u) << "manifest missing or nearly empty";
    }

    // The launch handler's search paths for a class, over the game's resource root.
    static void useClass(const DeviceClass& c, float contentScale) {
        auto* files = engine::FileUtils::getInstance();
        files->purgeCachedEntries();
        files->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
        std::string f = c.folder;
        files->setSearchPaths({"sound", "fonts", "particles", "animation", f, f + "/Characters", f + "/Menu",
                               f + "/Play", f + "/BitmapFonts"});
        engine::Director::getInstance()->setContentScaleFactor(contentScale);
    }

    // Resolves a name and checks it comes from the manifest's folder, not from another class' folder
    // or a file of the same name earlier in the search order.
    static std::string resolve(const Entry& e, const DeviceClass& c, const std::string& name) {
        std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
        EXPECT_FALSE(path.empty()) << name << " not found";
        if (!path.empty()) {
            EXPECT_EQ(engine::FileUtils::directoryOf(path), expectedDir(c.folder, e.folder)) << name;
        }
        return path;
    }

    std::vector<Entry> entries;
};

TEST_F(AssetManifest, NamesAsTheGameSpellsThem) {
    std::map<std::string, std::string> kinds;
    for (const Entry& e : entries) {
        EXPECT_TRUE(kinds.emplace(e.name, e.kind).second) << "listed twice: " << e.name;
    }
    const std::pair<const char*, const char*> odd[] = {
        {"item_ ladder.png", "frame"},
        {"neautral_breathing.mp3", "sound"},
        {"message_area.png", "frame"},
        {"pin_full.png", "frame"},
        {"1px.png", "file"},
        {"Monster_3.png", "file"},
        {"info_background_ip5.jpg", "file"},
        {"Assets.plist", "atlas"},
        {"Tips.fnt", "font"},
    };
    // For an unlisted name the [] adds an empty kind, which differs from the expected one and
    // fails the check.
    for (const auto& [name, kind] : odd)
        EXPECT_EQ(kinds[name], kind) << name;
    EXPECT_EQ(kinds.count(""), 0u) << "the end-of-swap sound has no file";
}

TEST_F(AssetManifest, PictureFilesResolveAtTheirPixelSizeInEveryClass) {
    for (const DeviceClass& c : kClasses) {
        SCOPED_TRACE(c.folder);
        useClass(c, c.scale);
        for (const Entry& e : entries) {
            int w = 0, h = 0;
            if (e.kind != "file" || !pixelSize(e.sizes.at(c.folder), c.scale, w, h)) continue;
            std::string path = resolve(e, c, e.name);
            engine::Image image;
            if (path.empty() || !image.initWithImageFile(path)) {
                ADD_FAILURE() << e.name << " does not decode";
                continue;
            }
            EXPECT_EQ(image.getWidth(), w) << e.name;
            EXPECT_EQ(image.getHeight(), h) << e.name;
        }
    }
}

TEST_F(AssetManifest, FramesLieInsideTheirAtlasAtTheirPixelSize) {
    for (const DeviceClass& c : kClasses) {
        SCOPED_TRACE(c.folder);
        useClass(c, c.scale);
        // Rebuilt for each class, since the same atlas name must resolve into that class' folder.
        // Atlases are read in a pass of their own, so a frame may be listed above its atlas.
        std::map<std::string, Atlas> atlases;
        for (const Entry& e : entries)
            if (e.kind == "atlas") {
                std::string path = resolve(e, c, e.name);
                atlases[e.name] = path.empty() ? Atlas{} : readAtlas(path);
                EXPECT_TRUE(atlases[e.name].ok) << e.name;
            }
        for (const Entry& e : entries) {
            int w = 0, h = 0;
            if (e.kind != "frame" || !pixelSize(e.sizes.at(c.folder), c.scale, w, h)) continue;
            const Atlas& atlas = atlases[e.atlas];
            auto it = atlas.frames.find(e.name);
            if (!atlas.ok || it == atlas.frames.end()) {
                ADD_FAILURE() << e.name << " is not a frame of " << e.atlas;
                continue;
            }
            const Frame& f = it->second;
            EXPECT_EQ(f.sourceW, w) << e.name;
            EXPECT_EQ(f.sourceH, h) << e.name;
            int fw = f.rotated ? f.h : f.w, fh = f.rotated ? f.w : f.h;
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + (f.rotated ? fh : fw) <= atlas.textureW &&
                        f.y + (f.rotated ? fw : fh) <= atlas.textureH)
                << e.name << " reaches outside the texture of " << e.atlas;
        }
    }
}

TEST_F(AssetManifest, FontsHaveEveryGlyphOfTheGameTextsAtTheClassSize) {
    // ASCII covers every screen text; the tips add curly quotes and a curly apostrophe.
    std::vector<uint32_t> needed = {0x2018, 0x2019, 0x201C, 0x201D};
    for (uint32_t cp = 33; cp < 127; ++cp)
        needed.push_back(cp);
    for (const DeviceClass& c : kClasses) {
        SCOPED_TRACE(c.folder);
        useClass(c, c.scale);
        for (const Entry& e : entries) {
            if (e.kind != "font") continue;
            std::string path = resolve(e, c, e.name);
            std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
            engine::BMFont* font = path.empty() ? nullptr : engine::BMFont::createWithContents(text, path);
            if (!font) {
                ADD_FAILURE() << e.name << " does not load";
                continue;
            }
            // A font size is one number in points and every class needs one, as std::stof throws
            // on "-". A size of 20 at scale 2 gives an em of 40 pixels, so the line height must
            // lie between 40 and 56.
            float em = std::stof(e.sizes.at(c.folder)) * c.scale;
            EXPECT_GE(font->getLineHeight(), em) << e.name;
            EXPECT_LE(font->getLineHeight(), 1.4f * em) << e.name;
            for (uint32_t cp : needed)
                EXPECT_NE(font->getGlyph(cp), nullptr) << e.name << " lacks U+" << std::hex << cp;
            EXPECT_NE(font->getGlyph(' '), nullptr) << e.name;
        }
    }
}

TEST_F(AssetManifest, SoundsAreServedFromAFileOfTheSameStemWithTheirLength) {
    useClass(kClasses[1], 1.0f);
    for (const Entry& e : entries) {
        if (e.kind != "sound" && e.kind != "loop" && e.kind != "music") continue;
        ASSERT_GT(e.name.size(), 4u);
        std::string stem = e.name.substr(0, e.name.size() - 4);
        auto* files = engine::FileUtils::getInstance();
        std::string path = files->fullPathForFilename(stem + ".ogg");
        if (path.empty()) path = resolve(e, kClasses[1], stem + ".wav");
        if (path.empty()) continue;
        const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
        double seconds = ogg ? oggSeconds(path) : wavSeconds(path);
        EXPECT_GT(seconds, 0.0) << e.name
                                << (ogg ? ": not a whole Ogg Vorbis stream" : ": not 16-bit PCM WAVE");
        EXPECT_NEAR(seconds, std::stod(e.sizes.at("iPad")), 0.001) << e.name;
    }
}

}  // namespace
