// Retained shapes (DrawNode), immediate primitives, and nodes that draw themselves through a
// custom command.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/DrawNode.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

class DrawTest : public RenderTest {};

// A node drawing with immediate primitives in its own points, as the rooms do.
class CustomShape : public DrawNode {
public:
    static CustomShape* create(std::function<void(CustomShape*)> paint) {
        auto* node = new CustomShape();
        node->init();
        node->_paint = std::move(paint);
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override {
        DrawNode::draw(renderer, transform, flags);
        renderer->addCustomCommand([this] { _paint(this); }, transform, _globalZOrder);
    }

private:
    std::function<void(CustomShape*)> _paint;
};

}  // namespace

// A non-convex outline that starts on the left edge and ends in the middle is filled as exactly the
// fan from its first point, in node points moved to the world by the node's transform.
TEST_F(DrawTest, SolidPolyIsExactlyTheFanFromTheFirstPoint) {
    const std::vector<Vec2> outline = {{0, 5},  {0, 1},  {1, 0}, {9, 0}, {10, 1}, {10, 9},
                                       {9, 10}, {1, 10}, {0, 9}, {0, 6}, {5, 5}};
    const Color4F stripe(0, 0, 0, 0.23f);
    CustomShape* room = CustomShape::create([&](CustomShape*) {
        DrawPrimitives::drawSolidPoly(outline.data(), static_cast<unsigned>(outline.size()), stripe);
    });
    room->setPosition(100, 200);
    auto records = drawAlone(room);
    ASSERT_EQ(records.size(), 1u);
    const Record& r = records[0];
    EXPECT_EQ(r.kind, Record::Kind::TRIANGLES);
    EXPECT_EQ(r.texture, nullptr);
    EXPECT_EQ(r.blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    ASSERT_EQ(r.vertices.size(), 3 * (outline.size() - 2));
    const Vec2 origin(100, 200);
    for (size_t i = 1; i + 1 < outline.size(); ++i) {
        SCOPED_TRACE(i);
        size_t t = (i - 1) * 3;
        EXPECT_EQ(r.vertices[t].vertices, outline[0] + origin);
        EXPECT_EQ(r.vertices[t + 1].vertices, outline[i] + origin);
        EXPECT_EQ(r.vertices[t + 2].vertices, outline[i + 1] + origin);
        EXPECT_EQ(r.vertices[t].colors, Color4B(0, 0, 0, 59));
    }
    // Fewer than three points fill nothing.
    CustomShape* degenerate =
        CustomShape::create([&](CustomShape*) { DrawPrimitives::drawSolidPoly(outline.data(), 2, stripe); });
    EXPECT_TRUE(drawAlone(degenerate).empty());
}

// Rectangles and outlines: solid rects are two triangles; lines use the draw colour and width set.
TEST_F(DrawTest, PrimitiveRectanglesAndLines) {
    CustomShape* debug = CustomShape::create([](CustomShape*) {
        DrawPrimitives::drawSolidRect(Vec2(1, 2), Vec2(5, 4), Color4F(1, 0, 0, 1));
        DrawPrimitives::setDrawColor4B(0, 255, 0, 255);
        DrawPrimitives::setLineWidth(1);
        DrawPrimitives::drawLine(Vec2(0, 0), Vec2(3, 4));
        DrawPrimitives::setDrawColor4F(0, 0, 1, 0.5f);
        DrawPrimitives::setLineWidth(3);
        DrawPrimitives::drawRect(Vec2(0, 0), Vec2(2, 2));
        const Vec2 zigzag[3] = {{0, 0}, {1, 1}, {2, 0}};
        DrawPrimitives::drawPoly(zigzag, 3, false);
        DrawPrimitives::drawPoly(zigzag, 3, true);
    });
    debug->setPosition(10, 10);
    auto records = drawAlone(debug);
    ASSERT_EQ(records.size(), 5u);

    EXPECT_EQ(records[0].kind, Record::Kind::TRIANGLES);
    EXPECT_EQ(records[0].vertices.size(), 6u);
    EXPECT_FLOAT_EQ(trianglesArea(records[0].vertices), 8.0f);
    EXPECT_EQ(records[0].vertices[0].vertices, Vec2(11, 12));

    EXPECT_EQ(records[1].kind, Record::Kind::LINES);
    EXPECT_EQ(records[1].lineWidth, 1.0f);
    ASSERT_EQ(records[1].vertices.size(), 2u);
    EXPECT_EQ(records[1].vertices[1].vertices, Vec2(13, 14));
    EXPECT_EQ(records[1].vertices[0].colors, Color4B(0, 255, 0, 255));

    EXPECT_EQ(records[2].lineWidth, 3.0f);
    EXPECT_EQ(records[2].vertices.size(), 8u);  // four sides
    EXPECT_EQ(records[2].vertices[0].colors, Color4B(0, 0, 255, 128));
    EXPECT_EQ(records[3].vertices.size(), 4u);  // open: two segments
    EXPECT_EQ(records[4].vertices.size(), 6u);  // closed: back to the first point
    EXPECT_EQ(records[4].vertices[5].vertices, Vec2(10, 10));
}

// The custom command runs in scene-graph order (after negative-z children, before the others),
// and the node's displayed opacity, cascaded from its parent, can be read inside it.
TEST_F(DrawTest, CustomCommandRunsInSceneGraphOrderWithDisplayedOpacity) {
    Node* layer = Node::create();
    layer->setCascadeOpacityEnabled(true);
    int seenOpacity = -1;
    CustomShape* room = CustomShape::create([&](CustomShape* self) {
        seenOpacity = self->getDisplayedOpacity();
        DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(4, 4),
                                      Color4F(1, 1, 1, self->getDisplayedOpacity() / 255.0f));
    });
    room->setCascadeOpacityEnabled(true);
    layer->addChild(room);
    Sprite* below = Sprite::create("render/quarters.png");
    Sprite* above = Sprite::create("render/1px.png");
    room->addChild(above, 0);
    room->addChild(below, -1);
    layer->setOpacity(100);

    auto records = drawAlone(layer);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].texture, below->getTexture());
    EXPECT_EQ(records[1].texture, nullptr);
    EXPECT_EQ(records[1].vertices[0].colors.a, 100);
    EXPECT_EQ(records[2].texture, above->getTexture());
    EXPECT_EQ(seenOpacity, 100);
    EXPECT_EQ(records[0].vertices[0].colors.a, 100);  // the children fade with the room
}

// Retained shapes: polygons are fans (plus a border band when asked), lines keep the node's width
// (2 by default), the node's opacity fades them, and clear() empties the node.
TEST_F(DrawTest, DrawNodeKeepsShapesUntilCleared) {
    DrawNode* toastBack = DrawNode::create();
    EXPECT_EQ(toastBack->getLineWidth(), 2.0f);
    std::vector<Vec2> rounded;
    for (int i = 0; i < 41; ++i) {
        float a = 2 * 3.14159265f * static_cast<float>(i) / 41;
        rounded.emplace_back(50 + 40 * std::cos(a), 20 + 15 * std::sin(a));
    }
    toastBack->drawPolygon(rounded.data(), 41, Color4F(0, 0, 0, 0.5f), 0, Color4F(0, 0, 0, 0));
    ASSERT_EQ(toastBack->getTriangles().size(), 39u * 3u);
    for (size_t t = 0; t < toastBack->getTriangles().size(); t += 3)
        EXPECT_EQ(toastBack->getTriangles()[t].vertices, rounded[0]);

    toastBack->drawLine(Vec2(0, 0), Vec2(10, 0), Color4F(1, 1, 1, 1));
    toastBack->setOpacity(102);
    auto records = drawAlone(toastBack);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, Record::Kind::TRIANGLES);
    EXPECT_EQ(records[0].vertices.size(), 39u * 3u);
    EXPECT_EQ(records[0].vertices[0].colors.a, 51);  // 128 × 102 / 255
    EXPECT_EQ(records[1].kind, Record::Kind::LINES);
    EXPECT_EQ(records[1].lineWidth, 2.0f);
    EXPECT_EQ(records[1].vertices[0].colors.a, 102);

    // A border adds a band of two triangles along each edge.
    DrawNode* framed = DrawNode::create(1);
    const Vec2 square[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    framed->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 0.5f, Color4F(0, 0, 1, 1));
    EXPECT_EQ(framed->getTriangles().size(), (2u + 4u * 2u) * 3u);
    EXPECT_FLOAT_EQ(trianglesArea(framed->getTriangles()), 16 + 4 * 4 * 1.0f);

    // Dots and segments stay within their radius.
    DrawNode* marks = DrawNode::create();
    marks->drawDot(Vec2(5, 5), 2, Color4F(1, 1, 1, 1));
    marks->drawSegment(Vec2(0, 0), Vec2(10, 0), 1, Color4F(1, 1, 1, 1));
    marks->drawSolidRect(Vec2(0, 0), Vec2(2, 3), Color4F(1, 1, 1, 1));
    for (const auto& v : marks->getTriangles()) {
        bool inDot = v.vertices.distance(Vec2(5, 5)) <= 2.0001f;
        bool inSegment =
            v.vertices.x >= -1.0001f && v.vertices.x <= 11.0001f && std::fabs(v.vertices.y) <= 1.0001f;
        bool inRect = v.vertices.x >= 0 && v.vertices.x <= 2 && v.vertices.y >= 0 && v.vertices.y <= 3;
        EXPECT_TRUE(inDot || inSegment || inRect) << v.vertices.x << "," << v.vertices.y;
    }

    toastBack->clear();
    EXPECT_TRUE(toastBack->getTriangles().empty());
    EXPECT_TRUE(drawAlone(toastBack).empty());
}
