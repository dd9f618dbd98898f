#pragma once
// A node that keeps shapes drawn into it (dots, segments, polygons, lines) and draws them every
// frame, in its own points, until clear().
//
// Filled shapes become triangles (polygons as a fan from their first point); lines keep the node's
// line width (2 unless given). The node's displayed colour and opacity multiply into every shape,
// so a fading parent with cascading opacity fades the shapes too.
//
// It is also the base of nodes that draw themselves with immediate primitives: such a subclass
// overrides draw(), calls DrawNode::draw first, then queues
// renderer->addCustomCommand(callback, transform, _globalZOrder). The callback runs in scene-graph
// order (after the negative-z children, before the others) with the node's transform loaded, so
// DrawPrimitives draw in node points, and getDisplayedOpacity() read inside it is current.

#include <vector>

#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static constexpr float DEFAULT_LINE_WIDTH = 2.0f;

    static DrawNode* create(float lineWidth = DEFAULT_LINE_WIDTH);
    bool init() override;

    // A disc.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A band `radius` wide on each side of the segment, with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // The polygon filled as a fan from its first point, and, when borderWidth > 0, a band that wide on
    // each side of every edge.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    // Thin lines of the node's line width.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPoly(const Vec2* points, unsigned int count, bool closed, const Color4F& color);
    void clear();

    void setLineWidth(float width) { _lineWidth = width; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // What is kept, in node points: triangles (3 vertices each) and line segments (2 each).
    const std::vector<V2F_C4B_T2F>& getTriangles() const { return _triangles; }
    const std::vector<V2F_C4B_T2F>& getLines() const { return _lines; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    DrawNode() = default;
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addFan(const Vec2& centre, float radius, float fromAngle, float toAngle, int segments,
                const Color4B& color);
    // The node's displayed colour and opacity applied to a stored colour.
    Color4B tinted(const Color4B& color) const;

    std::vector<V2F_C4B_T2F> _triangles;
    std::vector<V2F_C4B_T2F> _lines;
    float _lineWidth = DEFAULT_LINE_WIDTH;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
