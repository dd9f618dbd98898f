// What the window really shows: scenes drawn through the GL renderer under a virtual X server and
// read back, checked pixel by pixel where a fault would show.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/DrawNode.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

// getPixel packs a pixel as red, green, blue, alpha from the top byte down, so 0xFAC800FF comes
// out as 250, 200, 0. Alpha is dropped; a test that needs it reads getPixel itself.
Rgb pixel(const Image* image, int x, int y) {
    unsigned int p = image->getPixel(x, y);
    return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)};
}

// Each channel is compared by itself and the limit is inclusive: with the default tolerance a red
// of 247 matches 255, and 246 does not.
bool near(const Rgb& a, const Rgb& b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The box of pixels close to `colour`, as (minX, minY, maxX, maxY) in image rows from the top.
struct Box {
    // The limits start inside out so that the first match sets all four. With no match they stay
    // so, and width() and height() come out negative, which no size check in the tests accepts.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    // Both edges belong to the box, hence the + 1: columns 462 to 561 are 100 pixels.
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};
// Scans the whole image, so one stray pixel of the colour far away stretches the box, and gaps
// inside it go unnoticed. The colour must therefore appear nowhere else in the frame.
Box boxOf(const Image* image, const Rgb& colour) {
    Box box;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            if (!near(pixel(image, x, y), colour)) continue;
            box.minX = std::min(box.minX, x);
            box.minY = std::min(box.minY, y);
            box.maxX = std::max(box.maxX, x);
            box.maxY = std::max(box.maxY, y);
        }
    }
    return box;
}

// A node drawing a polygon with the immediate primitives from its custom command.
class PolygonNode : public DrawNode {
public:
    static PolygonNode* create(std::vector<Vec2> points, Color4F colour) {
        auto* node = new PolygonNode();
        node->init();
        node->_points = std::move(points);
        node->_colour = colour;
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override {
        DrawNode::draw(renderer, transform, flags);
        // The lambda keeps only the node's pointer and reads the points when the renderer calls
        // it, so the node must still be alive then. The points stay in the node's own coordinates;
        // the transform passed along places them.
        renderer->addCustomCommand(
            [this] { DrawPrimitives::drawSolidPoly(_points.data(), unsigned(_points.size()), _colour); },
            transform);
    }

private:
    std::vector<Vec2> _points;
    Color4F _colour;
};

Texture2D* solidTexture(int w, int h, unsigned char r, unsigned char g, unsigned char b,
                        unsigned char a = 255) {
    // The cast comes first so that the whole product, four bytes per pixel, is computed as size_t
    // and not as int.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    auto* image = new Image();
    image->initWithRawData(px.data(), w, h);
    auto* texture = new Texture2D();
    texture->initWithImage(image);
    // Gives up the reference from new Image(). The texture goes back autoreleased, so callers do
    // not release it themselves.
    image->release();
    texture->autorelease();
    return texture;
}

class VisualTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    // Opens a window of `w` x `h` pixels showing a `dw` x `dh` design area at content scale `scale`.
    void open(int w, int h, float dw, float dh, float scale) {
        Director::getInstance()->reset();
        ASSERT_TRUE(window.open({"visual test", w, h})) << window.error();
        auto* director = Director::getInstance();
        backend = window.attachTo(director->getRenderer());
        director->setFrameSize(Size(float(w), float(h)));
        director->setDesignResolutionSize(dw, dh);
        director->setContentScaleFactor(scale);
        FileUtils::getInstance()->setResourceRoot(QUORRIDOR_FIXTURES_DIR);
        FileUtils::getInstance()->setSearchPaths({"labels"});
        scene = Scene::create();
        director->runWithScene(scene);
    }
    // Draws one frame and reads it back.
    Image* shoot() {
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        auto* image = new Image();
        EXPECT_TRUE(backend->readFrame(image));
        image->autorelease();
        return image;
    }
    void TearDown() override {
        auto* director = Director::getInstance();
        director->reset();
        window.close();
        director->setContentScaleFactor(1.0f);
    }
    void background(Color4B colour) { scene->addChild(LayerColor::create(colour), -10); }
    // Design point to frame pixel (rows from the top).
    Vec2 toPixel(const Vec2& p) const {
        auto* d = Director::getInstance();
        Rect vp = d->getViewportInPixels();
        float s = d->getViewScale();
        return {vp.origin.x + p.x * s, vp.origin.y + (d->getWinSize().height - p.y) * s};
    }
    Rgb at(const Image* image, const Vec2& design) {
        Vec2 p = toPixel(design);
        return pixel(image, int(p.x), int(p.y));
    }

    SdlWindow window;
    SdlRenderBackend* backend = nullptr;
    Scene* scene = nullptr;
};

TEST_F(VisualTest, NonConvexOutlineIsFilledAsAFanFromItsFirstPoint) {
    open(1024, 768, 1024, 768, 1.0f);
    background(Color4B(0, 0, 64, 255));
    // An L: the notch at the top right lies inside its convex hull and must stay empty.
    std::vector<Vec2> outline = {{100, 100}, {400, 100}, {400, 200}, {200, 200}, {200, 400}, {100, 400}};
    // The fan from (100, 100) has four triangles. Node point (350, 150) falls in the first and
    // (150, 350) in the last, and none reaches into the notch.
    PolygonNode* node = PolygonNode::create(outline, Color4F(1, 0, 0, 1));
    node->setPosition(50, 50);
    scene->addChild(node);
    Image* frame = shoot();
    const Rgb red{255, 0, 0}, blue{0, 0, 64};
    EXPECT_TRUE(near(at(frame, {50 + 150, 50 + 150}), red));  // the L's corner
    EXPECT_TRUE(near(at(frame, {50 + 350, 50 + 150}), red));  // its foot
    EXPECT_TRUE(near(at(frame, {50 + 150, 50 + 350}), red));  // its upright
    EXPECT_TRUE(near(at(frame, {50 + 300, 50 + 300}), blue)) << "the notch of the L is not filled";
    EXPECT_TRUE(near(at(frame, {50 + 50, 50 + 150}), blue)) << "nothing left of the node's own origin";
}

TEST_F(VisualTest, EraseBlendCutsAHoleInAClearedRenderTexture) {
    open(1024, 768, 1024, 768, 1.0f);
    background(Color4B(255, 255, 255, 255));
    RenderTexture* veil = RenderTexture::create(1024, 768);
    veil->setPosition(512, 384);
    scene->addChild(veil, 10);
    Sprite* cut = Sprite::createWithTexture(solidTexture(1, 1, 255, 255, 255));
    // One texel scaled by 100 and centred on (300, 300) covers 250 to 350, so the check at x = 360
    // lies just outside the hole.
    cut->setScale(100);
    cut->setPosition(300, 300);
    cut->setBlendFunc(BlendFunc::ERASE);
    // The sprite is never given a parent, so the test holds its own reference until the drawing
    // into the veil has ended.
    cut->retain();
    // Black at alpha 0.6 over white leaves 255 × 0.4 = 102 on screen, and the veil itself stores
    // alpha 0.6 × 255 = 153.
    veil->beginWithClear(0, 0, 0, 0.6f);
    cut->visit(Director::getInstance()->getRenderer());
    veil->end();
    cut->release();
    Image* frame = shoot();
    EXPECT_TRUE(near(at(frame, {300, 300}), {255, 255, 255})) << "the hole shows what lies below";
    EXPECT_TRUE(near(at(frame, {700, 500}), {102, 102, 102}, 10)) << "the veil darkens the rest to 40 %";
    EXPECT_TRUE(near(at(frame, {360, 300}), {102, 102, 102}, 10)) << "the hole is the cut-out's size";

    Image* read = veil->newImage();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getWidth(), 1024);
    // The read-back is upright: design y 300 is row 768 - 300 from the top.
    EXPECT_EQ(read->getPixel(300, 768 - 300) & 255, 0u) << "the hole is transparent";
    EXPECT_NEAR(int(read->getPixel(700, 768 - 500) & 255), 153, 3);
    read->release();
}

TEST_F(VisualTest, ATipWithCurlyQuotesIsDrawnInABitmapFont) {
    open(1024, 768, 1024, 768, 1.0f);
    background(Color4B(0, 0, 0, 255));
    // The escapes are the UTF-8 bytes of U+201C, U+2019 and U+201D. A \x escape swallows every hex
    // digit after it; H and s are none, but a letter from a to f there would need the literal
    // split.
    Label* tip = Label::createWithBMFont("test.fnt", "\xE2\x80\x9CHi\xE2\x80\x99s\xE2\x80\x9D");
    ASSERT_NE(tip, nullptr);
    tip->setScale(4);
    tip->setPosition(512, 384);
    scene->addChild(tip);
    Image* frame = shoot();
    int drawnQuotes = 0;
    for (const Label::Glyph& g : tip->getGlyphs()) {
        if (g.codePoint != 0x201C && g.codePoint != 0x2019 && g.codePoint != 0x201D) continue;
        // Any lit pixel inside the glyph's box on screen.
        Vec2 a = toPixel(tip->convertToWorldSpace(g.rect.origin));
        // The flip in toPixel turns the glyph's upper corner into the smaller row, so the loops
        // sort the two corners with min and max.
        Vec2 b = toPixel(tip->convertToWorldSpace(Vec2(g.rect.getMaxX(), g.rect.getMaxY())));
        bool lit = false;
        for (int y = int(std::min(a.y, b.y)); y <= int(std::max(a.y, b.y)) && !lit; ++y)
            for (int x = int(std::min(a.x, b.x)); x <= int(std::max(a.x, b.x)) && !lit; ++x)
                lit = pixel(frame, x, y).r > 128;
        // Adds at most one per glyph, however many of its pixels are lit.
        drawnQuotes += lit;
    }
    EXPECT_EQ(drawnQuotes, 3) << "both curly quotes and the apostrophe are on screen";
}

TEST_F(VisualTest, OddWindowSizesGetBlackBordersAroundTheDesignArea) {
    // The width limits the scale: 1000 / 1024 is less than 900 / 768. The picture is 750 rows
    // high, leaving 150 rows, 75 each above and below.
    open(1000, 900, 1024, 768, 1.0f);
    background(Color4B(0, 200, 0, 255));
    Image* frame = shoot();
    Rect vp = Director::getInstance()->getViewportInPixels();
    // Makes sure the border is deep enough for the sample at row 5 to lie inside it.
    ASSERT_GT(vp.origin.y, 10);
    EXPECT_TRUE(near(pixel(frame, 500, 5), {0, 0, 0})) << "top border";
    EXPECT_TRUE(near(pixel(frame, 500, 894), {0, 0, 0})) << "bottom border";
    EXPECT_TRUE(near(pixel(frame, 500, 450), {0, 200, 0}));
    Box green = boxOf(frame, {0, 200, 0});
    EXPECT_EQ(green.width(), 1000);
    EXPECT_NEAR(green.height(), 750, 1);  // 768 × 1000 / 1024
}

// A 100-pixel picture is 50 points at content scale 2, so it covers the same share of the screen on
// the 3:2 phone (480-point design, 960 pixels) and the high-resolution tablet as on the tablet.
TEST_F(VisualTest, PictureSizesInPointsFollowTheContentScale) {
    struct Case {
        int w, h;
        float dw, dh, scale;
        float points;
        int pixels;
    };
    for (const Case& c : {Case{1024, 768, 1024, 768, 1, 100, 100}, Case{960, 640, 480, 320, 2, 50, 100},
                          Case{2048, 1536, 1024, 768, 2, 50, 100}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        open(c.w, c.h, c.dw, c.dh, c.scale);
        background(Color4B(0, 0, 0, 255));
        Sprite* picture = Sprite::createWithTexture(solidTexture(100, 100, 250, 200, 0));
        EXPECT_FLOAT_EQ(picture->getContentSize().width, c.points);
        picture->setPosition(c.dw / 2, c.dh / 2);
        scene->addChild(picture);
        Image* frame = shoot();
        Box box = boxOf(frame, {250, 200, 0});
        EXPECT_NEAR(box.width(), c.pixels, 1);
        EXPECT_NEAR(box.height(), c.pixels, 1);
        TearDown();
    }
}

}  // namespace
