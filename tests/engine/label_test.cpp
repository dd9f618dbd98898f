#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/BMFont.h"
#include "engine/render/Label.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SystemFont.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

using namespace engine;

// The fixture font tests/fixtures/labels/test.fnt (written by make_test_font.py beside it):
// line height 20; capitals 8x12, offset (1,4), advance 10; small letters 6x9, offset (1,7), advance 8;
// space advance 6; U+201C/U+201D 4x5, offset (1,3), advance 6; U+2019 2x5, offset (1,3), advance 4;
// kerning A-V -3 and T-o -2.

namespace {

const char* const kFont = "labels/test.fnt";
const char* const kLeftQuote = "\xE2\x80\x9C";   // U+201C
const char* const kRightQuote = "\xE2\x80\x9D";  // U+201D
const char* const kApostrophe = "\xE2\x80\x99";  // U+2019

class LabelTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();  // the Director's reset empties the font caches
        // The game finds "fonts/..." under its resource root; tests add that root after the fixtures.
        FileUtils::getInstance()->setSearchPaths({QUORRIDOR_RESOURCES_DIR});
    }

    static NullRenderBackend* backend() {
        return static_cast<NullRenderBackend*>(Director::getInstance()->getRenderer()->getBackend());
    }

    // Runs a scene holding `node` for one frame and returns what was drawn.
    static const std::vector<NullRenderBackend::DrawRecord>& drawOneFrame(Node* node) {
        Scene* scene = Scene::create();
        scene->addChild(node);
        Director::getInstance()->runWithScene(scene);
        backend()->setRecording(true);
        runFrames(1);
        return backend()->records();
    }

    // The text of each laid-out line, from the glyphs (ASCII only).
    static std::vector<std::string> lineTexts(Label* label) {
        std::vector<std::string> lines;
        for (const Label::Glyph& g : label->getGlyphs()) {
            if (static_cast<size_t>(g.line) >= lines.size()) lines.resize(g.line + 1);
            lines[g.line] += g.codePoint < 128 ? char(g.codePoint) : '?';
        }
        return lines;
    }

    // The box of the pixels with any ink, in texture pixels (y down); empty when there are none.
    struct Ink {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool empty() const { return right < 0; }
    };
    static Ink inkOf(const Texture2D* texture) {
        Ink ink;
        const auto& px = texture->pixels();
        for (int y = 0; y < texture->getPixelsHigh(); ++y)
            for (int x = 0; x < texture->getPixelsWide(); ++x)
                if (px[(size_t(y) * texture->getPixelsWide() + x) * 4 + 3] > 0) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }
};

// ---- bitmap fonts --------------------------------------------------------------------------------

TEST_F(LabelTest, TipWithCurlyQuotesAndALineBreakLaysOutTwoLines) {
    LogCapture logs;
    // A tip as the levels write it: curly quotes, an apostrophe, a trailing space, a forced break.
    std::string tip = std::string(kLeftQuote) + "Hi" + kRightQuote + " it" + kApostrophe + "s \nGo";
    Label* label = Label::createWithBMFont(kFont, tip);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringNumLines(), 2);
    // Line 1 ends at the pen after "s" (64); its trailing space does not widen the label.
    EXPECT_EQ(label->getContentSize(), Size(64, 40));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    struct Expected {
        uint32_t cp;
        Rect rect;
    };
    const Expected expected[] = {
        {0x201C, Rect(1, 32, 4, 5)},  {'H', Rect(7, 24, 8, 12)}, {'i', Rect(17, 24, 6, 9)},
        {0x201D, Rect(25, 32, 4, 5)}, {'i', Rect(37, 24, 6, 9)}, {'t', Rect(45, 24, 6, 9)},
        {0x2019, Rect(53, 32, 2, 5)}, {'s', Rect(57, 24, 6, 9)}, {'G', Rect(1, 4, 8, 12)},
        {'o', Rect(11, 4, 6, 9)},
    };
    const auto& glyphs = label->getGlyphs();
    ASSERT_EQ(glyphs.size(), std::size(expected)) << "spaces draw nothing; every other character has a quad";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(glyphs[i].codePoint, expected[i].cp);
        EXPECT_EQ(glyphs[i].rect.origin, expected[i].rect.origin);
        EXPECT_EQ(glyphs[i].rect.size, expected[i].rect.size);
    }
    // U+201C is the 53rd glyph of the page: cell (2, 5) of 12x14 cells on a 128x128 page.
    EXPECT_FLOAT_EQ(glyphs[0].texRect.origin.x, 24.0f / 128);
    EXPECT_FLOAT_EQ(glyphs[0].texRect.origin.y, 70.0f / 128);
    EXPECT_FLOAT_EQ(glyphs[0].texRect.size.width, 4.0f / 128);
    EXPECT_FALSE(logs.contains("no glyph")) << logs.text();
}

TEST_F(LabelTest, ParsesQuotedValuesAndAnyKeyOrderAndResolvesThePageBesideTheFont) {
    BMFont* font = BMFontCache::getInstance()->getFont(kFont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFace(), "Test Sans");
    EXPECT_EQ(font->getLineHeight(), 20);
    EXPECT_EQ(font->getBase(), 16);
    const BMFontGlyph* space = font->getGlyph(' ');
    ASSERT_NE(space, nullptr) << "the space line lists xadvance before id";
    EXPECT_EQ(space->xadvance, 6);
    EXPECT_EQ(font->getKerning('A', 'V'), -3);
    EXPECT_EQ(font->getKerning('V', 'A'), 0);
    ASSERT_NE(font->getPageTexture(0), nullptr);
    EXPECT_EQ(font->getPageTexture(0)->getPixelsWide(), 128);
    EXPECT_EQ(BMFontCache::getInstance()->getFont(kFont), font) << "a second load shares the cached font";
}

TEST_F(LabelTest, WordWrapBreaksAtSpacesWithinTheMaximumWidth) {
    // "Ab" is 18 wide, "Ab Cd" 42, "Ab Cd Ef" 66.
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
        float width;
    };
    const Case cases[] = {
        {"Ab Cd Ef", 0, {"AbCdEf"}, 66},
        {"Ab Cd Ef", 66, {"AbCdEf"}, 66},  // an exact fit stays on one line
        {"Ab Cd Ef", 65, {"AbCd", "Ef"}, 42},
        {"Ab Cd Ef", 45, {"AbCd", "Ef"}, 42},
        {"Ab Cd Ef", 10, {"Ab", "Cd", "Ef"}, 18},  // a word wider than the line stands alone
        {"Ab   Cd", 20, {"Ab", "Cd"}, 18},         // the spaces at a break are dropped
        {"Ab Cd\nEf Gh", 45, {"AbCd", "EfGh"}, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @ " + std::to_string(c.maxWidth));
        Label* label = Label::createWithBMFont(kFont, c.text, TextHAlignment::LEFT, c.maxWidth);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(lineTexts(label), c.lines);
        EXPECT_EQ(label->getContentSize(), Size(c.width, 20.0f * c.lines.size()));
        // Every line starts at the left edge: the first glyph of each line sits at its xoffset.
        const auto& glyphs = label->getGlyphs();
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (i == 0 || glyphs[i - 1].line != glyphs[i].line) {
                EXPECT_EQ(glyphs[i].rect.origin.x, 1.0f);
            }
    }
}

TEST_F(LabelTest, AlignmentPlacesAShortLineUnderALongOne) {
    // "Go" is 18 wide, "Abcdef" 50: the short line moves by (50 - 18) x fraction, in whole pixels.
    struct Case {
        TextHAlignment alignment;
        float maxWidth;
        float goX;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, 0, 1},
        {TextHAlignment::CENTER, 0, 17},
        {TextHAlignment::RIGHT, 0, 33},
        // The maximum width only wraps: lines align within the widest one, not within 100.
        {TextHAlignment::CENTER, 100, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        Label* label = Label::createWithBMFont(kFont, "Go\nAbcdef", c.alignment, c.maxWidth);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size(50, 40));
        const auto& glyphs = label->getGlyphs();
        ASSERT_EQ(glyphs.size(), 8u);
        EXPECT_EQ(glyphs[0].rect.origin.x, c.goX);
        EXPECT_EQ(glyphs[2].rect.origin.x, 1.0f) << "the long line fills the width";
    }
    // Changing the alignment at run time lays out again.
    Label* label = Label::createWithBMFont(kFont, "Go\nAbcdef");
    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(label->getGlyphs()[0].rect.origin.x, 33.0f);
}

TEST_F(LabelTest, KerningMovesThePairedGlyph) {
    struct Case {
        const char* text;
        float secondX;
        float width;
    };
    const Case cases[] = {
        {"AV", 10 - 3 + 1, 17},
        {"VA", 10 + 1, 20},
        {"To", 10 - 2 + 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithBMFont(kFont, c.text);
        ASSERT_EQ(label->getGlyphs().size(), 2u);
        EXPECT_EQ(label->getGlyphs()[1].rect.origin.x, c.secondX);
        EXPECT_EQ(label->getContentSize().width, c.width);
    }
}

TEST_F(LabelTest, MissingGlyphsAreSkippedAndLoggedOncePerCodePoint) {
    LogCapture logs;
    // '!' and U+00E9 are not in the font; "\xFF" is not UTF-8 at all.
    Label* label = Label::createWithBMFont(kFont, "A!B!\xC3\xA9\xFF");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getGlyphs().size(), 2u);
    EXPECT_EQ(label->getGlyphs()[1].codePoint, uint32_t('B'));
    EXPECT_EQ(label->getGlyphs()[1].rect.origin.x, 11.0f) << "a skipped character takes no room";
    drawOneFrame(label);
    runFrames(3);
    label->setString("!A!");
    Label::createWithBMFont(kFont, "B!");
    EXPECT_EQ(logs.count("U+0021"), 1) << logs.text();
    EXPECT_EQ(logs.count("U+00E9"), 1) << logs.text();
    EXPECT_EQ(logs.count("U+FFFD"), 1) << logs.text();
}

TEST_F(LabelTest, ContentScaleTwoHalvesTheSizes) {
    Director::getInstance()->setContentScaleFactor(2.0f);
    Label* label = Label::createWithBMFont(kFont, "AV\nGo", TextHAlignment::LEFT, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(9, 20));
    EXPECT_EQ(label->getGlyphs()[1].rect, Rect(4, 12, 4, 6));
    EXPECT_EQ(label->getTexture()->getContentSize(), Size(64, 64));

    // A maximum width is in points: 20 points are 40 font pixels, room for "Ab" (18) but not "Ab Cd" (42).
    Label* wrapped = Label::createWithBMFont(kFont, "Ab Cd", TextHAlignment::LEFT, 20);
    EXPECT_EQ(lineTexts(wrapped), (std::vector<std::string>{"Ab", "Cd"}));

    // A label made before the factor changes follows it when it is next used.
    Director::getInstance()->setContentScaleFactor(1.0f);
    EXPECT_EQ(label->getGlyphs()[1].rect, Rect(8, 24, 8, 12));
    EXPECT_EQ(label->getContentSize(), Size(18, 40));
}

TEST_F(LabelTest, SetStringLaysOutAgain) {
    Label* label = Label::createWithBMFont(kFont, "Swap To Play");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Swap To Play");
    label->setString("Go");
    EXPECT_EQ(label->getString(), "Go");
    EXPECT_EQ(label->getContentSize(), Size(18, 20));
    EXPECT_EQ(lineTexts(label), std::vector<std::string>{"Go"});
    label->setString("");
    EXPECT_TRUE(label->getGlyphs().empty());
    EXPECT_EQ(label->getContentSize().width, 0.0f);
    label->setString("Go\nGo");
    EXPECT_EQ(label->getContentSize(), Size(18, 40));
}

TEST_F(LabelTest, OpacityAndColourReachTheGlyphsAndCascadeToChildren) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    Label* label = Label::createWithBMFont(kFont, "Go");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isCascadeOpacityEnabled());
    EXPECT_TRUE(label->isCascadeColorEnabled());
    // A background under the text, as the toast has.
    LayerColor* background = LayerColor::create(Color4B(0, 0, 0, 255), 30, 30);
    label->addChild(background, -1);
    parent->addChild(label);
    label->setPosition(100, 100);
    parent->setOpacity(128);
    label->setOpacity(128);
    label->setColor(Color3B::GRAY);
    label->setTextColor(Color4B(255, 0, 255, 255));

    const auto& records = drawOneFrame(parent);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].texture, nullptr) << "the z -1 background is drawn first";
    EXPECT_EQ(records[1].texture, label->getTexture());
    ASSERT_EQ(records[1].vertices.size(), 12u) << "one quad per glyph";
    for (const V2F_C4B_T2F& v : records[1].vertices)
        EXPECT_EQ(v.colors, Color4B(166, 0, 166, 64));
    EXPECT_EQ(background->getDisplayedOpacity(), 64);
    // The first glyph, "G" at (1,4) 8x12 in a 18x20 label anchored at its centre on (100,100).
    const auto& bottomLeft = records[1].vertices[0];
    EXPECT_EQ(bottomLeft.vertices, Vec2(100 - 9 + 1, 100 - 10 + 4));
    EXPECT_EQ(bottomLeft.texCoords,
              Vec2(label->getGlyphs()[0].texRect.getMinX(), label->getGlyphs()[0].texRect.getMaxY()));

    label->setOpacity(0);
    backend()->clearRecords();
    runFrames(1);
    for (const auto& r : backend()->records())
        EXPECT_NE(r.texture, label->getTexture()) << "a faded-out label draws no glyphs";
}

TEST_F(LabelTest, MalformedOrMissingFontsLogOnceAndGiveNull) {
    const char* const files[] = {
        "labels/not_there.fnt",
        "labels/bad_number.fnt",
        "labels/no_common.fnt",
        "labels/missing_page.fnt",
        "labels/binary.fnt",
        "labels/xml.fnt",
        // An advance beyond any real font's would overflow the pen on the first pair.
        "labels/huge_advance.fnt",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        LogCapture logs;
        EXPECT_EQ(Label::createWithBMFont(file, "Go"), nullptr);
        EXPECT_EQ(Label::createWithBMFont(file, "Again"), nullptr);
        std::string name = std::string(file).substr(7);
        EXPECT_EQ(logs.count(name), 1) << logs.text();
    }
    // A broken font does not spoil a good one loaded after it.
    EXPECT_NE(Label::createWithBMFont(kFont, "Go"), nullptr);
}

// ---- system fonts --------------------------------------------------------------------------------

TEST_F(LabelTest, FontNamesMapToTheBundledFont) {
    LogCapture logs;
    const std::string bundled = SystemFont::resolveFontFile("Arial");
    ASSERT_FALSE(bundled.empty());
    EXPECT_NE(bundled.find("fonts/LiberationSans-Regular.ttf"), std::string::npos);
    EXPECT_EQ(SystemFont::resolveFontFile("Helvetica"), bundled);
    EXPECT_EQ(SystemFont::resolveFontFile("fonts/LiberationSans-Regular.ttf"), bundled);
    EXPECT_EQ(SystemFont::resolveFontFile("Nowhere.ttf"), bundled);
    EXPECT_EQ(SystemFont::resolveFontFile("Nowhere.ttf"), bundled);
    EXPECT_EQ(logs.count("Nowhere.ttf"), 1);

    // As the game sets it up: the Resources root with "fonts" among the search paths.
    FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    FileUtils::getInstance()->setSearchPaths({"fonts"});
    EXPECT_FALSE(SystemFont::resolveFontFile("Arial").empty());
    EXPECT_FALSE(SystemFont::resolveFontFile("LiberationSans-Regular.ttf").empty());
}

TEST_F(LabelTest, SystemFontInAnAreaWrapsAndIsPlacedByBothAlignments) {
    const std::string message = "The level could not be loaded from the server, please try again later";
    const Size area(200, 100);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    };
    const Case cases[] = {
        {TextHAlignment::CENTER, TextVAlignment::CENTER},
        {TextHAlignment::LEFT, TextVAlignment::TOP},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h) * 3 + int(c.v));
        Label* label = Label::createWithSystemFont(message, "Arial", 14, area, c.h, c.v);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), area);
        EXPECT_GE(label->getStringNumLines(), 3);
        Texture2D* texture = label->getTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 200);
        EXPECT_EQ(texture->getPixelsHigh(), 100);
        Ink ink = inkOf(texture);
        ASSERT_FALSE(ink.empty());
        const int leftGap = ink.left, rightGap = 199 - ink.right;
        const int topGap = ink.top, bottomGap = 99 - ink.bottom;
        if (c.h == TextHAlignment::CENTER) {
            EXPECT_NEAR(leftGap, rightGap, 4);
        }
        if (c.h == TextHAlignment::LEFT) {
            EXPECT_LE(leftGap, 2);
        }
        if (c.h == TextHAlignment::RIGHT) {
            EXPECT_LE(rightGap, 2);
        }
        // The ink sits inside the font's line boxes, a few pixels in from the ascent and descent.
        if (c.v == TextVAlignment::CENTER) {
            EXPECT_NEAR(topGap, bottomGap, 6);
        }
        if (c.v == TextVAlignment::TOP) {
            EXPECT_LE(topGap, 6);
        }
        if (c.v == TextVAlignment::BOTTOM) {
            EXPECT_LE(bottomGap, 6);
        }
        EXPECT_GT(topGap + bottomGap, 10) << "three or four lines of 14 pixels leave room in 100";
    }
}

TEST_F(LabelTest, SystemFontWithoutAnAreaTakesTheTextSize) {
    Label* label = Label::createWithSystemFont("", "Arial", 16);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size::ZERO) << "the debug label starts empty";
    EXPECT_EQ(label->getTexture(), nullptr);

    label->setString("Hi");
    const Size small = label->getContentSize();
    EXPECT_GT(small.width, 5.0f);
    EXPECT_GE(small.height, 16.0f);
    EXPECT_LE(small.height, 24.0f);
    label->setString("Hi there, hero");
    const Size wide = label->getContentSize();
    EXPECT_GT(wide.width, small.width * 3);
    EXPECT_EQ(wide.height, small.height);
    label->setString("Hi\nthere");
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_GT(label->getContentSize().height, small.height * 1.8f);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getContentSize(), label->getContentSize());

    // A larger size gives a larger text; at content scale 2 the size in points stays, the pixels double.
    Label* big = Label::createWithSystemFont("Hi", "Arial", 32);
    EXPECT_GT(big->getContentSize().height, small.height * 1.8f);
    Director::getInstance()->setContentScaleFactor(2.0f);
    Label* sharp = Label::createWithSystemFont("Hi", "Arial", 16);
    EXPECT_NEAR(sharp->getContentSize().width, small.width, 2.0f);
    EXPECT_NEAR(sharp->getContentSize().height, small.height, 2.0f);
    EXPECT_EQ(float(sharp->getTexture()->getPixelsHigh()), sharp->getContentSize().height * 2);
}

// Texts that end in spaces (as the level tips do) lay out like the same text without them: no wider
// on their own, and centred in an area at the same place.
TEST_F(LabelTest, SystemFontTrailingSpacesTakeNoWidth) {
    Label* bare = Label::createWithSystemFont("Hi", "Arial", 16);
    Label* spaced = Label::createWithSystemFont("Hi   ", "Arial", 16);
    EXPECT_EQ(spaced->getContentSize(), bare->getContentSize());
    for (const char* text : {"Hi   ", "Hi   \nthere  "}) {
        SCOPED_TRACE(text);
        std::string trimmed = text;
        trimmed.erase(std::remove(trimmed.begin(), trimmed.end(), ' '), trimmed.end());
        Label* plain = Label::createWithSystemFont(trimmed, "Arial", 16, Size(200, 60),
                                                   TextHAlignment::CENTER, TextVAlignment::CENTER);
        Label* trailing = Label::createWithSystemFont(text, "Arial", 16, Size(200, 60),
                                                      TextHAlignment::CENTER, TextVAlignment::CENTER);
        Ink a = inkOf(plain->getTexture()), b = inkOf(trailing->getTexture());
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(b.left, a.left);
        EXPECT_EQ(b.right, a.right);
    }
}

TEST_F(LabelTest, SystemFontRendersVietnameseText) {
    const std::string text =
        "H\xE1\xBB\x87 th\xE1\xBB\x91ng \xC4\x91\x61ng b\xE1\xBA\xA3o tr\xC3\xAC";  // Hệ thống đang bảo trì
    Label* label = Label::createWithSystemFont(text, "Arial", 16, Size(120, 60), TextHAlignment::CENTER,
                                               TextVAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_FALSE(inkOf(label->getTexture()).empty());
    EXPECT_EQ(label->getStringNumLines(), 2) << "wraps inside 120 points";

    // The bundled font really has the Vietnamese letters (not boxes for missing glyphs).
    TTF_Font* font = TTF_OpenFont(SystemFont::resolveFontFile("Arial").c_str(), 16);
    ASSERT_NE(font, nullptr);
    for (uint32_t cp : {0x1EC7u, 0x1ED1u, 0x0111u, 0x1EA3u, 0x00ECu})
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << std::hex << cp;
    TTF_CloseFont(font);
}

TEST_F(LabelTest, SystemFontRendersOnlyWhenTheTextChanges) {
    Label* label = Label::createWithSystemFont("Sound on", "Arial", 14);
    label->setTextColor(Color4B::BLACK);
    label->setColor(Color3B::GRAY);
    label->setOpacity(100);
    const auto& records = drawOneFrame(label);
    Texture2D* first = label->getTexture();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].texture, first);
    EXPECT_EQ(records[0].vertices[0].colors, Color4B(0, 0, 0, 100)) << "black text, pressed tint, faded";

    const unsigned long generation = first->getGeneration();
    runFrames(5);
    label->setString("Sound on");
    label->setTextColor(Color4B::ORANGE);
    EXPECT_EQ(label->getTexture(), first);
    EXPECT_EQ(first->getGeneration(), generation);
    backend()->clearRecords();
    runFrames(1);
    ASSERT_EQ(backend()->records().size(), 1u);
    EXPECT_EQ(backend()->records()[0].vertices[0].colors, Color4B(166, 82, 0, 100));

    label->setString("Sound off");
    EXPECT_NE(label->getTexture(), first);
    label->setDimensions(100, 40);
    EXPECT_EQ(label->getContentSize(), Size(100, 40));
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 100);
}

TEST_F(LabelTest, SystemFontWithoutAnyFontFileDrawsNothingAndLogsOnce) {
    FileUtils::getInstance()->setSearchPaths({});
    LogCapture logs;
    Label* label = Label::createWithSystemFont("Loading", "Arial", 14, Size(80, 20));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(80, 20));
    label->setString("Loading .");
    drawOneFrame(label);
    EXPECT_TRUE(backend()->records().empty());
    EXPECT_EQ(logs.count("no font file"), 1) << logs.text();
}

}  // namespace
