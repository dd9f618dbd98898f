// Nine-slice sprites and bar progress timers.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace rendertest;

namespace {

class NineSliceTest : public RenderTest {};
class ProgressTimerTest : public RenderTest {};

struct Bounds {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};
Bounds positionBounds(const std::vector<V2F_C4B_T2F>& vertices) {
    Bounds b;
    for (const auto& v : vertices) {
        b.minX = std::min(b.minX, v.vertices.x);
        b.maxX = std::max(b.maxX, v.vertices.x);
        b.minY = std::min(b.minY, v.vertices.y);
        b.maxY = std::max(b.maxY, v.vertices.y);
    }
    return b;
}
Bounds texBounds(const std::vector<V2F_C4B_T2F>& vertices) {
    Bounds b;
    for (const auto& v : vertices) {
        b.minX = std::min(b.minX, v.texCoords.x);
        b.maxX = std::max(b.maxX, v.texCoords.x);
        b.minY = std::min(b.minY, v.texCoords.y);
        b.maxY = std::max(b.maxY, v.texCoords.y);
    }
    return b;
}

// The colour near the vertex at `position`, a fifth of the way toward the centre of the triangle
// it belongs to (so each slice or strip is sampled inside itself).
unsigned int colourNear(const Record& r, const Vec2& position) {
    for (size_t i = 0; i + 2 < r.vertices.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
            if (!r.vertices[i + k].vertices.fuzzyEquals(position, 1e-3f)) continue;
            Vec2 centre =
                (r.vertices[i].texCoords + r.vertices[i + 1].texCoords + r.vertices[i + 2].texCoords) / 3;
            Vec2 uv = r.vertices[i + k].texCoords;
            return sample(r.texture, uv + (centre - uv) * 0.2f);
        }
    }
    return 0;
}

}  // namespace

// Without cap insets the centre third stretches: corners keep their size, edges stretch along one
// axis, and every vertex maps onto the matching slice line of the picture.
TEST_F(NineSliceTest, CentreThirdStretchesAndCornersKeepTheirSize) {
    NineSliceSprite* box = NineSliceSprite::create("render/quarters.png");  // 4 x 2
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), Size(4, 2));
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(box->isCascadeOpacityEnabled());
    box->setContentSize(Size(40, 20));
    box->setAnchorPoint(Vec2::ZERO);
    const auto& local = box->getLocalTriangles();
    ASSERT_EQ(local.size(), 9u * 6u);
    EXPECT_FLOAT_EQ(trianglesArea(local), 800.0f);

    // Slice lines in node points and in texture fractions (v runs down, node y runs up).
    const float xs[4] = {0, 4.0f / 3, 40 - 4.0f / 3, 40}, us[4] = {0, 1.0f / 3, 2.0f / 3, 1};
    const float ys[4] = {0, 2.0f / 3, 20 - 2.0f / 3, 20}, vs[4] = {1, 2.0f / 3, 1.0f / 3, 0};
    std::set<int> columns, rows;
    for (const auto& v : local) {
        int col = -1, row = -1;
        for (int i = 0; i < 4; ++i) {
            if (std::fabs(v.vertices.x - xs[i]) < 1e-4f) col = i;
            if (std::fabs(v.vertices.y - ys[i]) < 1e-4f) row = i;
        }
        ASSERT_GE(col, 0) << v.vertices.x;
        ASSERT_GE(row, 0) << v.vertices.y;
        columns.insert(col);
        rows.insert(row);
        EXPECT_NEAR(v.texCoords.x, us[col], 1e-5f);
        EXPECT_NEAR(v.texCoords.y, vs[row], 1e-5f);
    }
    EXPECT_EQ(columns.size(), 4u);
    EXPECT_EQ(rows.size(), 4u);
}

// Given cap insets, content smaller than the corners, a rotated frame and a missing picture.
TEST_F(NineSliceTest, InsetsShrinkingRotatedFramesAndMissingPictures) {
    // Insets: the centre slice is the single column x 1..3 and the row y 0..1 (from the top).
    NineSliceSprite* box = NineSliceSprite::create("render/quarters.png", Rect(1, 0, 2, 1));
    box->setAnchorPoint(Vec2::ZERO);
    box->setContentSize(Size(10, 10));
    Bounds b = positionBounds(box->getLocalTriangles());
    EXPECT_EQ(b.minX, 0);
    EXPECT_EQ(b.maxX, 10);
    EXPECT_EQ(b.maxY, 10);
    EXPECT_FLOAT_EQ(trianglesArea(box->getLocalTriangles()), 100.0f);
    // No top row (the inset's top is 0): 2 rows of 3 slices.
    EXPECT_EQ(box->getLocalTriangles().size(), 6u * 6u);

    // Smaller than two corners: the corners shrink to fit, nothing turns inside out.
    box->setCapInsets(Rect::ZERO);
    box->setContentSize(Size(1, 0.5f));
    EXPECT_FLOAT_EQ(trianglesArea(box->getLocalTriangles()), 0.5f);
    b = positionBounds(box->getLocalTriangles());
    EXPECT_EQ(b.maxX, 1);
    EXPECT_EQ(b.maxY, 0.5f);

    // A rotated atlas frame draws upright.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/atlas.plist"));
    NineSliceSprite* turned = NineSliceSprite::createWithSpriteFrameName("rotated.png");
    EXPECT_EQ(turned->getOriginalSize(), Size(10, 4));
    turned->setAnchorPoint(Vec2::ZERO);
    turned->setContentSize(Size(30, 12));
    auto records = drawAlone(turned);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(colourNear(records[0], Vec2(0, 0)), RED);
    EXPECT_EQ(colourNear(records[0], Vec2(30, 0)), GREEN);
    EXPECT_EQ(colourNear(records[0], Vec2(0, 12)), BLUE);
    EXPECT_EQ(colourNear(records[0], Vec2(30, 12)), YELLOW);

    LogCapture capture;
    NineSliceSprite* missing = NineSliceSprite::create("render/none.png");
    ASSERT_NE(missing, nullptr);
    missing->setContentSize(Size(50, 50));
    EXPECT_TRUE(drawAlone(missing).empty());
    EXPECT_TRUE(capture.contains("none.png"));
}

// A 1-pixel picture stretches into one clean rectangle at either content scale: the slices tile it
// exactly, stay inside the pixel, and carry the node's colour and cascaded opacity.
TEST_F(NineSliceTest, OnePixelStretchesIntoCleanRectangle) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        purgeCaches();
        setContentScale(scale);
        Node* parent = Node::create();
        parent->setCascadeOpacityEnabled(true);
        NineSliceSprite* overlay = NineSliceSprite::create("render/1px.png");
        EXPECT_EQ(overlay->getContentSize(), Size(1 / scale, 1 / scale));
        parent->addChild(overlay);
        overlay->setAnchorPoint(Vec2::ZERO);
        overlay->setPosition(10, 20);
        overlay->setContentSize(Size(1024, 768));
        overlay->setColor(Color3B(0, 0, 0));
        parent->setOpacity(153);

        auto records = drawAlone(parent);
        ASSERT_EQ(records.size(), 1u);
        const auto& v = records[0].vertices;
        EXPECT_NEAR(trianglesArea(v), 1024.0f * 768.0f, 0.5f);
        Bounds b = positionBounds(v);
        EXPECT_FLOAT_EQ(b.minX, 10);
        EXPECT_FLOAT_EQ(b.minY, 20);
        EXPECT_FLOAT_EQ(b.maxX, 1034);
        EXPECT_FLOAT_EQ(b.maxY, 788);
        Bounds t = texBounds(v);
        EXPECT_GE(t.minX, 0);
        EXPECT_GE(t.minY, 0);
        EXPECT_LE(t.maxX, 1);
        EXPECT_LE(t.maxY, 1);
        for (const auto& vertex : v)
            EXPECT_EQ(vertex.colors, Color4B(0, 0, 0, 153));
    }
}

// ---- progress timer --------------------------------------------------------------------------------

// At 10 %, bottom-up, only the lowest tenth of the picture is drawn, with texture coordinates cut
// to match; at content scale 1 and 2.
TEST_F(ProgressTimerTest, BarAtTenPercentFillsFromTheBottom) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        purgeCaches();
        setContentScale(scale);
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/atlas.plist"));
        ProgressTimer* gauge =
            ProgressTimer::create(Sprite::createWithSpriteFrameName("plain.png"));  // 8 x 6 px
        gauge->setType(ProgressTimer::Type::BAR);
        gauge->setMidpoint(Vec2(0, 0));
        gauge->setBarChangeRate(Vec2(0, 1));
        gauge->setPercentage(10);
        gauge->setPosition(100, 100);
        EXPECT_EQ(gauge->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(gauge->getContentSize(), Size(8 / scale, 6 / scale));

        auto records = drawAlone(gauge);
        ASSERT_EQ(records.size(), 1u);
        const Record& r = records[0];
        EXPECT_EQ(r.vertices.size(), 6u);
        Bounds b = positionBounds(r.vertices);
        EXPECT_FLOAT_EQ(b.minX, 100 - 4 / scale);
        EXPECT_FLOAT_EQ(b.maxX, 100 + 4 / scale);
        EXPECT_FLOAT_EQ(b.minY, 100 - 3 / scale);
        EXPECT_FLOAT_EQ(b.maxY, 100 - 3 / scale + 0.6f / scale);
        // The frame's bottom rows in the 32 x 16 atlas: v from 6/16 up to 5.4/16.
        Bounds t = texBounds(r.vertices);
        EXPECT_FLOAT_EQ(t.minX, 0);
        EXPECT_FLOAT_EQ(t.maxX, 8.0f / 32);
        EXPECT_FLOAT_EQ(t.maxY, 6.0f / 16);
        EXPECT_NEAR(t.minY, 5.4f / 16, 1e-6f);
        EXPECT_EQ(colourNear(r, Vec2(b.minX, b.minY)), RED);
        EXPECT_EQ(colourNear(r, Vec2(b.maxX, b.minY)), GREEN);
    }
}

// A trimmed, rotated frame: the window is cut against the trimmed quad, and draws upright.
TEST_F(ProgressTimerTest, RotatedTrimmedFrameShowsItsVisiblePart) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/atlas.plist"));
    // both.png: an 8 x 8 box whose 6 x 4 picture lies at (2, 3).
    ProgressTimer* gauge = ProgressTimer::create(Sprite::createWithSpriteFrameName("both.png"));
    gauge->setAnchorPoint(Vec2::ZERO);
    gauge->setMidpoint(Vec2(0, 0));
    gauge->setBarChangeRate(Vec2(0, 1));
    struct Case {
        float percentage;
        float top;  // of the drawn strip; nothing drawn when below the picture
        bool drawn;
    };
    const Case cases[] = {{30, 0, false}, {50, 4, true}, {100, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage);
        gauge->setPercentage(c.percentage);
        auto records = drawAlone(gauge);
        if (!c.drawn) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        Bounds b = positionBounds(records[0].vertices);
        EXPECT_FLOAT_EQ(b.minX, 2);
        EXPECT_FLOAT_EQ(b.maxX, 8);
        EXPECT_FLOAT_EQ(b.minY, 3);
        EXPECT_FLOAT_EQ(b.maxY, c.top);
        EXPECT_EQ(colourNear(records[0], Vec2(2, 3)), RED);
        EXPECT_EQ(colourNear(records[0], Vec2(8, 3)), GREEN);
        if (c.percentage == 100) {
            EXPECT_EQ(colourNear(records[0], Vec2(2, 7)), BLUE);
            EXPECT_EQ(colourNear(records[0], Vec2(8, 7)), YELLOW);
        }
    }
}

// Opacity (own and cascaded) reaches the drawing; 0 % draws nothing; values are clamped.
TEST_F(ProgressTimerTest, OpacityAndLimits) {
    Node* lamp = Node::create();
    lamp->setCascadeOpacityEnabled(true);
    ProgressTimer* gauge = ProgressTimer::create(Sprite::create("render/quarters.png"));
    lamp->addChild(gauge);
    gauge->setPercentage(100);
    gauge->setOpacity(100);
    lamp->setOpacity(51);
    auto records = drawAlone(lamp);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].vertices[0].colors.a, 20);  // 100 × 51 / 255

    gauge->setPercentage(0);
    EXPECT_TRUE(drawAlone(lamp).empty());
    gauge->setPercentage(250);
    EXPECT_EQ(gauge->getPercentage(), 100);
    gauge->setPercentage(-5);
    EXPECT_EQ(gauge->getPercentage(), 0);

    // The default bar grows from the middle on both axes.
    gauge->setPercentage(50);
    Rect window = gauge->getVisibleFraction();
    EXPECT_FLOAT_EQ(window.origin.x, 0.25f);
    EXPECT_FLOAT_EQ(window.size.width, 0.5f);
    EXPECT_FLOAT_EQ(window.origin.y, 0.25f);
}

// ProgressTo runs from the current percentage; ProgressFromTo from its own start.
TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentage) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ProgressTimer* gauge = ProgressTimer::create(Sprite::create("render/quarters.png"));
    scene->addChild(gauge);
    gauge->setPercentage(10);
    gauge->runAction(ProgressTo::create(0.4f, 100));
    runFrames(12);  // 0.2 s: half-way
    EXPECT_NEAR(gauge->getPercentage(), 55, 0.01);
    runFrames(12);
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 100);
    EXPECT_EQ(gauge->getNumberOfRunningActions(), 0u);

    gauge->runAction(ProgressFromTo::create(0.5f, 80, 30));
    runFrames(1);
    EXPECT_NEAR(gauge->getPercentage(), 80 - 50 * (1.0f / 60) / 0.5f, 0.01);
    runFrames(29);
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 30);

    // On something that is not a progress timer: logged, harmless.
    LogCapture capture;
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(ProgressTo::create(0.1f, 50));
    runFrames(10);
    EXPECT_TRUE(capture.contains("not a progress timer"));
}
